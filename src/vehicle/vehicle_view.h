#pragma once
// What the cameras and the garage need to know of a vehicle: its garage index, the steering
// wheel model (turned with the front wheels), the driver's viewpoint, the mirror set, and the
// chase distance and height.
//
// Scene wiring (on the vehicle root, beside VehicleController when it drives): carID = the
// vehicle's index in the garage; steeringWheel ("Setir"), Spion ("SpionSet"), driverView
// ("CameraSopir") are found by Generate. The steering wheel turns about its own z axis. Spion
// is hidden when the view wakes; the driving camera shows it in the driver view.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class VehicleController;

class VehicleView : public Behaviour {
public:
    int carID = 0;
    Ref<Transform> steeringWheel;
    float degreesOfRotation = 420;  // degrees lock to lock of the steering-wheel model
    Ref<Transform> driverView;
    Ref<GameObject> Spion;
    float viewDistance = 10;  // m behind, chase view
    float viewHeight = 3.5f;  // m above, chase view
    Ref<VehicleController> carController;

    // Model preparation (not used in play).
    void Generate();

    void OnEnable() override;
    void Update() override;
    static void Reflect(TypeBuilder<VehicleView>& t);
};

}  // namespace ew
