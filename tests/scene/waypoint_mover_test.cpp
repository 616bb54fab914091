// The path follower: end-of-path behaviour, waits and exit operations, start point, turning,
// roll, failure cases and the operations other components call.
#include <gtest/gtest.h>

#include "platform/physics/rigidbody.h"
#include "scene/waypoint_fixture.h"
#include "scene/waypoint_manager.h"

namespace ew::test {
namespace {

using S = std::vector<std::string>;

// Walks a WaypointMover along short paths and checks its state and the recorded "A<i>" and "L1"
// calls. The usual pattern is to build a Path, make a Walker, run fixed 0.02 s frames and then
// read currentWaypoint, targetPosition, isMoving() or the position. Set-up happens inside Walker()
// when the object is switched on, so options go into the configure callback and some tests assert
// before any frame has run. Unless a test changes them, the speed is 5 units/s, arrival counts
// from 1 unit away and the walk ends at the last point with currentWaypoint at -1.
class WaypointMoverTest : public WaypointFixture {};

TEST_F(WaypointMoverTest, EndOfPathByLoopingType) {
    // Three points 10 apart at 5 units/s: about 1.8 s per leg (arrival is within 1 unit).
    struct Case {
        const char* name;
        LoopingType type;
        S arrivals;  // in the first 9.5 s
    };
    const Case cases[] = {
        {"Once stops at the last point", LoopingType::Once, S{"A0", "A1", "A2"}},
        {"Cycled goes on from the first point", LoopingType::Cycled, S{"A0", "A1", "A2", "A0", "A1"}},
        // The end point is arrived at a second time on the way back.
        {"PingPong turns at either end", LoopingType::PingPong, S{"A0", "A1", "A2", "A2", "A1", "A0", "A0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* path = Path({Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(20, 0, 0)});
        auto* m = Walker(path, Vector3(0, 0, 0), [&](WaypointMover* w) { w->loopingType = c.type; });
        // Arrivals fall at about 0, 1.8 and 3.8 s (x = 0, 9, 19). Cycled then walks 18 units back
        // to x = 1 by 7.4 s and reaches x = 9 by 9.0 s, its fifth arrival. A longer run would
        // still pass for Cycled and PingPong, a much shorter one would not.
        Run(9.5);
        // Only as many calls as the case lists are compared, because PingPong gets an eighth
        // arrival at about 9.0 s. With fewer calls than listed the vectors differ in length and
        // the check fails.
        S got(recorder->calls.begin(),
              recorder->calls.begin() +
                  static_cast<std::ptrdiff_t>(std::min(recorder->calls.size(), c.arrivals.size())));
        EXPECT_EQ(got, c.arrivals);
        if (c.type == LoopingType::Once) {
            // The comparison above ignores extra calls, so the total is checked here to show that
            // nothing follows the last arrival.
            EXPECT_EQ(recorder->calls.size(), 3u);
            EXPECT_EQ(m->currentWaypoint, -1);
            EXPECT_FALSE(m->isMoving());
            // The walker stops where it arrived, 1 unit short of the point at 20, and is not
            // snapped onto it.
            EXPECT_NEAR(m->transform()->Position().x, 19.0f, 0.2f);
        } else {
            EXPECT_TRUE(m->isMoving());
        }
        // Each case needs a fresh pair; a walker left over would keep walking through the next
        // case.
        world->DestroyImmediate(m->gameObject());
        world->DestroyImmediate(path->gameObject());
    }
}

TEST_F(WaypointMoverTest, OnceFinishesThenReportsNotMovingFromTheNextFrame) {
    // The points are 0.5 apart, inside the 1 unit arrival distance, so each of the first two
    // frames brings an arrival without a walk between them.
    auto* m = Walker(Path({Vector3(0, 0, 0), Vector3(0.5f, 0, 0)}));
    Frame(kDt);  // arrives at 0 and heads for 1
    EXPECT_TRUE(m->isMoving());
    Frame(kDt);  // within 1 unit of the last point: the walk is over
    EXPECT_EQ(m->currentWaypoint, -1);
    // currentWaypoint shows the end at once, isMoving() one frame later; code that polls
    // isMoving() learns of it a frame late.
    EXPECT_TRUE(m->isMoving());
    Frame(kDt);
    EXPECT_FALSE(m->isMoving());
}

TEST_F(WaypointMoverTest, DelayHoldsTheWalkerAndTheExitOperationRunsAsItSetsOff) {
    auto* path = Path({Vector3(0, 0, 0), Vector3(5, 0, 0), Vector3(10, 0, 0)});
    path->At(1)->delay = 3;
    path->At(1)->callExitFunction = "Leave1";
    auto* m = Walker(path);
    float arrivedAt = -1;
    std::vector<float> stillTimes;
    // 400 frames are 8 s, a cap for a walk that should set off again after about 3.8 s: 0.8 s to
    // get within 1 unit of x = 5, then the 3 s delay.
    for (int i = 0; i < 400 && recorder->calls.size() < 3; ++i) {
        Frame(kDt);
        if (arrivedAt < 0 && recorder->calls.size() == 2) arrivedAt = Time::time;
        // Looks only at frames strictly inside the wait: the arrival frame is left out by the time
        // test, the frame of the exit call by the count, which is then 3.
        if (arrivedAt >= 0 && recorder->calls.size() == 2 && Time::time > arrivedAt) {
            EXPECT_FALSE(m->isMoving()) << "at " << Time::time;
            stillTimes.push_back(Time::time);
        }
    }
    ASSERT_EQ(recorder->calls, (S{"A0", "A1", "L1"}));
    // Held for 3 s; the exit operation comes in the first frame after the wait.
    float leftAt = recorder->times[2];
    EXPECT_GE(leftAt, arrivedAt + 3.0f - 1e-3f);
    // The wait can end between two frames, so the exit call may come up to one frame late; the
    // 1e-3 absorbs float rounding.
    EXPECT_LE(leftAt, arrivedAt + 3.0f + kDt + 1e-3f);
    EXPECT_TRUE(m->isMoving());
    // One more second of walking shows that the exit operation ran once and does not repeat on the
    // way to the next point.
    Run(1);
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "L1"), 1);
    // Without this the isMoving() check in the loop could pass by never having been reached.
    EXPECT_FALSE(stillTimes.empty());
}

TEST_F(WaypointMoverTest, StartFromNearestPicksTheStrictlyNearestWithTiesToTheLowerIndex) {
    struct Case {
        const char* name;
        Vector3 at;
        int expected;
    };
    // Points at x = 10, 0, 20, 0 (indices 0..3).
    const Case cases[] = {
        {"tie between 0 and 1 at x = 5", Vector3(5, 0, 0), 0},
        {"tie between 1 and 3 (same spot)", Vector3(-3, 0, 0), 1},
        {"strictly nearer later point", Vector3(19, 0, 0), 2},
    };
    // Distances by index: from x = 5 they are 5, 5, 15, 5, so 0 wins; from x = -3 they are 13, 3,
    // 23, 3, so 1 wins; from x = 19 they are 9, 19, 1, 19, so 2 wins. Taking a later point on
    // equal distance would break the first two cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* path = Path({Vector3(10, 0, 0), Vector3(0, 0, 0), Vector3(20, 0, 0), Vector3(0, 0, 0)});
        auto* m = Walker(path, c.at, [](WaypointMover* w) {
            w->StartFromNearest = true;
            // Puts the walker onto the chosen point during set-up, which is why its position can
            // be checked without running a frame.
            w->MoveOnWayImmediately = true;
        });
        EXPECT_EQ(m->currentWaypoint, c.expected);
        EXPECT_EQ(m->transform()->Position(), path->At(c.expected)->transform()->Position());
        EXPECT_EQ(m->targetPosition, path->At(c.expected)->transform()->Position());
        world->DestroyImmediate(m->gameObject());
        world->DestroyImmediate(path->gameObject());
    }
}

TEST_F(WaypointMoverTest, MissingWaypointStepsBackAndKeepsTheTarget) {
    auto* path = Path({Vector3(0, 0, 0), Vector3(5, 0, 0), Vector3(10, 0, 0)});
    // The list keeps its slot for the destroyed waypoint, so the walker still tries index 2 and
    // finds nothing there.
    world->DestroyImmediate(path->At(2)->gameObject());  // gone after the holder filled its list
    auto* m = Walker(path);
    Run(2);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Waypoint is missed in Walker"));
    // After arriving at 1 it tries 2, fails and falls back to 1 with the target unchanged, so it
    // stays within the arrival distance of x = 5.
    EXPECT_EQ(m->currentWaypoint, 1);
    EXPECT_EQ(m->targetPosition, Vector3(5, 0, 0));
    EXPECT_NEAR(m->transform()->Position().x, 5.0f, 1.0f);
}

TEST_F(WaypointMoverTest, WithoutAPathItWarnsOnceAndNeverMoves) {
    auto* m = Walker(nullptr, Vector3(1, 2, 3));
    Run(0.5);
    // Switching the component off and on must not bring the warning a second time.
    m->SetEnabled(false);
    m->SetEnabled(true);
    Run(0.5);
    EXPECT_EQ(log.Count("No WaypointsHolder attached to Walker"), 1);
    EXPECT_FALSE(m->isMoving());
    EXPECT_EQ(m->transform()->Position(), Vector3(1, 2, 3));
}

TEST_F(WaypointMoverTest, WithAnEmptyPathItStandsStillUntilThePathGetsAPoint) {
    auto* path = Path({});
    auto* m = Walker(path, Vector3(6, 0, 8));
    // The origin is 10 units away, 2 s of walking, so a target left at zero would show up clearly
    // within 3 s.
    Run(3);
    EXPECT_EQ(m->transform()->Position(), Vector3(6, 0, 8)) << "it must not head for the world's origin";
    EXPECT_FALSE(m->isMoving());
    EXPECT_EQ(log.Count("The path of Walker has no waypoints"), 1);
    // A point added later is walked to.
    path->CreateWaypoint(Vector3(6, 0, 14), "Late");
    // From z = 8 the late point at 14 counts as reached at z = 13, after 1 s; as it is also the
    // last point, the walk ends there.
    Run(2);
    EXPECT_NEAR(m->transform()->Position().z, 13.0f, 0.2f);
    EXPECT_EQ(m->currentWaypoint, -1);
}

TEST_F(WaypointMoverTest, PassengerTakesThePathOfItsSeat) {
    auto* seat3 = Path({Vector3(0, 0, 0), Vector3(0, 0, 4)}, "Seat3");
    GameObject* seats = Make("Seats");
    seats->SetTag("Waypoint");
    // Only waypoint3 is filled. Seat 3 therefore finds a path, while seat 4, whose path is unset,
    // and the numbers 0 and 11 leave the walker without one.
    seats->AddComponent<WaypointManager>()->waypoint3 = seat3;
    struct Case {
        int seat;
        bool gotPath;
    };
    for (Case c : {Case{3, true}, Case{4, false}, Case{11, false}, Case{0, false}}) {
        SCOPED_TRACE(c.seat);
        // Clears the warning of the previous case, which would otherwise satisfy or spoil the
        // check below.
        log.Clear();
        auto* m = Walker(
            nullptr, Vector3(0, 0, 0),
            [&](WaypointMover* w) {
                w->penumpang = true;
                w->tempatDuduk = c.seat;
            },
            "Passenger");
        EXPECT_EQ(m->waypointsHolder.get(), c.gotPath ? seat3 : nullptr);
        EXPECT_EQ(log.Contains(LogLevel::Warning, "No WaypointsHolder attached to Passenger"), !c.gotPath);
        world->DestroyImmediate(m->gameObject());
    }
}

TEST_F(WaypointMoverTest, SetUpFreezesTheBodysRotationAndWaitsForTheFirstSwitchOn) {
    auto* path = Path({Vector3(0, 0, 0), Vector3(10, 0, 0)});
    // Built by hand because Walker() returns an object that is already switched on, too late to
    // see the state before set-up.
    GameObject* g = Make("Cow");
    g->SetActive(false);
    auto* body = g->AddComponent<Rigidbody>();
    body->constraints = FreezePositionY;
    auto* m = g->AddComponent<WaypointMover>();
    m->waypointsHolder = path;
    m->movementSpeed = 2;
    EXPECT_EQ(m->initialMovementSpeed, 0);  // nothing before it is switched on
    g->SetActive(true);
    // The rotation freeze is added to the constraints already there; overwriting them would lose
    // FreezePositionY.
    EXPECT_EQ(body->constraints, FreezePositionY | FreezeRotation);
    // Set-up copies movementSpeed, so a speed meant as the walker's normal one has to be assigned
    // before the first switch-on.
    EXPECT_EQ(m->initialMovementSpeed, 2);
}

TEST_F(WaypointMoverTest, FollowingTypes) {
    // Start at the origin facing +z; the target is at +x.
    struct Case {
        FollowingType type;
        float minAngleAfterOneFrame, maxAngleAfterOneFrame;  // between forward and the way to the target
    };
    const Case cases[] = {
        {FollowingType::Simple, 89.9f, 90.1f},        // never turns
        {FollowingType::Facing, 0.0f, 0.5f},          // turns at once
        {FollowingType::SmoothFacing, 80.0f, 89.0f},  // turns by 0.02 x 3 of the way
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto* path = Path({Vector3(0, 0, 0), Vector3(20, 0, 0)});
        auto* m = Walker(path, Vector3(0, 0, 0), [&](WaypointMover* w) { w->followingType = c.type; });
        Frame(kDt);
        Frame(kDt);
        Vector3 toTarget = Vector3(20, 0, 0) - m->transform()->Position();
        // For SmoothFacing one turn takes 0.06 of 90 degrees, 5.4, and leaves 84.6, inside the
        // limits; a second would leave about 79.5, below the lower one.
        float a = Vec3::Angle(m->transform()->Forward(), toTarget);
        EXPECT_GE(a, c.minAngleAfterOneFrame);
        EXPECT_LE(a, c.maxAngleAfterOneFrame);
        // The straight way to x = 19 takes 3.8 s, so 6 s leaves room to spare.
        Run(6);
        EXPECT_EQ(m->currentWaypoint, -1) << "reaches the end";
        world->DestroyImmediate(m->gameObject());
        world->DestroyImmediate(path->gameObject());
    }
}

TEST_F(WaypointMoverTest, RollBlendsBetweenTheAnglesOfTheTwoWaypoints) {
    auto* path = Path({Vector3(0, 0, 0), Vector3(0, 0, 20)});
    path->At(0)->angle = 0;
    path->At(1)->angle = 20;
    auto* m = Walker(path);
    Frame(kDt);  // arrives at 0, heads for 1
    while (m->transform()->Position().z < 10) Frame(kDt);
    // Euler angles may be read back as 0 to 360; DeltaAngle gives the signed difference, so a
    // small negative roll would not appear as nearly 360.
    float roll = Mathf::DeltaAngle(0, m->transform()->LocalEulerAngles().z);
    // k is the share of the 20 unit leg already covered: at z = 10 it is 0.5 and the roll 10
    // degrees. A frame moves 0.1 units, so the loop stops just past the middle and the 0.5
    // tolerance below suffices.
    float k = 1 - Vec3::Distance(m->transform()->Position(), Vector3(0, 0, 20)) / 20;
    EXPECT_NEAR(roll, 20 * k, 0.05f);
    EXPECT_NEAR(roll, 10, 0.5f);
}

TEST_F(WaypointMoverTest, SwitchedOffItStopsWhereItIsAndContinuesLater) {
    auto* m = Walker(Path({Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(20, 0, 0)}));
    Run(1);
    m->SetEnabled(false);
    Vector3 stoppedAt = m->transform()->Position();
    // After 1 s the walker is near x = 5, between points, so the same index after switching on
    // again shows that the walk resumes and does not restart.
    int target = m->currentWaypoint;
    Run(1);
    EXPECT_EQ(m->transform()->Position(), stoppedAt);
    m->SetEnabled(true);
    EXPECT_EQ(m->currentWaypoint, target);
    Run(0.5);
    EXPECT_GT(m->transform()->Position().x, stoppedAt.x + 2);
}

TEST_F(WaypointMoverTest, SuspendPauseAndUnpause) {
    auto* m = Walker(Path({Vector3(0, 0, 0), Vector3(10, 0, 0)}));
    Run(0.5);
    // The unary + turns each lambda into a plain function pointer; two different closure types
    // could not share one initializer list. Unpause() has to lift both kinds of stop.
    for (auto stop : {+[](WaypointMover* w) { w->Pause(); }, +[](WaypointMover* w) { w->Suspend(true); }}) {
        stop(m);
        Vector3 at = m->transform()->Position();
        Run(0.5);
        EXPECT_EQ(m->transform()->Position(), at);
        EXPECT_FALSE(m->isMoving());
        m->Unpause();
        // Moving time adds up to 0.5 + 0.2 + 0.2 s, about 4.5 units, well short of arrival at 9,
        // so isMoving() is not affected by the end of the path.
        Run(0.2);
        EXPECT_TRUE(m->isMoving());
        EXPECT_GT(m->transform()->Position().x, at.x);
    }
}

TEST_F(WaypointMoverTest, DirectionOperations) {
    // Four points; the walker is heading for index 2 after arriving at 1.
    struct Case {
        const char* name;
        void (*op)(WaypointMover*);
        int current, previous, direction;
    };
    const Case cases[] = {
        {"ReverseDirection", [](WaypointMover* w) { w->ReverseDirection(); }, 1, 2, -1},
        {"SetDirection(-5) keeps direction", [](WaypointMover* w) { w->SetDirection(-5); }, 1, 2, 1},
        {"SetDirection(1)", [](WaypointMover* w) { w->SetDirection(1); }, 3, 2, 1},
        {"ReturnToPreviousWaypoint", [](WaypointMover* w) { w->ReturnToPreviousWaypoint(); }, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* path = Path({Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(20, 0, 0), Vector3(30, 0, 0)});
        auto* m = Walker(path, Vector3(10, 0, 0));
        m->currentWaypoint = 1;
        // The index and the point walked to are separate fields and must be set together; with the
        // index alone the walker would keep the target chosen at set-up.
        m->targetPosition = Vector3(10, 0, 0);
        Frame(kDt);
        ASSERT_EQ(m->currentWaypoint, 2);
        // 1.5 units past x = 10, far from the arrival at 19, so index 2 is still the goal when the
        // operation runs.
        Run(0.3);
        c.op(m);
        EXPECT_EQ(m->currentWaypoint, c.current);
        EXPECT_EQ(m->previousWaypoint, c.previous);
        EXPECT_EQ(m->direction, c.direction);
        // Each operation must update the target along with the index, at once and not in the next
        // frame.
        EXPECT_EQ(m->targetPosition, path->At(c.current)->transform()->Position());
        world->DestroyImmediate(m->gameObject());
        world->DestroyImmediate(path->gameObject());
    }
}

TEST_F(WaypointMoverTest, ReverseDirectionWrapsAtTheEnds) {
    auto* path = Path({Vector3(0, 0, 0), Vector3(10, 0, 0), Vector3(20, 0, 0)});
    auto* m = Walker(path, Vector3(0, 0, 0), [](WaypointMover* w) { w->loopingType = LoopingType::Cycled; });
    // The state is set by hand and no frame runs. The first call leaves direction at -1, which is
    // what makes the second one step forward.
    m->direction = 1;
    m->currentWaypoint = 0;
    m->ReverseDirection();  // 0 - 1 wraps to the last
    EXPECT_EQ(m->currentWaypoint, 2);
    m->ReverseDirection();  // 2 + 1 wraps to the first
    EXPECT_EQ(m->currentWaypoint, 0);
}

TEST_F(WaypointMoverTest, NewSpeedsFromWaypointsAndCallers) {
    auto* path = Path({Vector3(0, 0, 0), Vector3(50, 0, 0)});
    path->At(0)->newMoverSpeed = 10;
    auto* m = Walker(path);
    Frame(kDt);  // arrival at 0 sets 10 units/s
    // The waypoint's speed replaces the stored normal speed too, not just movementSpeed.
    EXPECT_EQ(m->initialMovementSpeed, 10);
    float x0 = m->transform()->Position().x;
    Run(1);
    // One frame is 0.2 units at this speed, so 0.3 allows for one frame more or less; the path is
    // long enough that its end is not reached.
    EXPECT_NEAR(m->transform()->Position().x - x0, 10, 0.3f);
    m->ChangeWaypointMoverSpeed(2);
    x0 = m->transform()->Position().x;
    Run(1);
    EXPECT_NEAR(m->transform()->Position().x - x0, 2, 0.1f);
}

TEST_F(WaypointMoverTest, WalkerSetUpBeforeItsPathCameUpStillFindsThePoints) {
    // Scene order puts the walker first: its path object is still inactive when it is set up.
    GameObject* root = Make("LatePath");
    root->SetActive(false);
    for (float x : {4.0f, 8.0f}) {
        GameObject* g = Make("WP", root);
        g->transform()->SetPosition(Vector3(x, 0, 0));
        g->AddComponent<Waypoint>();
    }
    auto* path = root->AddComponent<WaypointsHolder>();
    // The holder has not come up yet, so its list is not filled from the children by its own
    // start. From x = 7 the distances are 3 and 1, hence index 1.
    auto* m = Walker(path, Vector3(7, 0, 0), [](WaypointMover* w) { w->StartFromNearest = true; });
    EXPECT_EQ(m->currentWaypoint, 1);
    EXPECT_EQ(m->targetPosition, Vector3(8, 0, 0));
    root->SetActive(true);
    // Still 2: the holder coming up later must not add the same children again.
    EXPECT_EQ(path->Count(), 2);
}

TEST_F(WaypointMoverTest, HolderOperations) {
    auto* path = Path({Vector3(0, 0, 0), Vector3(1, 0, 0)});
    ASSERT_EQ(path->Count(), 2);
    Waypoint* made = path->CreateWaypoint(Vector3(7, 0, 1), "Extra");
    EXPECT_EQ(path->Count(), 3);
    EXPECT_EQ(made->gameObject()->Name(), "Extra");
    EXPECT_EQ(made->transform()->Parent(), path->transform());
    EXPECT_EQ(made->transform()->Position(), Vector3(7, 0, 1));
    world->DestroyImmediate(path->At(0)->gameObject());
    // Clean() drops the entry of the destroyed waypoint and closes the gap, so indices shift:
    // `made` moves from 2 to 1. An index kept from before would point elsewhere.
    path->Clean();
    ASSERT_EQ(path->Count(), 2);
    EXPECT_EQ(path->At(1), made);
    // A holder with a list set in data keeps it rather than filling from children.
    GameObject* g = Make("Listed");
    Make("Child", g)->AddComponent<Waypoint>();
    g->SetActive(false);
    auto* listed = g->AddComponent<WaypointsHolder>();
    // Added while the object is off, so the list is not empty when the holder comes up and the
    // child is left out. `made` sits under another holder: a listed waypoint need not be a child.
    listed->AddWaypoint(made);
    g->SetActive(true);
    EXPECT_EQ(listed->Count(), 1);
}

}  // namespace
}  // namespace ew::test
