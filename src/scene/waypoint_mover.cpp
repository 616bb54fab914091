/*
 * Walks an object along a WaypointsHolder's points. The first switch-on picks the path and the
 * starting point; after that each Update checks for obstacles, then for a pause or wait, then for
 * arrival, and last moves, turns and rolls the object. currentWaypoint and targetPosition must
 * change together, since arrival is measured against the position and the point's actions are read
 * by index. The cruising speed is kept apart from the moving speed so that slowing for an obstacle
 * can be undone.
 */
#include "scene/waypoint_mover.h"

#include <string>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "scene/waypoint_manager.h"

namespace ew {

void WaypointMover::Reflect(TypeBuilder<WaypointMover>& t) {
    t.Field("waypointsHolder", &WaypointMover::waypointsHolder)
        .Field("followingType", &WaypointMover::followingType)
        .Field("loopingType", &WaypointMover::loopingType)
        .Field("MoveOnWayImmediately", &WaypointMover::MoveOnWayImmediately)
        .Field("StartFromNearest", &WaypointMover::StartFromNearest)
        .Field("damping", &WaypointMover::damping)
        .Field("movementSpeed", &WaypointMover::movementSpeed)
        .Field("waypointActivationDistance", &WaypointMover::waypointActivationDistance)
        .Field("preventCollisionDistance", &WaypointMover::preventCollisionDistance)
        .Field("smoothCollisionPreventing", &WaypointMover::smoothCollisionPreventing)
        .Field("dynamicWaypointsUpdate", &WaypointMover::dynamicWaypointsUpdate)
        .Field("tempatDuduk", &WaypointMover::tempatDuduk)
        .Field("penumpang", &WaypointMover::penumpang)
        .Method("ReverseDirection", &WaypointMover::ReverseDirection)
        .Method("SetDirection", &WaypointMover::SetDirection)
        .Method("ReturnToPreviousWaypoint", &WaypointMover::ReturnToPreviousWaypoint)
        .Method("Suspend", &WaypointMover::Suspend)
        .Method("Pause", &WaypointMover::Pause)
        .Method("Unpause", &WaypointMover::Unpause)
        .Method("ChangeWaypointMoverSpeed", &WaypointMover::ChangeWaypointMoverSpeed);
}

void WaypointMover::OnEnable() {
    // Set up on the first switch-on only; later switch-ons continue from the same waypoint.
    if (!setUp_) {
        // Set before the work, so a set-up that finds no path is not tried again on a later
        // switch-on.
        setUp_ = true;
        SetUp();
    }
}

void WaypointMover::SetUp() {
    // A passenger's seat path replaces the assigned one; if the tagged object, its manager or the
    // seat's path is missing, the assigned path stays.
    if (penumpang) {
        if (GameObject* seats = GameObject::FindWithTag("Waypoint"))
            if (auto* manager = seats->GetComponent<WaypointManager>())
                if (WaypointsHolder* seat = manager->ForSeat(tempatDuduk)) waypointsHolder = seat;
    }
    if (!waypointsHolder) {
        Debug::LogWarning("No WaypointsHolder attached to " + std::string(gameObject()->Name()));
        return;
    }
    waypointsHolder->EnsureFilled();
    // Update sets the rotation itself, so physics must not turn the body as well; the OR keeps
    // constraints already set.
    if (auto* body = GetComponent<Rigidbody>()) body->constraints |= FreezeRotation;
    // The obstacle check computes from this copy, so its slowdowns don't build up from frame to
    // frame.
    initialMovementSpeed = movementSpeed;

    currentWaypoint = 0;
    if (StartFromNearest) {
        const Vector3 here = transform()->Position();
        float best = 0;
        bool any = false;
        for (int i = 0; i < waypointsHolder->Count(); ++i) {
            Waypoint* w = waypointsHolder->At(i);
            if (!w) continue;
            float d = Vec3::Distance(here, w->transform()->Position());
            if (!any || d < best) {  // strictly nearer wins; a tie keeps the lower index
                best = d;
                currentWaypoint = i;
                any = true;
            }
        }
    }
    if (Waypoint* w = waypointsHolder->At(currentWaypoint)) {
        if (MoveOnWayImmediately) transform()->SetPosition(w->transform()->Position());
        targetPosition = w->transform()->Position();
        hasTarget_ = true;
    }
}

void WaypointMover::SetCruisingSpeed(float speed) {
    initialMovementSpeed = speed;
    // Without obstacle checks nothing copies the cruising speed into the moving speed, so a
    // new speed would never take effect; apply it here.
    if (!(preventCollisionDistance > 0)) movementSpeed = speed;
}

void WaypointMover::ChangeWaypointMoverSpeed(float newSpeed) {
    SetCruisingSpeed(newSpeed);
}

void WaypointMover::Update() {
    WaypointsHolder* path = waypointsHolder.get();
    // An index of -1 is how a Once path ends; the mover then stands here until StepTo or another
    // caller sets a valid index.
    if (!path || currentWaypoint < 0) {
        inMove = false;
        return;
    }
    Transform* t = transform();
    // An empty path has no target to walk to: stand still (and say so once) until it gets one.
    if (path->Count() == 0) {
        if (!reportedEmpty_) {
            reportedEmpty_ = true;
            Debug::LogWarning("The path of " + std::string(gameObject()->Name()) +
                              " has no waypoints; it stands still");
        }
        hasTarget_ = false;
        inMove = false;
        return;
    }
    // Reached when set-up found no waypoint or the path was empty for a while; without it the
    // mover would head for a stale position.
    if (!hasTarget_) {
        hasTarget_ = true;
        if (Waypoint* w = path->At(currentWaypoint)) targetPosition = w->transform()->Position();
    }

    if (preventCollisionDistance > 0) {
        RaycastHit hit;
        const Vector3 p = t->Position();
        // Both capsule ends are the same point, so this sweeps a sphere of radius 0.5 along the
        // facing direction.
        if (Physics::CapsuleCast(p, p, 0.5f, t->Forward(), hit, preventCollisionDistance)) {
            if (!smoothCollisionPreventing) {
                inMove = false;
                return;
            }
            // Speed falls in proportion to the distance left. Cruising at 6 with a check distance
            // of 3, a hit 1.5 away gives 6 * 1.5 / 3 = 3.
            movementSpeed = initialMovementSpeed * Vec3::Distance(p, hit.point) / preventCollisionDistance;
            // The limit works out to a hit nearer than 1 unit, whatever the check distance: in the
            // same example it is 6 / 3 = 2, and a hit at 0.9 gives 1.8, so the mover stops.
            if (movementSpeed < initialMovementSpeed / preventCollisionDistance) {
                inMove = false;
                return;
            }
        } else {
            movementSpeed = initialMovementSpeed;
        }
    }

    // This comes before the arrival code, so a paused or waiting mover neither reaches a new point
    // nor sends an exit operation.
    if (suspended || Time::time < delayTillTime) {
        inMove = false;
        return;
    }

    inMove = true;
    if (dynamicWaypointsUpdate)
        if (Waypoint* w = path->At(currentWaypoint)) targetPosition = w->transform()->Position();

    const float activation = waypointActivationDistance;
    if (Vec3::Distance(t->Position(), targetPosition) < activation) {
        if (Waypoint* w = path->At(currentWaypoint)) {
            // The wait takes hold from the next Update; this one still goes on to choose the next
            // target.
            if (w->delay > 0) delayTillTime = Time::time + w->delay;
            if (!w->callFunction.empty()) SendMessage(gameObject(), w->callFunction);
            if (w->newMoverSpeed > 0) SetCruisingSpeed(w->newMoverSpeed);
        }
        onWaypoint = true;
        // Kept for three later uses: the exit operation, the start of the roll blend and
        // ReturnToPreviousWaypoint.
        previousWaypoint = currentWaypoint;
        currentWaypoint += direction;
        // On a path of 3 going forward, index 2 steps to 3, which is outside. Once ends with -1,
        // Cycled goes to 0, and PingPong flips the direction and keeps 2 as the target, so that
        // the next arrival there steps to 1.
        if (currentWaypoint < 0 || currentWaypoint >= path->Count()) {
            switch (loopingType) {
                case LoopingType::Once:
                    currentWaypoint = -1;
                    return;
                case LoopingType::Cycled:
                    currentWaypoint = direction > 0 ? 0 : path->Count() - 1;
                    break;
                case LoopingType::PingPong:
                    direction = -direction;
                    currentWaypoint = previousWaypoint;
                    break;
            }
        }
        if (Waypoint* next = path->At(currentWaypoint)) {
            targetPosition = next->transform()->Position();
        } else {
            currentWaypoint -= direction;
            Debug::LogWarning("Waypoint is missed in " + std::string(gameObject()->Name()));
        }
        // Arms one exit operation for the point just reached.
        callExitFunction = true;
    } else {
        onWaypoint = false;
        Waypoint* prev = path->At(previousWaypoint);
        // Sent in the first Update that gets past the wait while the mover is still within reach
        // of the point it is leaving but not of the new target; clearing the flag keeps it to one
        // send per arrival.
        if (prev && !prev->callExitFunction.empty() && callExitFunction &&
            Vec3::Distance(t->Position(), prev->transform()->Position()) < activation) {
            callExitFunction = false;
            SendMessage(gameObject(), prev->callExitFunction);
        }
    }

    // The steps below read only the mover's own pose: its body follows once, at the end.
    Transform::DeferChildMoves once(t);
    const float dt = Time::deltaTime;
    const Vector3 toTarget = targetPosition - t->Position();
    switch (followingType) {
        case FollowingType::SmoothFacing:
            // A zero vector has no direction to look along, so the rotation is left alone when
            // standing exactly on the target.
            if (Vec3::SqrMagnitude(toTarget) > 0)
                t->SetRotation(Quat::Slerp(t->Rotation(), Quat::LookRotation(toTarget), dt * damping));
            // Movement follows the object's own forward, not the line to the target, so with a
            // slow turn it walks a curve. At damping 3 and a 0.02 s frame it turns 6% of the
            // remaining angle.
            t->Translate(Vec3::forward * (movementSpeed * dt), Space::Self);
            break;
        case FollowingType::Facing:
            if (Vec3::SqrMagnitude(toTarget) > 0) t->SetRotation(Quat::LookRotation(toTarget));
            t->Translate(Vec3::forward * (movementSpeed * dt), Space::Self);
            break;
        case FollowingType::Simple:
            // MoveTowards stops at the target, so a long frame can't overshoot it.
            t->SetPosition(Vec3::MoveTowards(t->Position(), targetPosition, movementSpeed * dt));
            break;
    }

    // Roll: blend from the previous waypoint's angle to the current one's along the segment.
    Waypoint* from = path->At(previousWaypoint);
    Waypoint* to = path->At(currentWaypoint);
    if (from && to) {
        const float segment = Vec3::Distance(from->transform()->Position(), to->transform()->Position());
        // A zero-length segment (turning on the spot at a path end) counts as arrived.
        const float k = segment > 0 ? 1.0f - Vec3::Distance(t->Position(), targetPosition) / segment : 1.0f;
        // With angles 0 and 20, a segment of 10 and 4 units left, k is 1 - 4 / 10 = 0.6 and the
        // roll is 12 degrees.
        const float roll = Mathf::Lerp(from->angle, to->angle, k);
        // Only the yaw survives from the steps above; pitch is set to 0, so a target higher or
        // lower doesn't leave the object tilted.
        t->SetLocalEulerAngles(Vector3(0, t->LocalEulerAngles().y, roll));
    }
}

// Wraps at both ends whatever the looping type: on a path of 4, stepping on from 3 gives 0 and
// stepping back from 0 gives 3. A finished mover at -1 gets a valid index again this way and
// starts to walk.
void WaypointMover::StepTo(int step) {
    WaypointsHolder* path = waypointsHolder.get();
    if (!path) return;
    previousWaypoint = currentWaypoint;
    currentWaypoint += step;
    if (currentWaypoint >= path->Count()) currentWaypoint = 0;
    if (currentWaypoint < 0) currentWaypoint = path->Count() - 1;
    if (Waypoint* w = path->At(currentWaypoint)) targetPosition = w->transform()->Position();
}

// The sign is flipped first, so the step already goes the new way and later arrivals continue in
// it.
void WaypointMover::ReverseDirection() {
    direction = -direction;
    StepTo(direction);
}

// Shifts the target by one point according to the sign of d, with 0 counting as back; `direction`
// is untouched and still decides the step at later arrivals.
void WaypointMover::SetDirection(int d) {
    StepTo(d > 0 ? 1 : -1);
}

// Jumps to the point and makes it the target again, so with a positive activation distance the
// next Update that isn't held up treats it as an arrival and runs its actions once more.
void WaypointMover::ReturnToPreviousWaypoint() {
    currentWaypoint = previousWaypoint;
    if (Waypoint* w = waypointsHolder ? waypointsHolder->At(currentWaypoint) : nullptr) {
        transform()->SetPosition(w->transform()->Position());
        targetPosition = w->transform()->Position();
    }
}

}  // namespace ew
