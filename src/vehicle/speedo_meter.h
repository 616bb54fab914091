#pragma once
// The HUD gauges: a smoothed tachometer needle and an unsmoothed speed needle, both turned about
// the axis out of the screen, plus the gear and engine-speed labels.
//
// Scene wiring (on a HUD object): needleRPM and needleSpeed (the needle objects, pivot at the
// dial centre), RPMText and GearText (labels). The vehicle is the object tagged "Player".
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/ui/text.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

class SpeedoMeter : public Behaviour {
public:
    Ref<GameObject> needleRPM, needleSpeed;
    Ref<Text> RPMText, GearText;
    float maxSpeed = 250;         // km/h at the end of the dial
    float maxRPM = 10000;         // rpm at the end of the dial
    float startAngle = 520;       // degrees, tachometer at 0 rpm
    float endAngle = 100;         // degrees, tachometer at maxRPM
    float startAngleSpeed = 505;  // degrees, speedometer at 0 km/h
    float endAngleSpeed = 100;    // degrees, speedometer at maxSpeed

    // Working values.
    float currentSpeed = 0, currentRPM = 0;
    float percent = 0, percentSpeed = 0;
    float angle = 0, anglespeed = 0;

    Ref<VehicleController> vehicle;
    Ref<VehicleAudio> vehicleAudio;

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<SpeedoMeter>& t);

private:
    int shownGear_ = 0x7fffffff;
    float shownRpm_ = -1e30f;
};

}  // namespace ew
