#pragma once
// Applies the stored wheel camber and body height of this vehicle when it wakes. The keys are
// "CamberFL" … "CamberRR" and "AirSus" followed by the vehicle's garage index (from its
// VehicleView); absent keys read 0.
//
// Scene wiring (on the vehicle root, beside VehicleView): WheelFL … WheelRR are the wheel
// model objects that take the camber roll — put them below the pivot the dynamics spins and
// steers, so their local rotation is theirs alone; AirSus is the body object raised or lowered.
// Missing objects are skipped.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class VehicleView;

class VehicleCamber : public Behaviour {
public:
    Ref<VehicleView> vehicleView;
    int carID = 0;
    Ref<Transform> AirSus;
    Ref<Transform> WheelFL, WheelFR, WheelRL, WheelRR;
    float CamberFL = 0, CamberFR = 0, CamberRL = 0, CamberRR = 0;  // degrees
    float AirSusValue = 0;                                         // m

    void Awake() override;
    static void Reflect(TypeBuilder<VehicleCamber>& t);
};

}  // namespace ew
