/*
 * Tracks which ferry zone the vehicle is in, for others to read. Stay events raise the flags and
 * refresh the references for as long as contact lasts. Exit events lower the flag of the matching
 * tag but leave `Tanda`, `Parent` and `Barang` on the last zone, so the flags, not the references,
 * tell whether a zone is in reach.
 */
#include "scene/kapal_manager.h"

#include "platform/core/transform.h"

namespace ew {

void KapalManager::OnTriggerStay(Collider* other) {
    GameObject* zone = other->gameObject();
    Transform* parent = zone->transform()->Parent();
    if (zone->CompareTag("PintuKapal")) {
        KapalBuka = true;
        Tanda = zone;
        Parent = parent ? parent->gameObject() : nullptr;
        // Child 1 exists only with two or more children; otherwise `Barang` becomes null.
        Barang = parent && parent->ChildCount() > 1 ? parent->GetChild(1)->gameObject() : nullptr;
    }
    // Written for every collider: with several inside, the last one handled decides.
    KapalTutup = zone->CompareTag("Hambatan");
    if (zone->CompareTag("Kapal")) {
        KapalMaju = true;
        Tanda = zone;
        Parent = parent ? parent->gameObject() : nullptr;
        Barang = Parent;
    }
}

void KapalManager::OnTriggerExit(Collider* other) {
    GameObject* zone = other->gameObject();
    if (zone->CompareTag("PintuKapal")) KapalBuka = false;
    if (zone->CompareTag("Hambatan")) KapalTutup = false;
    if (zone->CompareTag("Kapal")) KapalMaju = false;
}

void KapalManager::Reflect(TypeBuilder<KapalManager>& t) {
    t.Field("KapalBuka", &KapalManager::KapalBuka)
        .Field("KapalTutup", &KapalManager::KapalTutup)
        .Field("KapalMaju", &KapalManager::KapalMaju)
        .Field("Parent", &KapalManager::Parent)
        .Field("Barang", &KapalManager::Barang)
        .Field("Tanda", &KapalManager::Tanda);
}

}  // namespace ew
