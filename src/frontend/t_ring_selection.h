#pragma once
// The item buttons of the Rims tab (see BodyKitSelection); rings is the T_Rings of the
// vehicle in the showroom, found again at each use.
#include "frontend/body_kit_selection.h"
#include "frontend/menu_manager.h"
#include "vehicle/t_rings.h"

namespace ew {

class T_RingSelection : public BodyKitSelection {
public:
    Ref<T_Rings> rings;

    void SelectRing(int id) { Select(id); }
    ItemType Kind() const override { return ItemType::Rims; }
    static void Reflect(TypeBuilder<T_RingSelection>& t) {
        t.Field("rings", &T_RingSelection::rings)
            .Field("tShop", &T_RingSelection::tShop)
            .Method("SelectRing", &T_RingSelection::SelectRing)
            .Method("UpdateLocks", &T_RingSelection::UpdateLocks);
    }

protected:
    bool FindPart() override {
        GameObject* v = MenuManager::ShowroomVehicle();
        rings = v ? v->GetComponent<T_Rings>() : nullptr;
        return rings.get() != nullptr;
    }
    int PartCarID() const override { return rings ? rings->carID : 0; }
    void ShowItem(int id) override {
        if (T_Rings* part = rings.get()) part->ShowOnly(id);
    }
};

}  // namespace ew
