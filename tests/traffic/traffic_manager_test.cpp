// The lane grid, the lane directions and the spawner's passes of a traffic road.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "traffic_fixture.h"

namespace ew::test {
namespace {

// Roads are built from a few markers, and the tests either read the lane grid straight back or
// call a spawn pass and inspect the cars it leaves. SpawnAwal fills the stretch near the player
// and SpawnTraffic serves a ring farther out; both take cars from the pools and measure from the
// player, so Pools and Player come before them. Tests that spawn in a loop recycle their cars and
// deactivate the road after each round, since leftovers would be counted by LiveCars and could
// block new spots. Two tests run frames instead, to watch the timed routine call the passes
// itself.
class TrafficRoad : public TrafficWorld {};

// Compares each axis on its own, so a failure shows which one is off. The small tolerance absorbs
// float rounding in the sideways offsets, and the checks are not fatal, so the remaining points
// are still compared.
void ExpectNear(const Vector3& a, const Vector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// A straight road running east (+x): left of the travel is +z.
TEST_F(TrafficRoad, LanePositionsForOneTwoAndFourLanes) {
    const std::vector<Vector3> markers = {{0, 0, 0}, {25, 0, 0}, {50, 0, 0}};
    struct Case {
        int ways;
        std::vector<float> z;  // lane offsets across, lane 0 first
    };
    const float L = 2;
    // Even lanes lie left of the travel and odd lanes right. With L = 2 the inner pair sits at +2
    // and -2 and the outer pair at 2.5 * 2, so +5 and -5; a single lane runs on the markers
    // themselves.
    for (const Case& c : {Case{1, {0}}, Case{2, {L, -L}}, Case{4, {L, -L, 2.5f * L, -2.5f * L}}}) {
        SCOPED_TRACE(c.ways);
        TrafficManager* tm = Road(markers, c.ways, L);
        // Three markers make five columns, because one extra column is added at each end. Marker i
        // is therefore in column i + 1, which is the shift used in the loop below.
        ASSERT_EQ(tm->columns(), 5);
        ASSERT_EQ(tm->getPointsTotal(0), 5);
        for (int lane = 0; lane < c.ways; ++lane)
            for (int i = 0; i < 3; ++i)
                ExpectNear(tm->getNextPoint(lane, i + 1),
                           markers[static_cast<size_t>(i)] + Vector3(0, 0, c.z[static_cast<size_t>(lane)]),
                           "beside its marker");
        for (int lane = 0; lane < c.ways; ++lane) {
            ExpectNear(tm->getNextPoint(lane, 0), tm->getNextPoint(lane, 1), "column 0 copies column 1");
            ExpectNear(tm->getNextPoint(lane, 4), tm->getNextPoint(lane, 3),
                       "the last column copies the last marker's");
            ExpectNear(tm->getStartPoint(lane), tm->getNextPoint(lane, 1), "the start is the first marker's");
        }
    }
}

TEST_F(TrafficRoad, EndsOfALoopTakeTheirSideFromTheWrappedNeighbours) {
    // A square loop: at the first marker an open road looks only ahead (side +z), a loop also
    // looks back to the last marker (side turned 45 degrees).
    const std::vector<Vector3> sq = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
    TrafficManager* open = Road(sq, 2, 1, false);
    TrafficManager* loop = Road(sq, 2, 1, true);
    ExpectNear(open->getNextPoint(0, 1), {0, 0, 1}, "open: left of the first leg");
    const float h = std::sqrt(0.5f);
    // The closing leg runs from (0, 0, 100) to the origin, heading -z, so its left is +x. The
    // first leg's left is +z. The unit vector halfway between them is (0.707, 0, 0.707), and lane
    // 0 lies one spacing of 1 along it.
    ExpectNear(loop->getNextPoint(0, 1), {h, 0, h}, "loop: between the last leg and the first");
    ExpectNear(open->getNextPoint(0, 4), {0, 0, 99}, "open: left of the last leg (heading -x)");
}

TEST_F(TrafficRoad, FewerThanTwoMarkersBuildNothingAndSpawnNothing) {
    Pools();
    Player({0, 0, 0});
    // The lone marker is 100 m from the player, a distance the fill accepts on a real road, so its
    // empty result comes from the missing grid and not from the range.
    TrafficManager* tm = Road({{100, 0, 0}}, 2);
    EXPECT_EQ(tm->columns(), 0);
    tm->player = player;
    tm->SpawnAwal();
    tm->SpawnTraffic();
    EXPECT_TRUE(LiveCars().empty());
}

TEST_F(TrafficRoad, LaneDirectionsFollowTheTrafficSide) {
    struct Case {
        LajurTraffic side;
        std::vector<bool> forward;  // lanes 0..3
    };
    TrafficManager* tm = Road({{0, 0, 0}, {25, 0, 0}}, 4);
    tm->gameManager = gm;
    for (const Case& c : {Case{LajurTraffic::LajurKiri, {true, false, true, false}},
                          Case{LajurTraffic::LajurKanan, {false, true, false, true}}}) {
        // One road serves both cases, so LaneForward has to look up the side when it is called; a
        // direction stored while building the road would fail the second case.
        gm->lajurTraffic = c.side;
        for (int lane = 0; lane < 4; ++lane)
            EXPECT_EQ(tm->LaneForward(lane), c.forward[static_cast<size_t>(lane)]) << "lane " << lane;
    }
}

TEST_F(TrafficRoad, SpawnedCarsDriveTheirLanesWayAndFaceIt) {
    Pools();
    Player({0, 0, 0});
    std::vector<Vector3> markers;
    // The markers run from 40 to 250 m east of the player, all within the reach of the fill.
    for (int i = 0; i < 8; ++i) markers.push_back({40.0f + i * 30.0f, 0, 0});
    for (LajurTraffic side : {LajurTraffic::LajurKiri, LajurTraffic::LajurKanan}) {
        gm->lajurTraffic = side;
        TrafficManager* tm = Road(markers, 2, 2);
        tm->player = player;
        tm->gameManager = gm;
        tm->SpawnAwal();
        auto cars = LiveCars();
        ASSERT_FALSE(cars.empty());
        for (GameObject* car : cars) {
            auto* mp = car->GetComponent<MovePath>();
            // In the second round a pooled car may already have driven for the first road, so its
            // link has to name the road that spawned it this time.
            ASSERT_EQ(mp->trafficManager.get(), tm);
            // The two lanes lie at z = +2 and -2, so the sign of z alone identifies the lane.
            const bool leftLane = car->transform()->Position().z > 0;
            EXPECT_EQ(mp->w, leftLane ? 0 : 1);
            EXPECT_EQ(mp->forward, tm->LaneForward(mp->w));
            EXPECT_NEAR(car->transform()->Forward().x, mp->forward ? 1.0f : -1.0f, 1e-4f)
                << "faces along its lane";
            EXPECT_FLOAT_EQ(car->GetComponent<CarAIController>()->moveSpeed, 26.0f);
        }
        // Keep left: eastbound on the +z side; keep right: eastbound on the -z side.
        for (GameObject* car : cars) {
            // This restates the rule from position and side alone, so an error inside LaneForward,
            // which the loop above takes as its reference, would still show up here.
            bool east = car->GetComponent<MovePath>()->forward;
            bool plusZ = car->transform()->Position().z > 0;
            EXPECT_EQ(east, side == LajurTraffic::LajurKiri ? plusZ : !plusZ);
        }
        for (GameObject* car : cars) VETRA::ObjectPoolingExtentions::Recycle(car);
        tm->gameObject()->SetActive(false);
    }
}

// One lane, markers far apart (no two spots block each other) at set distances from the player.
TEST_F(TrafficRoad, PassesUseTheirDistanceRangesExclusively) {
    Pools();
    Player({0, 0, 0});
    struct Case {
        float distance;
        bool fill, ring;
    };
    // Fill takes spots nearer than 350 m, and the ring takes those strictly between 350 and 450. A
    // spot at exactly 350 gets no car from either pass, and one at exactly 450 gets none from the
    // ring.
    const Case cases[] = {{100, true, false},    {349.9f, true, false}, {350, false, false},
                          {350.1f, false, true}, {449.9f, false, true}, {450, false, false},
                          {500, false, false}};
    for (const Case& c : cases) {
        for (bool ring : {false, true}) {
            SCOPED_TRACE(fmt::format("{} {}", c.distance, ring ? "ring" : "fill"));
            // The spot under test is the first marker (column 1); two more far away make a road.
            TrafficManager* tm = Road({{c.distance, 0, 0}, {0, 0, 2000}, {0, 0, 2500}}, 1);
            tm->player = player;
            // The pass is called directly and no frame is run, so the count belongs to this one
            // pass and not to the timed routine.
            if (ring)
                tm->SpawnTraffic();
            else
                tm->SpawnAwal();
            auto cars = LiveCars();
            EXPECT_EQ(cars.size(), (ring ? c.ring : c.fill) ? 1u : 0u);
            for (GameObject* car : cars) VETRA::ObjectPoolingExtentions::Recycle(car);
            tm->gameObject()->SetActive(false);
        }
    }
}

TEST_F(TrafficRoad, OnlyALoopRingSpawnsOnTheLastMarker) {
    Pools();
    Player({0, 0, 0});
    // Columns 1..4 at 400 m-ish, 100 m apart; the last marker is in the ring too.
    const std::vector<Vector3> m = {{400, 0, -150}, {400, 0, -50}, {400, 0, 50}, {400, 0, 150}};
    // The outer markers are 427 m from the player (400 by 150) and the inner ones 403 m (400 by
    // 50). All four lie between 350 and 450, so only the loop flag decides between three cars and
    // four.
    for (bool loop : {false, true}) {
        TrafficManager* tm = Road(m, 1, 3, loop);
        tm->player = player;
        tm->SpawnTraffic();
        auto cars = LiveCars();
        bool onLast = false;
        // Only the last marker, at z = 150, lies beyond 100; the one before it is at 50.
        for (GameObject* car : cars) onLast |= car->transform()->Position().z > 100;
        EXPECT_EQ(cars.size(), loop ? 4u : 3u) << (loop ? "loop" : "open");
        EXPECT_EQ(onLast, loop);
        // The ring's one-lane row: slow cars of "Car12" ... "Car20".
        for (GameObject* car : cars) {
            EXPECT_FLOAT_EQ(car->GetComponent<CarAIController>()->moveSpeed, 17.0f);
            // substr(3) drops the "Car" prefix, and stoi stops at the first character that is not
            // a digit, so a suffix after the number would do no harm.
            EXPECT_GE(std::stoi(std::string(car->Name().substr(3))), 12);
            VETRA::ObjectPoolingExtentions::Recycle(car);
        }
        tm->gameObject()->SetActive(false);
    }
}

TEST_F(TrafficRoad, RingRowsByLaneCount) {
    Pools();
    Player({0, 0, 0});
    struct Case {
        int ways, lane;
        bool spawns;
        float speed;
        int firstLabel, lastLabel;
    };
    // Speed and labels depend on both the number of ways and the lane: the outer lanes of a
    // four-way road are slow, like the single lane. Three ways have no row of their own and spawn
    // nothing, so the zeros in that case are never compared.
    const Case cases[] = {{1, 0, true, 17, 12, 20}, {2, 0, true, 26, 1, 15}, {2, 1, true, 26, 1, 15},
                          {4, 0, true, 26, 1, 15},  {4, 1, true, 26, 1, 15}, {4, 2, true, 17, 11, 20},
                          {4, 3, true, 17, 11, 20}, {3, 0, false, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("ways {} lane {}", c.ways, c.lane));
        std::vector<Vector3> m;
        // The road runs along +z at x = 400. With a spacing of 14 the outer lanes of four are 35
        // to each side, at x = 365 and 435. At z = 30 they are 366 and 436 m away, so every lane
        // has spots inside the ring.
        for (int i = 0; i < 12; ++i) m.push_back({400, 0, -330.0f + i * 60});
        // Lanes far enough apart that no lane's free radius reaches another's cars.
        TrafficManager* tm = Road(m, c.ways, 14);
        tm->player = player;
        tm->gameManager = gm;
        tm->SpawnTraffic();
        int inLane = 0;
        // LiveCars returns its own vector, so recycling cars inside the loop does not disturb the
        // iteration. Cars of the other lanes are recycled too, though only the lane of this case
        // is checked.
        for (GameObject* car : LiveCars()) {
            auto* mp = car->GetComponent<MovePath>();
            if (mp->w == c.lane) {
                ++inLane;
                EXPECT_FLOAT_EQ(car->GetComponent<CarAIController>()->moveSpeed, c.speed);
                int label = std::stoi(std::string(car->Name().substr(3)));
                EXPECT_GE(label, c.firstLabel);
                EXPECT_LE(label, c.lastLabel);
            }
            VETRA::ObjectPoolingExtentions::Recycle(car);
        }
        EXPECT_EQ(inLane > 0, c.spawns);
        tm->gameObject()->SetActive(false);
    }
}

TEST_F(TrafficRoad, CarsNeverSpawnInsideThePlayerOrEachOther) {
    Pools();
    // The bus stands on lane 2's line of a four-lane road; markers every 5 m, so every free
    // radius is tested against neighbours.
    Player({200, 0, 5});
    std::vector<Vector3> m;
    for (int i = 0; i < 120; ++i) m.push_back({i * 5.0f, 0, 0});
    TrafficManager* tm = Road(m, 4, 2);
    tm->player = player;
    tm->gameManager = gm;
    tm->SpawnAwal();
    auto cars = LiveCars();
    // The checks below run once per car and would pass on an empty road, so a fair number of cars
    // is required first.
    ASSERT_GT(cars.size(), 20u);
    Physics::queriesHitTriggers = true;
    for (GameObject* car : cars) {
        const Vector3 p = car->transform()->Position();
        // Nothing else of the traffic layer within a car's own footprint.
        int touching = 0;
        // The sphere is centred at the height of the car's box, and the mask selects layer 15,
        // where the fixture puts its cars. The car finds its own collider too, so only other
        // objects are counted. The bus is not on that layer and gets the distance check below.
        for (Collider* c : Physics::OverlapSphere(p + Vector3(0, 0.9f, 0), 2.0f, 1 << 15))
            touching += c->gameObject() != car;
        EXPECT_EQ(touching, 0) << "car at " << p.x << ", " << p.z;
        // The bus box is 12 long, so its ends are 6 from its centre.
        EXPECT_GT(Vec3::Distance(p, player->transform()->Position()), 8.0f) << "clear of the bus";
    }
}

TEST_F(TrafficRoad, RingSpawnsComeEveryFiveSecondsAfterTheFill) {
    Pools();
    Player({0, 0, 0});
    // The first two markers are inside the ring; the third is far outside it. Neither player nor
    // gameManager is set on the road, so the routine has to find both itself.
    TrafficManager* tm = Road({{380, 0, 0}, {420, 0, 0}, {2000, 0, 0}}, 1);
    std::vector<float> times;
    float last = -1;
    for (int i = 0; i < 60 * 16; ++i) {
        Frame();
        // An entry is added only when the stored time changes, so the many frames between two
        // passes add nothing.
        if (tm->lastRingSpawnTime() != last) times.push_back(last = tm->lastRingSpawnTime());
    }
    ASSERT_GE(times.size(), 3u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 5.0f);
    // At sixty frames a second the loop covers 16 s, which has room for four passes at most, such
    // as at 0, 5, 10 and 15 s.
    EXPECT_LE(times.size(), 4u) << "not more often than every 5 s";
    EXPECT_EQ(tm->gameManager.get(), gm) << "the routine found the controller";
}

TEST_F(TrafficRoad, WithoutAPlayerTheRoutineSpawnsNothing) {
    Pools();
    TrafficManager* tm = Road({{100, 0, 0}, {200, 0, 0}, {300, 0, 0}}, 2);
    // Six seconds is longer than the interval between ring passes, so waiting too briefly cannot
    // explain an empty road.
    Seconds(6);
    EXPECT_TRUE(LiveCars().empty());
    // The time stays negative until a ring pass has run.
    EXPECT_LT(tm->lastRingSpawnTime(), 0);
}

// column is where the follower is placed and target is the column it must head for first.
struct StartCase {
    bool loop, forward;
    int column;
    int target;
};
TEST_F(TrafficRoad, FollowerStartTargets) {
    std::vector<Vector3> m;
    for (int i = 0; i < 6; ++i) m.push_back({i * 25.0f, 0, 0});  // n = 6
    TrafficManager* tm = Road(m, 1);
    auto* car = Make("Car");
    auto* mp = car->AddComponent<MovePath>();
    mp->trafficManager = tm;
    // Going forward the target is the next column, 3 to 4. Going backward it is the column itself,
    // 3 to 3. A loop wraps at both ends: forward from 6 gives 1, and backward from 0 gives 6.
    const StartCase cases[] = {
        {false, true, 3, 4}, {false, false, 3, 3}, {false, false, 1, 1}, {false, true, 5, 6},
        {true, true, 3, 4},  {true, false, 3, 3},  {true, true, 0, 1},   {true, false, 0, 6},
        {true, true, 6, 1},  {true, false, 6, 6},
    };
    for (const StartCase& c : cases) {
        // The loop flag is an argument here and the road itself is built open. One MovePath serves
        // all cases, so each call has to overwrite what the previous one set.
        mp->InitStartPosition(0, c.column, c.loop, c.forward);
        SCOPED_TRACE(fmt::format("{} {} {}", c.loop ? "loop" : "open", c.forward ? "fwd" : "back", c.column));
        EXPECT_EQ(mp->targetPointsTotal, 6);
        EXPECT_EQ(mp->targetPoint, c.target);
        ExpectNear(mp->finishPos, tm->getNextPoint(0, c.target), "finishPos is the target column's");
    }
}

}  // namespace
}  // namespace ew::test
