#pragma once
// A raycast wheel: a spring-damper suspension along the body's down axis and a tyre with
// friction limited by load and a saturating slip curve. Put it on a child object of the body
// at the wheel hub (fully extended suspension is `center` moved down by `suspensionDistance`).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physic_material.h"

namespace ew {

class Collider;
class Rigidbody;
class PhysicsWorld;
template <class T>
class TypeBuilder;

struct JointSpring {
    float spring = 35000.0f;      // N/m
    float damper = 4500.0f;       // N*s/m
    float targetPosition = 0.5f;  // 0 fully extended .. 1 fully compressed (for pose only)
    static void Reflect(TypeBuilder<JointSpring>& t);
};

// Grip multiplier against slip speed (m/s): rises to extremumValue at extremumSlip, then falls
// to asymptoteValue at asymptoteSlip and stays there.
struct WheelFrictionCurve {
    float extremumSlip = 1.0f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 6.0f;
    float asymptoteValue = 0.75f;
    float stiffness = 1.0f;  // overall multiplier
    float Evaluate(float slip) const;
    static void Reflect(TypeBuilder<WheelFrictionCurve>& t);
};

struct WheelHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    Vector3 forwardDir{0, 0, 1};
    Vector3 sidewaysDir{1, 0, 0};
    float force = 0;         // suspension force, N
    float forwardSlip = 0;   // slip speed along forwardDir, m/s (tyre surface minus ground)
    float sidewaysSlip = 0;  // sideways slip speed, m/s
    Ref<Collider> collider;  // null once that collider is gone (a chunk unloaded under the wheel)
    GroundKind groundKind = GroundKind::Hard;
};

class WheelCollider : public Behaviour {
public:
    ~WheelCollider() override;
    Vector3 center{0, 0, 0};             // local hub position at rest length
    float radius = 0.5f;                 // m
    float mass = 20.0f;                  // kg (sets the wheel's spin inertia)
    float suspensionDistance = 0.3f;     // m of travel
    float forceAppPointDistance = 0.0f;  // tyre forces act this far above the contact (less roll)
    float rollingResistance = 0.012f;    // of the wheel load, on top of the ground's own
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction;

    float motorTorque = 0;  // N*m, positive drives forward
    float brakeTorque = 0;  // N*m, >= 0
    float steerAngle = 0;   // degrees, positive turns right

    bool isGrounded() const { return grounded_; }
    bool GetGroundHit(WheelHit& hit) const;
    float angularVelocity() const { return omega_; }  // rad/s
    float rpm() const;
    float compression() const { return compression_; }  // 0 extended .. 1 compressed
    Rigidbody* attachedRigidbody() const { return body_; }
    // The wheel's world pose for its model: the hub where the suspension sits, turned by steer
    // and spin.
    void GetWorldPose(Vector3& pos, Quaternion& rot) const;

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<WheelCollider>& t);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    friend class WheelSolver;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
    Rigidbody* body_ = nullptr;
    bool grounded_ = false;
    WheelHit hit_;
    float omega_ = 0;        // rad/s
    float spinAngle_ = 0;    // degrees, for the model
    float compression_ = 0;  // 0..1
    float length_ = 0;       // current suspension length, m
};

}  // namespace ew
