/*
 * Drives one pooled traffic car from two loops. Update looks ahead, sends the speed command to the
 * CarController and times how long the car is off course or standing; FixedUpdate advances the
 * lane target, then eases the command, steers and caps the speed. They meet in tempStop, which the
 * look-ahead sets and Drive obeys, and in curMoveSpeed, which Drive sets and Update passes on.
 * Either loop may give the car back to the pool, after which gone_ stops both.
 */
#include "traffic/car_ai_controller.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "traffic/car_controller.h"
#include "traffic/move_path.h"
#include "traffic/pool/object_pooling_extentions.h"
#include "traffic/traffic_manager.h"
#include "traffic/wheel_set.h"

namespace ew {

namespace {
float HorizontalDistance(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}
bool IsZero(const Vector3& v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}
}  // namespace

void CarAIController::Reflect(TypeBuilder<CarAIController>& t) {
    t.Field("moveSpeed", &CarAIController::moveSpeed)
        .Field("maxAngleToMoveBreak", &CarAIController::maxAngleToMoveBreak)
        .Field("walkPointThreshold", &CarAIController::walkPointThreshold);
}

float CarAIController::AngleSigned(const Vector3& a, const Vector3& b, const Vector3& axis) {
    // The cross product along the axis gives the sine part and the dot product the cosine part, so
    // the inputs needn't be unit length. From forward (0,0,1) to right (1,0,0) about up, atan2(1,
    // 0) gives +90 degrees.
    return std::atan2(Vec3::Dot(axis, Vec3::Cross(a, b)), Vec3::Dot(a, b)) * 57.29578f;
}

void CarAIController::Awake() {
    rigbody = GetComponent<Rigidbody>();
    movePath = GetComponent<MovePath>();
    carMove = GetComponent<CarController>();
    wheelSet = GetComponent<WheelSet>();
}

void CarAIController::OnEnable() {
    ++live_;
}
void CarAIController::OnDisable() {
    --live_;
}

void CarAIController::Start() {
    player = GameObject::FindWithTag("Player");
    startSpeed = moveSpeed;
    bc = GetComponent<BoxCollider>();
}

// Several checks can ask for this, so the flag, set before recycling, lets only the first through
// and keeps its reason.
void CarAIController::GiveBack(Reason why) {
    if (gone_) return;
    gone_ = true;
    lastReason_ = why;
    VETRA::ObjectPoolingExtentions::Recycle(gameObject());
}

void CarAIController::LookAhead() {
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!pw) {
        tempStop = false;
        return;
    }
    const Vector3 fwd = transform()->Forward();
    const Vector3 right = transform()->Right();
    RaycastHit hit;
    bool any = false;
    // The rays start at the nose: one in the middle and one 1 m to each side.
    const Vector3 origins[] = {fwdVector, LRVector - right, LRVector + right};
    rays_.Reset();
    // The bundle is shared by all drivers, so it is reset and must cover all three rays before the
    // first is cast.
    for (const Vector3& origin : origins) rays_.Cover(origin, fwd, kLookAhead);
    for (const Vector3& origin : origins) {
        if (pw->Raycast(rays_, origin, fwd, hit, kLookAhead, Physics::DefaultRaycastLayers,
                        QueryTriggerInteraction::UseGlobal, rigbody.get())) {
            any = true;
            // The first ray to hit decides, middle first; a nearer hit on a side ray is not looked
            // for.
            break;
        }
    }
    if (!any) {
        tempStop = false;
        return;
    }
    Transform* other = hit.transform;
    GameObject* body = other ? other->gameObject() : nullptr;
    if (body && body->CompareTag("LampuMerah")) {
        tempStop = true;
    } else if (body && (body->CompareTag("Player") || body->CompareTag("Car"))) {
        const float gap = Vec3::Distance(hit.point, fwdVector);
        // Nearer than 5 m it stops regardless of speed. Beyond that it stops only while the other
        // is slower: 8 against our 12 stops, 12 against our 8 goes. At exactly 5 the earlier
        // decision stands.
        if (gap < kCloseGap) {
            tempStop = true;
        } else if (gap > kCloseGap) {
            const float theirs = hit.rigidbody ? Vec3::Magnitude(hit.rigidbody->velocity()) : 0.0f;
            const float ours = rigbody ? Vec3::Magnitude(rigbody->velocity()) : 0.0f;
            tempStop = theirs < ours;
        }
    } else {
        tempStop = false;
    }
}

void CarAIController::Update() {
    if (gone_) return;
    Transform* t = transform();
    const Vector3 pos = t->Position();
    const Vector3 fwd = t->Forward();
    const float half = bc ? bc->size.z * 0.5f : 0.0f;
    fwdVector = Vector3(pos.x + fwd.x * half, pos.y + 1, pos.z + fwd.z * half);
    LRVector = fwdVector;
    LookAhead();
    if (CarController* m = carMove.get()) m->Move(curMoveSpeed, 0, 0, 0);
    if (GameObject* p = player.get(); p && Vec3::Distance(pos, p->transform()->Position()) > kFarFromPlayer) {
        GiveBack(Reason::Far);
        return;
    }
    if (MovePath* mp = movePath.get()) {
        Vector3 to = mp->finishPos - pos;
        // The height difference is dropped so that a target up or down a slope doesn't add to the
        // heading error.
        to.y = 0;
        angleBetweenPoint = Vec3::Angle(fwd, to);
    }
    const float dt = Time::deltaTime;
    // The 4 seconds must be unbroken: one frame at 60 degrees or less starts the count again.
    if (angleBetweenPoint > 60) {
        waktu += dt;
        if (waktu > 4) {
            GiveBack(Reason::Heading);
            return;
        }
    } else {
        waktu = 0;
    }
    if (curMoveSpeed == 0)
        waktuStop += dt;
    else
        waktuStop = 0;
    // The smaller limit of 35 degrees counts only with a zero command, so a car waiting in line
    // with its lane is not removed.
    if (angleBetweenPoint > 35 && waktuStop > 4) GiveBack(Reason::Standing);
}

void CarAIController::UpdatePath() {
    MovePath* mp = movePath.get();
    TrafficManager* tm = mp ? mp->trafficManager.get() : nullptr;
    if (!mp || !tm || tm->columns() == 0) return;
    const Vector3 pos = transform()->Position();
    const float D = HorizontalDistance(pos, mp->finishPos);
    // Within 10 m of the target the car looks at the point after it and brakes early for a sharp
    // bend; an all-zero nextFinishPos means none is set.
    if (D < 10 && !IsZero(mp->nextFinishPos)) {
        angleBetweenPoint = Vec3::Angle(transform()->Forward(), mp->nextFinishPos - pos);
        if (angleBetweenPoint > maxAngleToMoveBreak) moveBrake = true;
    }
    if (D > walkPointThreshold) return;
    const int w = mp->w, n = mp->targetPointsTotal;
    if (mp->forward) {
        // targetPoint runs from 0 to n. With n = 5, reaching point 4 aims at 5 and leaves
        // nextFinishPos as it is; reaching 5 ends an open road or sends a loop back to the start
        // point.
        if (mp->targetPoint == n) {
            if (!mp->loop) {
                GiveBack(Reason::RoadEnd);
                return;
            }
            mp->finishPos = tm->getStartPoint(w);
            mp->targetPoint = 0;
        } else {
            mp->targetPoint += 1;
            mp->finishPos = tm->getNextPoint(w, mp->targetPoint);
            if (mp->targetPoint != n) mp->nextFinishPos = tm->getNextPoint(w, mp->targetPoint + 1);
        }
    } else {
        // The mirror of the branch above: it counts down to 0, and a loop then continues from
        // point n.
        if (mp->targetPoint >= 1) {
            mp->targetPoint -= 1;
            mp->finishPos = tm->getNextPoint(w, mp->targetPoint);
            if (mp->targetPoint >= 1) mp->nextFinishPos = tm->getNextPoint(w, mp->targetPoint - 1);
        } else {
            if (!mp->loop) {
                GiveBack(Reason::RoadEnd);
                return;
            }
            mp->finishPos = tm->getNextPoint(w, n);
            mp->targetPoint = n;
        }
    }
}

void CarAIController::Drive() {
    const float dt = Time::fixedDeltaTime;
    if (tempStop) {
        // Braking closes the gap at twice the rate of speeding up: in a 0.02 s step, 4% of the
        // speed against 2% of the difference to moveSpeed.
        curMoveSpeed = Mathf::Lerp(curMoveSpeed, 0, 2 * dt);
        // The blend alone would only approach 0, and the standing timer in Update tests for
        // exactly 0.
        if (curMoveSpeed < 0.2f) curMoveSpeed = 0;
    } else {
        curMoveSpeed = Mathf::Lerp(curMoveSpeed, moveSpeed, dt);
    }
    // A car without a WheelSet counts as having no wheel down, so it is given back after a second.
    const int grounded = wheelSet ? wheelSet->GroundedCount() : 0;
    if (grounded >= 3) {
        upTurnTimer = 0;
    } else {
        upTurnTimer += dt;
        if (upTurnTimer > 1) {
            GiveBack(Reason::Overturned);
            return;
        }
    }
    Transform* t = transform();
    if (WheelSet* ws = wheelSet.get()) {
        const Vector3 target = movePath ? movePath->finishPos : t->Position() + t->Forward();
        // A target 35 degrees to the right gives the full 20; without a path the car aims straight
        // ahead.
        const float steer =
            Mathf::Clamp(AngleSigned(t->Forward(), target - t->Position(), t->Up()), -kMaxSteer, kMaxSteer);
        // A positive local z marks a front wheel, and only those are steered.
        for (const auto& ref : ws->wheels)
            if (WheelCollider* w = ref.get(); w && w->transform()->LocalPosition().z > 0)
                w->steerAngle = steer;
    }
    if (Rigidbody* rb = rigbody.get()) {
        const Vector3 v = rb->velocity();
        const float speed = Vec3::Magnitude(v);
        // Scales the whole vector, so the direction stays: with a cap of 10, a speed of 12.5 is
        // multiplied by 0.8. The test for speed above 0 guards the division.
        if (speed > curMoveSpeed && speed > 0) rb->SetVelocity(v * (curMoveSpeed / speed));
    }
}

void CarAIController::FixedUpdate() {
    if (gone_) return;
    UpdatePath();
    // Both UpdatePath and Drive can give the car back, so the flag is read again after each.
    if (gone_) return;
    Drive();
    if (gone_) return;
    // Taken from startSpeed, not from moveSpeed, so repeating it every step doesn't compound: 26
    // gives 15.6 each time.
    if (moveBrake) moveSpeed = startSpeed * 0.6f;
}

}  // namespace ew
