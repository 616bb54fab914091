/*
 * Drives a vehicle from a few input values by setting torques and steering on its wheel colliders
 * and adding forces to its body. On each physics step FixedUpdate cleans the inputs, measures
 * speed against the ground, works out steering and drive, and records a state per wheel for
 * readers such as the audio. LateUpdate then places the visible wheels, and collisions reach
 * subscribers through onImpact. wheels and wheelState_ share their indices, so their sizes must
 * match. The functions at the end build a vehicle in code and run it through a timed script.
 */
#include "vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace ew {

namespace {
constexpr float kAirDensity = 1.2f;  // kg/m^3

// std::clamp passes NaN through, and a NaN reaching a torque or force would spread into the body's
// motion. Anything not finite therefore becomes 0, even an infinite value.
float Clean(float v, float lo, float hi) {
    return std::isfinite(v) ? std::clamp(v, lo, hi) : 0.0f;
}
}  // namespace

// The struct's default values are the city bus, so changing a default changes this preset too.
VehicleSettings VehicleSettings::CityBus() {
    return VehicleSettings{};
}

VehicleSettings VehicleSettings::Minibus() {
    // Fields not set below, such as rollingResistance and downforce, keep the struct's defaults
    // and follow any change to them.
    VehicleSettings s;
    s.maxSteerAngle = 38;
    s.steerSpeedFactor = 0.45f;
    s.maxDriveForce = 9500;
    s.maxPower = 95000;
    s.topSpeed = 33.3f;  // 120 km/h
    s.reverseTopSpeed = 6;
    s.maxReverseForce = 6000;
    s.brakeTorque = 3200;
    s.handbrakeTorque = 5000;
    s.dragArea = 2.4f;
    s.antiRoll = 25000;
    return s;
}

void VehicleController::Awake() {
    body_ = GetComponent<Rigidbody>();
}

void VehicleController::Start() {
    // Looks again in case the Rigidbody was added after Awake ran.
    if (!body_) body_ = GetComponent<Rigidbody>();
    if (!body_)
        Debug::LogError("VehicleController on '{}' needs a Rigidbody on its object", gameObject()->Name());
    FindWheels();
}

// A list filled beforehand is kept as it is; the child search runs only when it is empty. The
// states are rebuilt in both cases.
void VehicleController::FindWheels() {
    if (wheels.empty()) {
        // Wheels ahead of the centre steer; the others drive and hold the handbrake.
        for (WheelCollider* w : gameObject()->GetComponentsInChildren<WheelCollider>(true)) {
            VehicleWheel vw;
            vw.wheelCollider = w;
            // Measured in the vehicle's own space, so its heading in the world doesn't matter. A
            // wheel exactly at z = 0 counts as rear.
            bool front = transform()->InverseTransformPoint(w->transform()->Position()).z > 0;
            vw.steer = front;
            vw.drive = !front;
            vw.handbrake = !front;
            wheels.push_back(vw);
        }
    }
    wheelState_.assign(wheels.size(), VehicleWheelState{});
}

// Works like an anti-roll bar: the side that is pressed in more is pushed up and the other side is
// pulled down, which resists leaning in a bend.
void VehicleController::ApplyAntiRoll() {
    if (settings.antiRoll <= 0 || !body_) return;
    // Pairs of wheels on one axle: about the same distance along, on opposite sides.
    const size_t n = wheels.size();
    for (size_t i = 0; i < n; ++i) {
        WheelCollider* a = wheels[i].wheelCollider.get();
        if (!a) continue;
        Vector3 la = transform()->InverseTransformPoint(a->transform()->Position());
        // Starting only from wheels on the left means each pair is handled once and not a second
        // time from the right.
        if (la.x >= 0) continue;
        for (size_t j = 0; j < n; ++j) {
            WheelCollider* b = wheels[j].wheelCollider.get();
            if (!b || j == i) continue;
            Vector3 lb = transform()->InverseTransformPoint(b->transform()->Position());
            if (lb.x <= 0 || std::fabs(lb.z - la.z) > 0.3f) continue;
            // A wheel in the air counts as fully extended, and below it receives no force of its
            // own.
            float travelA = a->isGrounded() ? a->compression() * a->suspensionDistance : 0;
            float travelB = b->isGrounded() ? b->compression() * b->suspensionDistance : 0;
            // With antiRoll at 25000, travels of 0.12 m and 0.08 m give 1000 N, up on the left and
            // down on the right. A negative result swaps the two directions.
            float force = (travelA - travelB) * settings.antiRoll;
            Vector3 up = transform()->Up();
            if (a->isGrounded()) body_->AddForceAtPosition(up * force, a->transform()->Position());
            if (b->isGrounded()) body_->AddForceAtPosition(-up * force, b->transform()->Position());
            // A left wheel pairs with the first right wheel that fits, so it gets at most one
            // force per step.
            break;
        }
    }
}

void VehicleController::FixedUpdate() {
    if (!body_) return;
    // Wheels added or removed while running are noticed by the size alone, and wheelState_[i]
    // below relies on this check.
    if (wheelState_.size() != wheels.size()) FindWheels();
    throttleInput = Clean(throttleInput, -1, 1);
    brakeInput = Clean(brakeInput, 0, 1);
    // The larger value wins, so parkingHold acts as a floor that a lower driver input cannot
    // undercut. The result is stored back, and handbrakeInput then shows the brake really applied.
    handbrakeInput = std::max(Clean(handbrakeInput, 0, 1), Clean(parkingHold, 0, 1));
    const float steer = Clean(steerInput, -1, 1);

    // Speed relative to the body most wheels stand on (a ferry deck, say).
    Rigidbody* groundBody = nullptr;
    int bestCount = 0;
    // Each grounded wheel proposes the body beneath it, and the body shared by most wheels wins.
    // Ground without a Rigidbody takes part as null: three wheels on a road and one on a deck give
    // null, so speed is measured against the world.
    for (const VehicleWheel& vw : wheels) {
        WheelCollider* w = vw.wheelCollider.get();
        WheelHit hit;
        if (!w || !w->GetGroundHit(hit) || !hit.collider) continue;
        Rigidbody* g = hit.collider->attachedRigidbody();
        int count = 0;
        for (const VehicleWheel& other : wheels) {
            WheelHit h2;
            if (other.wheelCollider && other.wheelCollider->GetGroundHit(h2) && h2.collider &&
                h2.collider->attachedRigidbody() == g)
                ++count;
        }
        // The strict comparison settles a tie for the body found first in wheel order.
        if (count > bestCount) bestCount = count, groundBody = g;
    }
    const Vector3 forward = transform()->Forward();
    Vector3 velocity = body_->velocity();
    Vector3 groundVelocity =
        groundBody ? groundBody->GetPointVelocity(transform()->Position()) : Vector3(0, 0, 0);
    // Signed along the vehicle's forward axis, so reversing is negative and sideways sliding
    // doesn't count. Taking the ground's velocity at the vehicle's position includes the motion of
    // a turning deck.
    speed_ = glm::dot(velocity - groundVelocity, forward);

    // Less steering lock at speed keeps a heavy vehicle from spinning at a flick of the wheel.
    float speedRatio =
        settings.topSpeed > 0 ? std::clamp(std::fabs(speed_) / settings.topSpeed, 0.0f, 1.0f) : 0.0f;
    // The lock falls in a straight line from full at rest to steerSpeedFactor of it at top speed.
    // For the minibus that is 38 degrees at rest, 27.55 at half speed and 17.1 at top speed.
    float lock = settings.maxSteerAngle * (1.0f + (settings.steerSpeedFactor - 1.0f) * speedRatio);
    steerAngle_ = steer * lock;

    // Drive force at the road: limited by traction at low speed and by power above, governed
    // near the top speed. Negative throttle pushes backwards (a brake while still rolling on).
    float drive = 0;
    if (throttleInput > 0) {
        // Power divided by speed is force, and the floor of 1 m/s avoids dividing by zero at rest.
        // For the minibus the power limit takes over at 10 m/s; at 20 m/s it leaves 4750 N of the
        // 9500.
        float f = std::min(settings.maxDriveForce, settings.maxPower / std::max(std::fabs(speed_), 1.0f));
        // The force fades out over the last 1.5 m/s, so the vehicle settles near its top speed
        // instead of switching between full drive and none.
        drive = f * throttleInput * std::clamp((settings.topSpeed - speed_) / 1.5f, 0.0f, 1.0f);
    } else if (throttleInput < 0) {
        float f = std::min(settings.maxReverseForce, settings.maxPower / std::max(std::fabs(speed_), 1.0f));
        // speed_ is negative in reverse, so the sum is the margin left. With a limit of 6 m/s,
        // -5.5 leaves half the force and -6 leaves none, while any forward speed leaves it whole.
        drive = -f * -throttleInput * std::clamp((settings.reverseTopSpeed + speed_) / 1.0f, 0.0f, 1.0f);
    }
    int drivenCount = 0;
    // Entries whose collider is gone are not counted, so the remaining driven wheels share the
    // whole force.
    for (const VehicleWheel& vw : wheels) drivenCount += vw.drive && vw.wheelCollider;
    for (size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& vw = wheels[i];
        WheelCollider* w = vw.wheelCollider.get();
        if (!w) continue;
        w->steerAngle = vw.steer ? steerAngle_ : 0.0f;
        w->rollingResistance = settings.rollingResistance;
        // Force times radius is torque, and the split keeps the total force at the road the same
        // for any number of driven wheels. For 9500 N, a radius of 0.36 m and two driven wheels,
        // each gets 1710 Nm.
        w->motorTorque =
            vw.drive && drivenCount > 0 ? drive * w->radius / static_cast<float>(drivenCount) : 0.0f;
        // The two brakes add up: a minibus rear wheel with both fully applied gets 3200 + 5000 =
        // 8200 Nm.
        w->brakeTorque = brakeInput * settings.brakeTorque +
                         (vw.handbrake ? handbrakeInput * settings.handbrakeTorque : 0.0f);
        VehicleWheelState& s = wheelState_[i];
        s.driven = vw.drive;
        s.angularVelocity = w->angularVelocity();
        s.grounded = w->isGrounded();
        WheelHit hit;
        bool onGround = w->GetGroundHit(hit);
        // A wheel off the ground reports hard ground with zero slip, so readers get defined values
        // for it.
        s.groundKind = onGround ? hit.groundKind : GroundKind::Hard;
        s.combinedTireSlip =
            extendedTireData && onGround ? std::hypot(hit.forwardSlip, hit.sidewaysSlip) : 0.0f;
    }
    // A resting body may have been put to sleep by the physics, and this lets it respond as soon
    // as the driver acts.
    if (throttleInput != 0 || std::fabs(steer) > 0) body_->WakeUp();

    // Air drag against the air, downforce against the ground.
    float v2 = glm::dot(velocity, velocity);
    // Velocity times its own length gives a drag that grows with the square of speed and points
    // against the motion. For a dragArea of 2.4 at 20 m/s it is 576 N.
    if (v2 > 1e-4f) body_->AddForce(-velocity * (0.5f * kAirDensity * settings.dragArea * std::sqrt(v2)));
    if (settings.downforce > 0) body_->AddForce(-transform()->Up() * (settings.downforce * v2));
    ApplyAntiRoll();
}

// Only the visible models are moved here; the colliders stay the source of the pose. Wheels
// without a model are skipped.
void VehicleController::LateUpdate() {
    for (const VehicleWheel& vw : wheels) {
        WheelCollider* w = vw.wheelCollider.get();
        Transform* model = vw.wheelModel.get();
        if (!w || !model) continue;
        Vector3 p;
        Quaternion q;
        w->GetWorldPose(p, q);
        model->SetPositionAndRotation(p, q);
    }
}

void VehicleController::OnCollisionEnter(const Collision& c) {
    if (!processContacts) return;
    // Stored before the callbacks run, because they take no arguments and read the impact from the
    // vehicle.
    localImpactVelocity_ = transform()->InverseTransformDirection(c.relativeVelocity);
    // A callback may subscribe or unsubscribe; run the list as it was.
    auto callbacks = onImpact;
    for (auto& f : callbacks)
        if (f) f();
}

// Returns the far end when nothing is hit, when there is no physics world or when the two points
// nearly coincide, so a caller can use the result without a separate check.
Vector3 VehicleController::RaycastIgnoringOwn(const Vector3& from, const Vector3& to, int layerMask) const {
    PhysicsWorld* pw = PhysicsWorld::Current();
    Vector3 d = to - from;
    float len = glm::length(d);
    RaycastHit hit;
    if (pw && len > 1e-6f &&
        pw->Raycast(from, d / len, hit, len, layerMask, QueryTriggerInteraction::Ignore, body_))
        return hit.point;
    return to;
}

// An unobstructed cast returns maxDistance, as does a missing physics world. The direction is
// passed on as given, without being scaled to unit length.
float VehicleController::SphereCastIgnoringOwn(const Vector3& origin, const Vector3& direction, float radius,
                                               float maxDistance, int layerMask) const {
    PhysicsWorld* pw = PhysicsWorld::Current();
    RaycastHit hit;
    if (pw && pw->SphereCast(origin, radius, direction, hit, maxDistance, layerMask,
                             QueryTriggerInteraction::Ignore, body_))
        return hit.distance;
    return maxDistance;
}

void VehicleWheel::Reflect(TypeBuilder<VehicleWheel>& t) {
    t.Field("wheelCollider", &VehicleWheel::wheelCollider)
        .Field("wheelModel", &VehicleWheel::wheelModel)
        .Field("steer", &VehicleWheel::steer)
        .Field("drive", &VehicleWheel::drive)
        .Field("handbrake", &VehicleWheel::handbrake);
}

void VehicleSettings::Reflect(TypeBuilder<VehicleSettings>& t) {
    t.Field("maxSteerAngle", &VehicleSettings::maxSteerAngle)
        .Field("steerSpeedFactor", &VehicleSettings::steerSpeedFactor)
        .Field("maxDriveForce", &VehicleSettings::maxDriveForce)
        .Field("maxPower", &VehicleSettings::maxPower)
        .Field("topSpeed", &VehicleSettings::topSpeed)
        .Field("reverseTopSpeed", &VehicleSettings::reverseTopSpeed)
        .Field("maxReverseForce", &VehicleSettings::maxReverseForce)
        .Field("brakeTorque", &VehicleSettings::brakeTorque)
        .Field("handbrakeTorque", &VehicleSettings::handbrakeTorque)
        .Field("dragArea", &VehicleSettings::dragArea)
        .Field("rollingResistance", &VehicleSettings::rollingResistance)
        .Field("downforce", &VehicleSettings::downforce)
        .Field("antiRoll", &VehicleSettings::antiRoll);
}

// parkingHold, wheelState_ and onImpact are not registered; they are filled while running.
void VehicleController::Reflect(TypeBuilder<VehicleController>& t) {
    t.Field("steerInput", &VehicleController::steerInput)
        .Field("throttleInput", &VehicleController::throttleInput)
        .Field("brakeInput", &VehicleController::brakeInput)
        .Field("handbrakeInput", &VehicleController::handbrakeInput)
        .Field("settings", &VehicleController::settings)
        .Field("wheels", &VehicleController::wheels)
        .Field("processContacts", &VehicleController::processContacts)
        .Field("extendedTireData", &VehicleController::extendedTireData);
}

// ---- demo vehicle and demo run ----

GameObject* CreateDemoVehicle(DemoVehicle kind, const Vector3& position, const Quaternion& rotation) {
    const bool bus = kind == DemoVehicle::CityBus;
    auto* root = new GameObject(bus ? "CityBus" : "Minibus");
    // Transmisi finds its vehicle by this tag when none is assigned.
    root->SetTag("Player");
    root->transform()->SetPositionAndRotation(position, rotation);
    auto* body = root->AddComponent<Rigidbody>();
    body->mass = bus ? 12000.0f : 3500.0f;
    body->angularDrag = 0.1f;
    const float length = bus ? 12.0f : 7.0f, width = bus ? 2.5f : 2.1f, height = bus ? 2.8f : 2.2f;
    const float clearance = bus ? 0.55f : 0.4f;
    auto* box = root->AddComponent<BoxCollider>();
    box->size = {width, height, length};
    // Puts the underside at the clearance height above the root: for the bus, a centre at 0.55 +
    // 1.4 = 1.95 m.
    box->center = {0, clearance + height * 0.5f, 0};
    // Low centre of mass: engine, chassis and batteries sit under the floor.
    body->SetCenterOfMass({0, bus ? 1.0f : 0.75f, bus ? -0.3f : 0.0f});

    auto* volumeObject = new GameObject("Volume");
    volumeObject->transform()->SetParent(root->transform(), false);
    auto* volume = volumeObject->AddComponent<BoxCollider>();
    volume->isTrigger = true;
    // Reaches 0.1 m beyond the body on each side and at both ends, at the same height.
    volume->size = {width + 0.2f, height, length + 0.2f};
    volume->center = box->center;

    const float radius = bus ? 0.5f : 0.36f;
    const float travel = bus ? 0.3f : 0.22f;
    const float track = bus ? 1.05f : 0.9f;
    const float front = bus ? 3.9f : 2.3f, rear = bus ? -2.9f : -1.9f;
    auto* vc = root->AddComponent<VehicleController>();
    vc->settings = bus ? VehicleSettings::CityBus() : VehicleSettings::Minibus();
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        auto* wo = new GameObject(names[i]);
        wo->transform()->SetParent(root->transform(), false);
        // Even indices are left and the first two are front, matching the order of names. The
        // height for the bus is 0.5 + 0.27 = 0.77 m above the root.
        wo->transform()->SetLocalPosition(
            {i % 2 == 0 ? -track : track, radius + travel * 0.9f, i < 2 ? front : rear});
        // Each wheel is given a quarter of the mass, 3000 kg for the bus. Filling the list here
        // means FindWheels keeps these roles and doesn't search the children.
        vc->wheels.push_back(AddVehicleWheel(wo, radius, travel, body->mass / 4.0f, !bus, i < 2));
    }
    return root;
}

VehicleWheel AddVehicleWheel(GameObject* wheelObject, float radius, float travel, float sprungMass,
                             bool light, bool front) {
    const float omega = 2.0f * Mathf::PI * 1.4f;  // 1.4 Hz body bounce
    // Stiffness for a chosen bounce frequency is mass times omega squared. For 3000 kg at 1.4 Hz
    // that is about 232,000 N/m, and because it scales with the mass, light and heavy vehicles
    // bounce at the same rate.
    const float spring = sprungMass * omega * omega;
    auto* w = wheelObject->AddComponent<WheelCollider>();
    w->radius = radius;
    w->mass = light ? 30.0f : 110.0f;
    w->suspensionDistance = travel;
    w->suspensionSpring.spring = spring;
    // This is 0.45 of critical damping, so a bounce dies out after a few swings. For the bus wheel
    // it comes to about 23,750 Ns/m.
    w->suspensionSpring.damper = 2.0f * 0.45f * std::sqrt(spring * sprungMass);
    w->forceAppPointDistance = light ? 0.35f : 0.6f;
    VehicleWheel vw;
    vw.wheelCollider = w;
    vw.steer = front;
    vw.drive = vw.handbrake = !front;
    return vw;
}

// Steps the world itself and sets the inputs before each step, so they act in that same step. Runs
// longer than 60 s stay in reverse. The return value is the number of frames run, which is lower
// than asked when the world requests to quit.
int RunVehicleDemo(World& world, int frames, double frameTime) {
    // The engine's physics when it is installed, else one of the demo's own.
    if (!world.GetService<PhysicsWorld>()) world.AddService<PhysicsWorld>(world);
    auto* ground = new GameObject("Ground");
    // The slab is 1 m thick, so this centre puts its top at y = 0.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {4000, 1, 4000};
    // Starting at z = -1500 leaves 3500 m of ground towards +z for the full-throttle run.
    GameObject* bus = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, -1500});
    auto* vc = bus->GetComponent<VehicleController>();
    Debug::Log("Physics demo: a 12 t city bus on flat ground, {} frames", frames);
    double t = 0, nextLog = 0;
    int i = 0;
    for (; i < frames && !world.quitRequested; ++i) {
        // 0-30 s full throttle, 30-40 s cruise with a right turn, 40-50 s full brake, 50-60 s reverse.
        vc->throttleInput = t < 30 ? 1.0f : t < 40 ? 0.4f : t < 50 ? 0.0f : -0.6f;
        vc->steerInput = t >= 32 && t < 36 ? 0.3f : 0.0f;
        vc->brakeInput = t >= 40 && t < 50 ? 1.0f : 0.0f;
        world.Step(frameTime);
        t += frameTime;
        // Adding up frame times leaves small rounding errors; the margin keeps a log from slipping
        // to the next frame when t falls just short of a whole second.
        if (t + 1e-9 >= nextLog) {
            Vector3 p = bus->transform()->Position();
            Debug::Log("t={:5.1f}s speed={:6.1f} km/h pos=({:.1f}, {:.2f}, {:.1f}) steer={:.1f} deg", t,
                       vc->speed() * 3.6f, p.x, p.y, p.z, vc->steerAngle());
            nextLog += 1.0;
        }
    }
    return i;
}

}  // namespace ew
