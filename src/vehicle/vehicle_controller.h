#pragma once
// The player's vehicle dynamics: a rigid body on wheel colliders with its own drive, brake,
// steering and drag model. The game writes the four inputs and reads speed, steer angle,
// impacts and per-wheel data back.
#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/physics_messages.h"

namespace ew {

class GameObject;
class Rigidbody;
class WheelCollider;
class World;
template <class T>
class TypeBuilder;

// One wheel as the vehicle uses it; set in the scene, or found among the children at start
// (wheels ahead of the centre steer, the others drive and take the handbrake).
struct VehicleWheel {
    Ref<WheelCollider> wheelCollider;
    Ref<Transform> wheelModel;  // optional, follows the wheel's pose
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
    static void Reflect(TypeBuilder<VehicleWheel>& t);
};

// What the vehicle reports per wheel.
struct VehicleWheelState {
    bool driven = false;
    float angularVelocity = 0;   // rad/s
    float combinedTireSlip = 0;  // m/s of tyre slip (extended data only)
    bool grounded = false;
    GroundKind groundKind = GroundKind::Hard;
};

// Tuning values; defaults are a 12 t city bus.
struct VehicleSettings {
    float maxSteerAngle = 35.0f;       // degrees at full steer input
    float steerSpeedFactor = 0.5f;     // steer lock kept at high speed (fraction at topSpeed)
    float maxDriveForce = 17000.0f;    // N at the road, low speed
    float maxPower = 150000.0f;        // W
    float topSpeed = 27.8f;            // m/s, governed (100 km/h)
    float reverseTopSpeed = 5.5f;      // m/s
    float maxReverseForce = 12000.0f;  // N
    float brakeTorque = 9000.0f;       // N*m per wheel at brake 1
    float handbrakeTorque = 16000.0f;  // N*m per handbrake wheel at 1
    float dragArea = 5.5f;             // drag coefficient times frontal area, m^2
    float rollingResistance = 0.010f;  // of the weight
    float downforce = 0.0f;            // N per (m/s)^2
    float antiRoll = 60000.0f;         // N/m across an axle
    static VehicleSettings CityBus();
    static VehicleSettings Minibus();
    static void Reflect(TypeBuilder<VehicleSettings>& t);
};

class VehicleController : public Behaviour, public PhysicsMessages {
public:
    // ---- inputs, clamped at the start of every physics step ----
    float steerInput = 0;      // -1 full left .. +1 full right
    float throttleInput = 0;   // -1 .. +1, negative drives backwards
    float brakeInput = 0;      // 0 .. 1
    float handbrakeInput = 0;  // 0 .. 1
    // The least handbrake every physics step applies, whatever the last write to
    // handbrakeInput was: the gear selector's P and parking brake hold through this, so the
    // hold does not depend on which component steps first or on how many steps a frame has.
    float parkingHold = 0;  // 0 .. 1

    VehicleSettings settings;
    std::vector<VehicleWheel> wheels;

    // ---- read back ----
    // m/s along the vehicle's forward axis, negative backwards, relative to the body most
    // wheels stand on.
    float speed() const { return speed_; }
    float maxSteerAngle() const { return settings.maxSteerAngle; }
    float steerAngle() const { return steerAngle_; }  // degrees, sign of the steer input

    // Impacts: with processContacts on, every collision impact sets localImpactVelocity
    // (vehicle-local, m/s) and then runs every callback in onImpact.
    bool processContacts = false;
    std::vector<std::function<void()>> onImpact;
    Vector3 localImpactVelocity() const { return localImpactVelocity_; }

    // Per-wheel data, in `wheels` order; combined slip is filled with extendedTireData on.
    bool extendedTireData = false;
    const std::vector<VehicleWheelState>& wheelState() const { return wheelState_; }
    int wheelCount() const { return static_cast<int>(wheelState_.size()); }

    // Casts that skip the vehicle's own colliders.
    // The first hit point from `from` to `to`, or `to` when nothing is in the way.
    Vector3 RaycastIgnoringOwn(const Vector3& from, const Vector3& to, int layerMask) const;
    // How far a sphere moves along `direction` before touching something (maxDistance if free).
    float SphereCastIgnoringOwn(const Vector3& origin, const Vector3& direction, float radius,
                                float maxDistance, int layerMask) const;

    Rigidbody* body() const { return body_; }

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const Collision& c) override;

    static void Reflect(TypeBuilder<VehicleController>& t);

private:
    void FindWheels();
    void ApplyAntiRoll();
    Rigidbody* body_ = nullptr;
    float speed_ = 0;
    float steerAngle_ = 0;
    Vector3 localImpactVelocity_{0, 0, 0};
    std::vector<VehicleWheelState> wheelState_;
};

// Puts a wheel collider on `wheelObject` tuned for a 1.4 Hz body bounce of `sprungMass` kg on
// this wheel; front wheels steer, rear wheels drive and hold the handbrake. `light` picks the
// minibus's wheel mass and force point.
VehicleWheel AddVehicleWheel(GameObject* wheelObject, float radius, float travel, float sprungMass,
                             bool light, bool front);

// A vehicle built in code for tests and the physics demo: body, colliders, wheels, controller,
// and a trigger volume child named "Volume". The object's origin is at road level.
enum class DemoVehicle { CityBus, Minibus };
GameObject* CreateDemoVehicle(DemoVehicle kind, const Vector3& position,
                              const Quaternion& rotation = Quat::identity);

// The headless physics demo (scene name "PhysicsDemo"): makes a PhysicsWorld, a ground plane and a
// city bus, drives it with fixed inputs (accelerate, cruise, turn, brake, reverse) and logs its
// speed every second. Returns the number of frames run.
int RunVehicleDemo(World& world, int frames, double frameTime = 1.0 / 60.0);

}  // namespace ew
