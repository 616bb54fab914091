#pragma once
// The item buttons of the RearBumper tab (see BodyKitSelection); RearBumpers is the T_RearBumper of the
// vehicle in the showroom, found again at each use.
#include "frontend/body_kit_selection.h"
#include "frontend/menu_manager.h"
#include "vehicle/t_rear_bumper.h"

namespace ew {

class T_RearBumperSelection : public BodyKitSelection {
public:
    Ref<T_RearBumper> RearBumpers;

    void SelectRearBumper(int id) { Select(id); }
    ItemType Kind() const override { return ItemType::RearBumper; }
    static void Reflect(TypeBuilder<T_RearBumperSelection>& t) {
        t.Field("RearBumpers", &T_RearBumperSelection::RearBumpers)
            .Field("tShop", &T_RearBumperSelection::tShop)
            .Method("SelectRearBumper", &T_RearBumperSelection::SelectRearBumper)
            .Method("UpdateLocks", &T_RearBumperSelection::UpdateLocks);
    }

protected:
    bool FindPart() override {
        GameObject* v = MenuManager::ShowroomVehicle();
        RearBumpers = v ? v->GetComponent<T_RearBumper>() : nullptr;
        return RearBumpers.get() != nullptr;
    }
    int PartCarID() const override { return RearBumpers ? RearBumpers->carID : 0; }
    void ShowItem(int id) override {
        if (T_RearBumper* part = RearBumpers.get()) part->SetRearBumper(id, true);
    }
};

}  // namespace ew
