#pragma once
// The traffic car motor: one Move call per frame drives the car's wheel set.
#include "platform/core/component.h"

namespace ew {

class Rigidbody;
class WheelSet;
template <class T>
class TypeBuilder;

class CarController : public Behaviour {
public:
    float maxSteerAngle = 25.0f;      // degrees at steering 1
    float fullTorque = 1800.0f;       // N*m over the driven wheels at accel 1
    float brakeTorque = 3000.0f;      // N*m per wheel at footbrake 1
    float handbrakeTorque = 6000.0f;  // N*m per rear wheel
    float topSpeed = 30.0f;           // m/s, the torque fades out towards it
    float downforce = 20.0f;          // N per (m/s)^2
    bool frontWheelDrive = true;
    Ref<WheelSet> wheelSet;  // found on the object when not set

    // accel 0..1 (larger counts as 1, negative as 0), footbrake 0..1, handbrake 0..1,
    // steering -1..1 (sets the front wheels' steer angle).
    void Move(float accel, float footbrake, float handbrake, float steering);
    float currentSpeed() const;  // m/s

    void Awake() override;
    void FixedUpdate() override;
    static void Reflect(TypeBuilder<CarController>& t);

private:
    Rigidbody* body_ = nullptr;
    float accel_ = 0, footbrake_ = 0, handbrake_ = 0;
};

}  // namespace ew
