/*
 * Evaluates the tyre slip curve, ties a wheel's lifetime to the physics world and turns the
 * wheel's state into readouts and a model pose. Enabling adds the wheel to the current world,
 * disabling only parks it, and destruction removes it. Contact and spin are only read here:
 * WheelSolver writes them during the fixed step, so the getters show the last step that was
 * solved.
 */
#include "platform/physics/wheel_collider.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace ew {

float WheelFrictionCurve::Evaluate(float slip) const {
    slip = std::fabs(slip);
    float v;
    if (slip <= extremumSlip) {
        // Full grip from the start: a tyre that barely slips already holds (no creep at rest).
        v = extremumValue;
    } else if (slip < asymptoteSlip && asymptoteSlip > extremumSlip) {
        // Smoothstep between the two points, flat at both ends so that grip has no kink. With the
        // defaults, slip 3.5 gives t = 0.5 and a value of 0.875.
        float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
        t = t * t * (3 - 2 * t);
        v = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        v = asymptoteValue;
    }
    return std::max(0.0f, v * stiffness);
}

// ---- component ----

WheelCollider::~WheelCollider() {
    if (world_) world_->Remove(this);
}

void WheelCollider::OnEnable() {
    // Start fully extended, so that a pose asked for before the first step already has the wheel
    // hanging at its full travel.
    length_ = suspensionDistance;
    if (auto* pw = PhysicsWorld::Current()) pw->Add(this);
}

void WheelCollider::OnDisable() {
    if (world_) world_->Park(this);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

float WheelCollider::rpm() const {
    return omega_ * 60.0f / (2.0f * Mathf::PI);
}

void WheelCollider::GetWorldPose(Vector3& pos, Quaternion& rot) const {
    Transform* t = transform();
    Vector3 up = body_ ? body_->transform()->Up() : t->Up();
    // The suspension slides along the body's up axis, as in the solver. The wheel's own up axis
    // stands in while there is no body.
    pos = t->TransformPoint(center) - up * length_;
    // Spin is innermost, about the axle, and steer then turns that axle. Swapping the two would
    // make a steered wheel wobble.
    rot = t->Rotation() * Quat::AngleAxis(steerAngle, Vec3::up) * Quat::AngleAxis(spinAngle_, Vec3::right);
}

void JointSpring::Reflect(TypeBuilder<JointSpring>& t) {
    t.Field("spring", &JointSpring::spring)
        .Field("damper", &JointSpring::damper)
        .Field("targetPosition", &JointSpring::targetPosition);
}

void WheelFrictionCurve::Reflect(TypeBuilder<WheelFrictionCurve>& t) {
    t.Field("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .Field("extremumValue", &WheelFrictionCurve::extremumValue)
        .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .Field("stiffness", &WheelFrictionCurve::stiffness);
}

void WheelCollider::Reflect(TypeBuilder<WheelCollider>& t) {
    t.Field("center", &WheelCollider::center)
        .Field("radius", &WheelCollider::radius)
        .Field("mass", &WheelCollider::mass)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Field("rollingResistance", &WheelCollider::rollingResistance)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("forwardFriction", &WheelCollider::forwardFriction)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle);
}

}  // namespace ew
