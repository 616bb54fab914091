#pragma once
// The item buttons of the SideSkirt tab (see BodyKitSelection); SideSkirts is the T_SideSkirt of the
// vehicle in the showroom, found again at each use.
#include "frontend/body_kit_selection.h"
#include "frontend/menu_manager.h"
#include "vehicle/t_side_skirt.h"

namespace ew {

class T_SideSkirtSelection : public BodyKitSelection {
public:
    Ref<T_SideSkirt> SideSkirts;

    void SelectSideSkirt(int id) { Select(id); }
    ItemType Kind() const override { return ItemType::SideSkirt; }
    static void Reflect(TypeBuilder<T_SideSkirtSelection>& t) {
        t.Field("SideSkirts", &T_SideSkirtSelection::SideSkirts)
            .Field("tShop", &T_SideSkirtSelection::tShop)
            .Method("SelectSideSkirt", &T_SideSkirtSelection::SelectSideSkirt)
            .Method("UpdateLocks", &T_SideSkirtSelection::UpdateLocks);
    }

protected:
    bool FindPart() override {
        GameObject* v = MenuManager::ShowroomVehicle();
        SideSkirts = v ? v->GetComponent<T_SideSkirt>() : nullptr;
        return SideSkirts.get() != nullptr;
    }
    int PartCarID() const override { return SideSkirts ? SideSkirts->carID : 0; }
    void ShowItem(int id) override {
        if (T_SideSkirt* part = SideSkirts.get()) part->SetSideSkirt(id, true);
    }
};

}  // namespace ew
