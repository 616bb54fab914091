/*
 * Switches whole rim sets on and off and, at start, shows the one saved for this car. SetRing,
 * ShowOnly and ShownSet all reach the lists through Set.
 */
#include "vehicle/t_rings.h"

#include <string>

#include "platform/data/player_prefs.h"
#include "vehicle/vehicle_view.h"

namespace ew {

// Points into this component's own lists; the null for an unknown id is what lets SetRing ignore
// it.
std::vector<Ref<GameObject>>* T_Rings::Set(int id) {
    switch (id) {
        case 0:
            return &Ring_0;
        case 1:
            return &Ring_1;
        case 2:
            return &Ring_2;
        case 3:
            return &Ring_3;
        case 4:
            return &Ring_4;
        default:
            return nullptr;
    }
}

void T_Rings::SetRing(int id, bool state) {
    if (auto* set = Set(id))
        for (auto& rim : *set)
            if (rim) rim->SetActive(state);
}

// An id outside the range leaves every set hidden.
void T_Rings::ShowOnly(int id) {
    for (int i = 0; i < kSets; ++i) SetRing(i, false);
    SetRing(id, true);
}

// One active rim is enough for a set to count as shown.
int T_Rings::ShownSet() const {
    for (int i = 0; i < kSets; ++i) {
        auto* set = const_cast<T_Rings*>(this)->Set(i);
        for (auto& rim : *set)
            if (rim && rim->activeSelf()) return i;
    }
    return -1;
}

void T_Rings::Start() {
    vehicleView = GetComponent<VehicleView>();
    // Must run before the key is built: carID 3 reads "3RimsID". Without a VehicleView the
    // reflected carID is used.
    if (VehicleView* v = vehicleView.get()) carID = v->carID;
    ShowOnly(PlayerPrefs::GetInt(std::to_string(carID) + "RimsID"));
}

void T_Rings::Reflect(TypeBuilder<T_Rings>& t) {
    t.Field("vehicleView", &T_Rings::vehicleView)
        .Field("carID", &T_Rings::carID)
        .Field("Ring_0", &T_Rings::Ring_0)
        .Field("Ring_1", &T_Rings::Ring_1)
        .Field("Ring_2", &T_Rings::Ring_2)
        .Field("Ring_3", &T_Rings::Ring_3)
        .Field("Ring_4", &T_Rings::Ring_4);
}

}  // namespace ew
