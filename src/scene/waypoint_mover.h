#pragma once
// Moves its object from waypoint to waypoint of a path at a cruising speed: waits where a point
// says so, sends operations by name on arrival and on setting off, slows or stops for an
// obstacle ahead, and loops, bounces or stops at the end. Passengers take the path of their seat.
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "scene/waypoints_holder.h"

namespace ew {

enum class FollowingType { Simple = 0, Facing = 1, SmoothFacing = 2 };
enum class LoopingType { Once = 0, Cycled = 1, PingPong = 2 };

class WaypointMover : public Behaviour {
public:
    // Settings
    Ref<WaypointsHolder> waypointsHolder;
    FollowingType followingType = FollowingType::Simple;
    LoopingType loopingType = LoopingType::Once;
    bool MoveOnWayImmediately = false;
    bool StartFromNearest = false;
    float damping = 3;                     // turn rate factor of SmoothFacing, 1/s
    float movementSpeed = 5;               // units/s
    float waypointActivationDistance = 1;  // units
    float preventCollisionDistance = 0;    // units ahead checked for obstacles; 0 = off
    bool smoothCollisionPreventing = false;
    bool dynamicWaypointsUpdate = false;  // follow waypoints that move
    int tempatDuduk = 1;                  // seat number 1..10
    bool penumpang = false;               // a passenger: take the path of the seat

    // Run state
    int currentWaypoint = 0;  // -1 = finished
    int direction = 1;
    Vector3 targetPosition{0, 0, 0};
    float delayTillTime = 0;  // game time
    bool inMove = false;
    bool suspended = false;
    bool onWaypoint = false;
    bool callExitFunction = false;
    int previousWaypoint = 0;
    float initialMovementSpeed = 0;

    void ReverseDirection();
    void SetDirection(int d);
    bool IsOnWaypoint() const { return onWaypoint; }
    void ReturnToPreviousWaypoint();
    bool isMoving() const { return inMove; }
    void Suspend(bool state) { suspended = state; }
    void Pause() { suspended = true; }
    void Unpause() { suspended = false; }
    void ChangeWaypointMoverSpeed(float newSpeed);

    void OnEnable() override;
    void Update() override;

    static void Reflect(TypeBuilder<WaypointMover>& t);

private:
    void SetUp();
    void StepTo(int step);
    void SetCruisingSpeed(float speed);
    bool setUp_ = false;
    bool hasTarget_ = false;  // targetPosition came from a waypoint
    bool reportedEmpty_ = false;
};

}  // namespace ew
