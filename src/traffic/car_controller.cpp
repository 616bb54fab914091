#include "traffic/car_controller.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "traffic/wheel_set.h"

namespace ew {

void CarController::Awake() {
    body_ = GetComponent<Rigidbody>();
    if (!wheelSet) wheelSet = GetComponent<WheelSet>();
}

void CarController::Move(float accel, float footbrake, float handbrake, float steering) {
    // Throttle only: a command of 1 or more is full throttle, nothing below 0.
    accel_ = std::clamp(std::isfinite(accel) ? accel : 0.0f, 0.0f, 1.0f);
    footbrake_ = std::clamp(std::isfinite(footbrake) ? footbrake : 0.0f, 0.0f, 1.0f);
    handbrake_ = std::clamp(std::isfinite(handbrake) ? handbrake : 0.0f, 0.0f, 1.0f);
    steering = std::clamp(std::isfinite(steering) ? steering : 0.0f, -1.0f, 1.0f);
    if (!wheelSet) return;
    for (const auto& ref : wheelSet->wheels)
        if (WheelCollider* w = ref.get(); w && w->transform()->LocalPosition().z > 0)
            w->steerAngle = steering * maxSteerAngle;
}

float CarController::currentSpeed() const {
    if (!body_) return 0;
    return glm::dot(body_->velocity(), transform()->Forward());
}

void CarController::FixedUpdate() {
    if (!wheelSet) return;
    // Walks the set's own list: this runs for every traffic car each step, so no copies.
    const auto& wheels = wheelSet->wheels;
    int driven = 0;
    for (const auto& ref : wheels)
        if (WheelCollider* w = ref.get())
            driven += (w->transform()->LocalPosition().z > 0) == frontWheelDrive;
    float speed = currentSpeed();
    // The torque fades out over the last 3 m/s below the top speed.
    float fade = std::clamp((topSpeed - speed) / 3.0f, 0.0f, 1.0f);
    float torque = driven > 0 ? accel_ * fullTorque * fade / static_cast<float>(driven) : 0.0f;
    for (const auto& ref : wheels) {
        WheelCollider* w = ref.get();
        if (!w) continue;
        bool front = w->transform()->LocalPosition().z > 0;
        w->motorTorque = front == frontWheelDrive ? torque : 0.0f;
        w->brakeTorque = footbrake_ * brakeTorque + (front ? 0.0f : handbrake_ * handbrakeTorque);
    }
    if (body_ && downforce > 0) {
        Vector3 v = body_->velocity();
        // Below walking pace the force is a fraction of a newton; pushing would keep a car at
        // rest from ever falling asleep.
        if (const float v2 = glm::dot(v, v); v2 > 0.25f)
            body_->AddForce(-transform()->Up() * (downforce * v2));
    }
}

void CarController::Reflect(TypeBuilder<CarController>& t) {
    t.Field("maxSteerAngle", &CarController::maxSteerAngle)
        .Field("fullTorque", &CarController::fullTorque)
        .Field("brakeTorque", &CarController::brakeTorque)
        .Field("handbrakeTorque", &CarController::handbrakeTorque)
        .Field("topSpeed", &CarController::topSpeed)
        .Field("downforce", &CarController::downforce)
        .Field("frontWheelDrive", &CarController::frontWheelDrive)
        .Field("wheelSet", &CarController::wheelSet);
}

}  // namespace ew
