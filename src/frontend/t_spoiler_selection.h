#pragma once
// The item buttons of the Spoiler tab (see BodyKitSelection); spoilers is the T_Spoiler of the
// vehicle in the showroom, found again at each use.
#include "frontend/body_kit_selection.h"
#include "frontend/menu_manager.h"
#include "vehicle/t_spoiler.h"

namespace ew {

class T_SpoilerSelection : public BodyKitSelection {
public:
    Ref<T_Spoiler> spoilers;

    void SelectSpoiler(int id) { Select(id); }
    ItemType Kind() const override { return ItemType::Spoiler; }
    static void Reflect(TypeBuilder<T_SpoilerSelection>& t) {
        t.Field("spoilers", &T_SpoilerSelection::spoilers)
            .Field("tShop", &T_SpoilerSelection::tShop)
            .Method("SelectSpoiler", &T_SpoilerSelection::SelectSpoiler)
            .Method("UpdateLocks", &T_SpoilerSelection::UpdateLocks);
    }

protected:
    bool FindPart() override {
        GameObject* v = MenuManager::ShowroomVehicle();
        spoilers = v ? v->GetComponent<T_Spoiler>() : nullptr;
        return spoilers.get() != nullptr;
    }
    int PartCarID() const override { return spoilers ? spoilers->carID : 0; }
    void ShowItem(int id) override {
        if (T_Spoiler* part = spoilers.get()) part->SetSpoiler(id, true);
    }
};

}  // namespace ew
