/*
 * Finds vehicle parts by name and starts the Generate step of a vehicle's doors, wipers and views.
 * The search climbs to the owner's root first, so the owner may sit anywhere in the model.
 */
#include "vehicle/generate.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_view.h"
#include "vehicle/vehicle_wiper.h"

namespace ew {

namespace {
// Depth first, the object itself before its children: when two objects share a name, the one met
// first in child order wins.
Transform* FindBelow(Transform* t, std::string_view name) {
    if (t->gameObject()->Name() == name) return t;
    for (Transform* c : t->Children())
        if (Transform* hit = FindBelow(c, name)) return hit;
    return nullptr;
}
}  // namespace

Transform* FindPartByName(const Component* owner, std::string_view name) {
    return owner ? FindBelow(owner->transform()->Root(), name) : nullptr;
}

void GenerateVehicleParts(GameObject* vehicle) {
    if (!vehicle) return;
    // `true` takes in inactive children as well.
    for (VehicleDoors* d : vehicle->GetComponentsInChildren<VehicleDoors>(true)) d->Generate();
    for (VehicleWiper* w : vehicle->GetComponentsInChildren<VehicleWiper>(true)) w->Generate();
    for (VehicleView* v : vehicle->GetComponentsInChildren<VehicleView>(true)) v->Generate();
}

}  // namespace ew
