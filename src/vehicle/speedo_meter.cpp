/*
 * Drives two dial needles and two labels from the player's vehicle. Start looks up the vehicle and
 * its audio once; Update then handles each independently, so one missing component leaves only its
 * own gauges still. The tachometer and gear come from the audio's simulated engine, the speed from
 * the controller.
 */
#include "vehicle/speedo_meter.h"

#include <cmath>
#include <string>

#include "platform/core/log.h"
#include "platform/core/text_format.h"

namespace ew {

namespace {
void SetNeedle(GameObject* needle, float degrees) {
    if (needle) needle->transform()->SetLocalRotation(Quat::Euler(0, 0, degrees));
}
}  // namespace

void SpeedoMeter::Start() {
    // The smoothing in Update builds on the previous angle, so it must begin at the rest position
    // or the needle would sweep in from 0.
    angle = startAngle;
    if (GameObject* p = GameObject::FindWithTag("Player")) {
        vehicle = p->GetComponent<VehicleController>();
        vehicleAudio = p->GetComponent<VehicleAudio>();
    } else {
        Debug::LogWarning("SpeedoMeter: no object tagged \"Player\"; the gauges stay at rest");
    }
}

void SpeedoMeter::Update() {
    if (VehicleAudio* audio = vehicleAudio.get()) {
        const int gear = audio->simulatedGear();
        const float rpm = audio->simulatedEngineRpm();
        // The labels change only when their value does, so a steady gauge makes no garbage.
        if (GearText && gear != shownGear_) {
            GearText->text = std::to_string(gear);
            shownGear_ = gear;
        }
        currentRPM = std::fabs(rpm);
        percent = Mathf::Clamp01(currentRPM / maxRPM);
        // Moves a fifth of the way to the target per frame, so the lag depends on frame rate. At
        // half of maxRPM the target is 310; from 520 the next angle is 62 + 416 = 478.
        angle = 0.2f * (startAngle + percent * (endAngle - startAngle)) + 0.8f * angle;
        SetNeedle(needleRPM, angle);
        // The label shows the signed value, while the needle uses its magnitude.
        if (RPMText && rpm != shownRpm_) {
            RPMText->text = TextFormat::ToText(rpm);
            shownRpm_ = rpm;
        }
    }
    if (VehicleController* v = vehicle.get()) {
        currentSpeed = v->speed() * 3.6f;
        // A negative speed clamps to 0 and rests the needle at startAngleSpeed. At 125 of 250 km/h
        // the angle is 505 - 0.5 * 405 = 302.5.
        percentSpeed = Mathf::Clamp01(currentSpeed / maxSpeed);
        anglespeed = startAngleSpeed + percentSpeed * (endAngleSpeed - startAngleSpeed);
        SetNeedle(needleSpeed, anglespeed);
    }
}

void SpeedoMeter::Reflect(TypeBuilder<SpeedoMeter>& t) {
    t.Field("needleRPM", &SpeedoMeter::needleRPM)
        .Field("needleSpeed", &SpeedoMeter::needleSpeed)
        .Field("RPMText", &SpeedoMeter::RPMText)
        .Field("GearText", &SpeedoMeter::GearText)
        .Field("maxSpeed", &SpeedoMeter::maxSpeed)
        .Field("maxRPM", &SpeedoMeter::maxRPM)
        .Field("startAngle", &SpeedoMeter::startAngle)
        .Field("endAngle", &SpeedoMeter::endAngle)
        .Field("startAngleSpeed", &SpeedoMeter::startAngleSpeed)
        .Field("endAngleSpeed", &SpeedoMeter::endAngleSpeed);
}

}  // namespace ew
