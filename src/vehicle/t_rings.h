#pragma once
// The five rim sets of a vehicle template; each set is the rims of every wheel. Before its
// first frame it takes the garage index from the VehicleView beside it, hides all five sets and
// shows the one stored under "<carID>RimsID" (0 when absent).
//
// Scene wiring (on the vehicle root): Ring_k lists the model's "Rimk" objects of all wheels.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "vehicle/vehicle_view.h"

namespace ew {

class T_Rings : public Behaviour {
public:
    static constexpr int kSets = 5;
    Ref<VehicleView> vehicleView;
    int carID = 0;
    std::vector<Ref<GameObject>> Ring_0, Ring_1, Ring_2, Ring_3, Ring_4;

    // Shows (state) or hides every object of set `id`; ids outside 0..4 change nothing.
    void SetRing(int id, bool state);
    // Hides all five sets, then shows set `id`.
    void ShowOnly(int id);
    std::vector<Ref<GameObject>>* Set(int id);
    // The first set whose objects show (-1 when none).
    int ShownSet() const;

    void Start() override;
    static void Reflect(TypeBuilder<T_Rings>& t);
};

}  // namespace ew
