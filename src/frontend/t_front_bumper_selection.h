#pragma once
// The item buttons of the FrontBumper tab (see BodyKitSelection); FrontBumpers is the T_FrontBumper of the
// vehicle in the showroom, found again at each use.
#include "frontend/body_kit_selection.h"
#include "frontend/menu_manager.h"
#include "vehicle/t_front_bumper.h"

namespace ew {

class T_FrontBumperSelection : public BodyKitSelection {
public:
    Ref<T_FrontBumper> FrontBumpers;

    void SelectFrontBumper(int id) { Select(id); }
    ItemType Kind() const override { return ItemType::FrontBumper; }
    static void Reflect(TypeBuilder<T_FrontBumperSelection>& t) {
        t.Field("FrontBumpers", &T_FrontBumperSelection::FrontBumpers)
            .Field("tShop", &T_FrontBumperSelection::tShop)
            .Method("SelectFrontBumper", &T_FrontBumperSelection::SelectFrontBumper)
            .Method("UpdateLocks", &T_FrontBumperSelection::UpdateLocks);
    }

protected:
    bool FindPart() override {
        GameObject* v = MenuManager::ShowroomVehicle();
        FrontBumpers = v ? v->GetComponent<T_FrontBumper>() : nullptr;
        return FrontBumpers.get() != nullptr;
    }
    int PartCarID() const override { return FrontBumpers ? FrontBumpers->carID : 0; }
    void ShowItem(int id) override {
        if (T_FrontBumper* part = FrontBumpers.get()) part->SetFrontBumper(id, true);
    }
};

}  // namespace ew
