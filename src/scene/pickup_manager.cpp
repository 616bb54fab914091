/*
 * Records the cargo place whose marker touches the vehicle, refreshing the references with every
 * contact message. Leaving lowers only Pickup; the references keep the last place until another
 * contact overwrites them.
 */
#include "scene/pickup_manager.h"

#include "platform/physics/collider.h"

namespace ew {

void PickupManager::OnTriggerStay(Collider* other) {
    if (!other || !other->CompareTag("Pickup")) return;
    Pickup = true;
    Tanda = other->gameObject();
    Transform* parent = Tanda->transform()->Parent();
    Parent = parent ? parent->gameObject() : nullptr;
    // With fewer than two children Barang is null although Pickup is true, so test both.
    Barang = parent && parent->ChildCount() > 1 ? parent->GetChild(1)->gameObject() : nullptr;
}

void PickupManager::OnTriggerExit(Collider* other) {
    if (other && other->CompareTag("Pickup")) Pickup = false;
}

void PickupManager::Reflect(TypeBuilder<PickupManager>& t) {
    t.Field("pickupPoint", &PickupManager::pickupPoint)
        .Field("Parent", &PickupManager::Parent)
        .Field("Tanda", &PickupManager::Tanda)
        .Field("Barang", &PickupManager::Barang)
        .Field("Pickup", &PickupManager::Pickup);
}

}  // namespace ew
