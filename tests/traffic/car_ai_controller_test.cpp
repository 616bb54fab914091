// The traffic driver: its speed command, steering, look-ahead, path updates and the reasons it
// gives a car back; with real physics, stopping behind a red light and a stopped car.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/time.h"
#include "traffic_fixture.h"

namespace ew::test {
namespace {

class TrafficDriver : public TrafficWorld {
public:
    TrafficManager* road = nullptr;

    // A one-lane road east along x from 0 to 600 m, markers every 25 m.
    void SetUpRoad(bool loop = false, bool driving = true) {
        if (!registry) Pools(driving);
        std::vector<Vector3> m;
        for (int i = 0; i <= 24; ++i) m.push_back({i * 25.0f, 0.1f, 0});
        road = Road(m, 1, 3, loop);
        // The grid is built; the road's own spawner stays off so only the test's cars drive.
        road->SetEnabled(false);
    }
    void TearDownRoad() {
        if (road) road->gameObject()->SetActive(false);
        road = nullptr;
    }
    // A car from the pool at a column, fitted like the spawner does it.
    CarAIController* Car(int column, bool forward, float speed = 26, const std::string& label = "Car1") {
        const Vector3 at = road->getNextPoint(0, column);
        Vector3 dir = forward ? Vec3::right : Vec3::left;
        GameObject* car = VETRA::RecyclerManager::Spawn(label, at, Quat::LookRotation(dir));
        auto* mp = car->AddComponent<MovePath>();
        auto* ai = car->AddComponent<CarAIController>();
        ai->moveSpeed = speed;
        mp->trafficManager = road;
        mp->InitStartPosition(0, column, road->loopPath, forward);
        return ai;
    }
    // By the car's object: a parked car's driver is gone.
    static bool Parked(GameObject* car) { return !car->activeSelf(); }
};

TEST_F(TrafficDriver, SpeedCommandEasesUpAndStopsOnlyBelowPointTwo) {
    SetUpRoad();
    Player({100, 0, 30});
    CarAIController* ai = Car(2, true);
    Frame();
    struct Case {
        bool stop;
        float from, expected;
        const char* what;
    };
    const Case cases[] = {
        {false, 0, 26 * 0.02f, "moves towards 26 by a fiftieth"},
        {true, 10, 10 * (1 - 0.04f), "falls by twice the step's share"},
        {true, 0.21f, 0.21f * 0.96f, "0.2016 is not below 0.2 yet"},
        {true, 0.205f, 0, "0.1968 drops to exactly 0"},
        {true, 0, 0, "stays at 0"},
    };
    for (const Case& c : cases) {
        ai->tempStop = c.stop;
        ai->curMoveSpeed = c.from;
        ai->Drive();
        EXPECT_FLOAT_EQ(ai->curMoveSpeed, c.expected) << c.what;
    }
}

TEST_F(TrafficDriver, SharpBendKeepsTheCarAtSixtyPercentOfItsClassSpeed) {
    SetUpRoad();
    Player({100, 0, 30});
    for (float speed : {26.0f, 17.0f}) {
        CarAIController* ai = Car(2, true, speed);
        Frame();
        ASSERT_FLOAT_EQ(ai->START_SPEED(), speed);
        // A lane point 30 degrees off to the left, near the car.
        auto* mp = ai->GetComponent<MovePath>();
        const Vector3 p = ai->transform()->Position();
        mp->finishPos = p + Vector3(5, 0, 0);
        mp->nextFinishPos = p + Vector3(20, 0, 20 * std::tan(30 * Mathf::Deg2Rad));
        ai->UpdatePath();
        EXPECT_TRUE(ai->moveBrake);
        ai->FixedUpdate();
        EXPECT_NEAR(ai->moveSpeed, speed * 0.6f, 1e-4f);
        mp->nextFinishPos = p + Vector3(30, 0, 0);  // straight again: the brake stays
        ai->FixedUpdate();
        EXPECT_NEAR(ai->moveSpeed, speed * 0.6f, 1e-4f);
        VETRA::ObjectPoolingExtentions::Recycle(ai->gameObject());
        Frame();
    }
}

TEST_F(TrafficDriver, SteeringTurnsTheFrontWheelsTowardsTheTargetAtMostTwentyDegrees) {
    SetUpRoad();
    Player({100, 0, 30});
    CarAIController* ai = Car(2, true);
    Frame();
    struct Case {
        Vector3 offset;  // target from the car, the car faces +x
        float steer;
    };
    const float t10 = std::tan(10 * Mathf::Deg2Rad);
    const Case cases[] = {{{10, 0, 0}, 0},   {{10, 0, -10 * t10}, 10}, {{10, 0, 10 * t10}, -10},
                          {{0, 0, -10}, 20}, {{0, 0, 10}, -20},        {{-10, 0, -1}, 20}};
    auto* mp = ai->GetComponent<MovePath>();
    for (const Case& c : cases) {
        mp->finishPos = ai->transform()->Position() + c.offset;
        ai->Drive();
        for (const auto& w : ai->wheelSet->wheels) {
            const bool front = w->transform()->LocalPosition().z > 0;
            EXPECT_NEAR(w->steerAngle, front ? c.steer : 0.0f, 0.05f) << c.offset.z;
        }
    }
}

TEST_F(TrafficDriver, LookAheadStopsForRedLightsAndSlowerOrNearVehicles) {
    SetUpRoad();
    Player({0, 0, 300});
    CarAIController* ai = Car(2, true);
    Frame();
    auto* body = ai->GetComponent<Rigidbody>();
    struct Case {
        const char* tag;
        float gap;     // m from the ray origin to the obstacle's near face
        float theirs;  // m/s
        float ours;
        bool stop;
    };
    const Case cases[] = {
        {nullptr, 0, 0, 10, false},    {"LampuMerah", 12, 0, 10, true}, {"Car", 4, 20, 10, true},
        {"Car", 10, 20, 10, false},    {"Car", 10, 5, 10, true},        {"Player", 10, 5, 10, true},
        {"Player", 10, 15, 10, false}, {"Untagged", 8, 0, 10, false},   {"Car", 14, 0, 10, true},
        {"Car", 16, 0, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} at {}", c.tag ? c.tag : "nothing", c.gap));
        GameObject* obstacle = nullptr;
        ai->Update();  // the ray origin for this pose
        if (c.tag) {
            obstacle = Make("Obstacle");
            obstacle->SetTag(c.tag);
            auto* rb = obstacle->AddComponent<Rigidbody>();
            obstacle->AddComponent<BoxCollider>()->size = {6, 3, 1};
            obstacle->transform()->SetPosition(ai->fwdVector + Vector3(c.gap + 0.5f, 0, 0));
            obstacle->transform()->SetRotation(Quat::Euler(0, 90, 0));
            rb->SetVelocity({c.theirs, 0, 0});
        }
        body->SetVelocity({c.ours, 0, 0});
        ai->tempStop = !c.stop;
        ai->LookAhead();
        EXPECT_EQ(ai->TEMP_STOP(), c.stop);
        if (obstacle) Object::DestroyImmediate(obstacle);
    }
}

TEST_F(TrafficDriver, BackwardCarAtTheFirstColumnOfAnOpenRoadGoesBackAtItsSecondUpdate) {
    SetUpRoad();
    Player({100, 0, 30});
    CarAIController* ai = Car(1, false);
    GameObject* aiObj = ai->gameObject();
    auto* mp = ai->GetComponent<MovePath>();
    EXPECT_EQ(mp->targetPoint, 1);
    ai->UpdatePath();
    EXPECT_EQ(mp->targetPoint, 0);
    EXPECT_EQ(mp->finishPos, road->getNextPoint(0, 0));
    EXPECT_FALSE(Parked(aiObj));
    ai->UpdatePath();
    EXPECT_TRUE(Parked(aiObj));
    EXPECT_EQ(CarAIController::lastReason(), CarAIController::Reason::RoadEnd);
}

TEST_F(TrafficDriver, PathUpdatesAdvanceAndWrapOnALoop) {
    struct Case {
        bool loop, forward;
        int column;
        int target;  // after one update at the car's own target
        bool parked;
    };
    // n = 25 markers: the last marker's column is 25.
    const Case cases[] = {{false, true, 10, 12, false}, {false, false, 10, 9, false},
                          {true, true, 24, 0, false},   {false, true, 24, 25, true},
                          {true, false, 1, 0, false},   {false, false, 1, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("{} {} {}", c.loop, c.forward, c.column));
        TearDownRoad();
        SetUpRoad(c.loop);
        if (!player) Player({100, 0, 30});
        CarAIController* ai = Car(c.column, c.forward);
        GameObject* aiObj = ai->gameObject();
        auto* mp = ai->GetComponent<MovePath>();
        // Put the car on its first target, then update.
        ai->transform()->SetPosition(mp->finishPos);
        ai->UpdatePath();
        EXPECT_EQ(mp->targetPoint, c.target);
        EXPECT_EQ(Parked(aiObj), c.parked);
        if (c.loop && c.forward && c.column == 24) {
            EXPECT_EQ(mp->finishPos, road->getStartPoint(0));
        }
    }
}

TEST_F(TrafficDriver, GivesTheCarBackWhenFarOverturnedOrStuck) {
    SetUpRoad(false, false);  // cars without wheels count as overturned
    Player({100, 0, 30});
    CarAIController* noWheels = Car(3, true, 26, "Car2");
    GameObject* noWheelsObj = noWheels->gameObject();
    Seconds(0.9);
    EXPECT_FALSE(Parked(noWheelsObj)) << "not before a second";
    Seconds(0.3);
    EXPECT_TRUE(Parked(noWheelsObj));
    EXPECT_EQ(CarAIController::lastReason(), CarAIController::Reason::Overturned);

    CarAIController* far = Car(24, true, 26, "Car3");

    GameObject* farObj = far->gameObject();  // 575 m out, 477 m from the player
    Frame();
    EXPECT_TRUE(Parked(farObj));
    EXPECT_EQ(CarAIController::lastReason(), CarAIController::Reason::Far);
}

TEST_F(TrafficDriver, StandingWithATargetBehindIsGivenBackButWaitingFacingItIsNot) {
    SetUpRoad();
    Player({100, 0, 30});
    CarAIController* waiting = Car(2, true, 26, "Car4");
    GameObject* waitingObj = waiting->gameObject();
    Seconds(0.5, 0.02);
    // Hold it as a red light would, for much longer than four seconds.
    auto* light = Make("Red");
    light->SetTag("LampuMerah");
    light->SetLayer(14);
    light->transform()->SetPosition(waiting->transform()->Position() + Vector3(8, 1, 0));
    auto* box = light->AddComponent<BoxCollider>();
    box->size = {1, 2, 4};
    box->isTrigger = true;
    Seconds(12, 0.02);
    EXPECT_FALSE(Parked(waitingObj));
    EXPECT_EQ(waiting->curMoveSpeed, 0);

    // It has stood for more than 4 s already: the moment its target is more than 35 degrees off
    // (45 here), it goes back.
    waiting->GetComponent<MovePath>()->finishPos = waiting->transform()->Position() + Vector3(30, 0, 30);
    Frame(0.02);
    EXPECT_TRUE(Parked(waitingObj));
    EXPECT_EQ(CarAIController::lastReason(), CarAIController::Reason::Standing);
}

// Real physics: a car drives its lane, stops before a red light, goes on when it is hidden,
// stops behind a stopped car and goes on when that one drives off.
TEST_F(TrafficDriver, StopsBehindARedLightAndAStoppedCarAndDrivesOnWhenTheyClear) {
    SetUpRoad();
    Player({150, 0, 40});
    CarAIController* ai = Car(1, true);
    GameObject* aiObj = ai->gameObject();
    auto* light = Make("Stop Line");
    light->SetTag("LampuMerah");
    light->SetLayer(14);
    light->transform()->SetPosition({120, 1, 0});
    auto* box = light->AddComponent<BoxCollider>();
    box->size = {1, 2, 3.5f};
    box->isTrigger = true;
    Seconds(20, 0.02);
    const Vector3 held = ai->transform()->Position();
    EXPECT_LT(held.x, 120.0f - 2.2f) << "stopped before the line";
    EXPECT_GT(held.x, 120.0f - 18.0f) << "but came up to it";
    EXPECT_LT(Vec3::Magnitude(ai->rigbody->velocity()), 0.3f);
    EXPECT_FALSE(Parked(aiObj));
    EXPECT_TRUE(ai->rigbody->IsSleeping()) << "asleep while it waits, costing no physics work";
    light->SetActive(false);
    Seconds(4, 0.02);
    EXPECT_GT(ai->transform()->Position().x, 125.0f) << "drove on when it turned green";
    EXPECT_GT(Vec3::Magnitude(ai->rigbody->velocity()), 5.0f);

    // A car standing in the lane ahead.
    CarAIController* ahead = Car(12, true, 26, "Car5");
    ahead->moveSpeed = 0;
    Seconds(14, 0.02);
    const float gap = ahead->transform()->Position().x - ai->transform()->Position().x;
    EXPECT_LT(Vec3::Magnitude(ai->rigbody->velocity()), 0.3f);
    EXPECT_GT(gap, 4.4f) << "no crash";
    EXPECT_LT(gap, 4.4f + 16.0f) << "queued close behind";
    ahead->moveSpeed = 26;
    Seconds(5, 0.02);
    EXPECT_GT(ai->transform()->Position().x - held.x, 160.0f) << "followed when it left";
    EXPECT_FALSE(Parked(aiObj));
}

}  // namespace
}  // namespace ew::test
