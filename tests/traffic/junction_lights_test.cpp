// Junction light cycles and the choice of junction set by the traffic side.
#include <gtest/gtest.h>

#include "traffic/perempatan.h"
#include "traffic/pertigaan.h"
#include "traffic/traffic_light_manager.h"
#include "traffic_fixture.h"

namespace ew::test {
namespace {

// Checks junction light timing in two ways: through the static GreenAt tables, and through lamp
// objects switched by a running junction component. Lamps builds red and green pairs and remembers
// the latest set, the tests wire them to a junction, and Green reduces their active states to one
// number to compare after frames have run. The last test puts two junctions under a
// TrafficLightManager and checks which one the traffic side leaves running.
class JunctionLights : public TrafficWorld {
public:
    std::vector<GameObject*> red, green;
    GameObject* Lamps(int n, GameObject* parent) {
        // Only the latest set is kept, so a test with two junctions must wire the first before it
        // calls this again.
        red.clear(), green.clear();
        for (int i = 0; i < n; ++i) {
            red.push_back(Make("Merah", parent));
            green.push_back(Make("Hijau", parent));
        }
        return parent;
    }
    // 1-based green approach from the lamps, 0 for all red, -1 for a mixed state.
    int Green() const {
        int g = 0;
        for (size_t i = 0; i < red.size(); ++i) {
            // A pair with both lamps on or both off is a mixed state, as is a second green found
            // below.
            if (red[i]->activeSelf() == green[i]->activeSelf()) return -1;
            if (green[i]->activeSelf()) {
                if (g) return -1;
                g = static_cast<int>(i) + 1;
            }
        }
        return g;
    }
};

TEST_F(JunctionLights, FourWayCycleTable) {
    struct Case {
        float t;
        int green;
    };
    // Each approach takes 13 s, 10 green and then 3 all red, so approach n turns green at 13 * (n
    // - 1): 0, 13, 26 and 39. Values sit on both sides of the changes because each boundary
    // belongs to the new state.
    const Case cases[] = {{0, 1},  {9.99f, 1}, {10, 0},    {10.5f, 0}, {12.99f, 0}, {13, 2}, {22.99f, 2},
                          {23, 0}, {26, 3},    {35.9f, 3}, {36, 0},    {38.99f, 0}, {39, 4}, {48.99f, 4}};
    for (const Case& c : cases) EXPECT_EQ(Perempatan::GreenAt(c.t), c.green) << c.t;
}

TEST_F(JunctionLights, ThreeWayCycleTable) {
    struct Case {
        float t;
        int green;
    };
    const Case cases[] = {{0, 1},      {9.99f, 1}, {10, 0}, {12.99f, 0}, {13, 2},
                          {22.99f, 2}, {23, 0},    {26, 3}, {35.99f, 3}};
    for (const Case& c : cases) EXPECT_EQ(Pertigaan::GreenAt(c.t), c.green) << c.t;
}

TEST_F(JunctionLights, FourWayLampsFollowTheTimerAndTheResetFrameKeepsApproachFour) {
    GameObject* j = Lamps(4, Make("Junction"));
    auto* p = j->AddComponent<Perempatan>();
    p->Merah1 = red[0], p->Merah2 = red[1], p->Merah3 = red[2], p->Merah4 = red[3];
    p->Hijau1 = green[0], p->Hijau2 = green[1], p->Hijau3 = green[2], p->Hijau4 = green[3];
    Frame(0.5);
    EXPECT_EQ(Green(), 1);
    Seconds(10.0, 0.25);  // 10.5 (a frame advances at most a third of a second)
    EXPECT_EQ(Green(), 0) << "all red";
    p->timer = 12.9f;
    Frame(0.2);  // 13.1
    EXPECT_EQ(Green(), 2);
    p->timer = 48.99f - 0.01f;
    Frame(0.01);  // 48.99
    EXPECT_EQ(Green(), 4);
    // The frame that passes 49 s only resets the timer. The lamps still show approach 4 although
    // the timer reads 0, and approach 1 appears a frame later.
    Frame(0.02);  // 49.01: reset, lamps unchanged
    EXPECT_FLOAT_EQ(p->timer, 0);
    EXPECT_EQ(Green(), 4);
    Frame(0.02);
    EXPECT_EQ(Green(), 1);
}

TEST_F(JunctionLights, ThreeWayResetsAfterThirtySixSeconds) {
    GameObject* j = Lamps(3, Make("Junction"));
    auto* p = j->AddComponent<Pertigaan>();
    p->Merah1 = red[0], p->Merah2 = red[1], p->Merah3 = red[2];
    p->Hijau1 = green[0], p->Hijau2 = green[1], p->Hijau3 = green[2];
    // 1750 frames of 0.02 s make 35 s, inside approach 3's green from 26 to 36.
    for (int i = 0; i < 35 * 50; ++i) Frame(0.02);
    EXPECT_EQ(Green(), 3);
    // Another 1.2 s carries the timer past 36, so after the reset it holds only a fraction of a
    // second.
    for (int i = 0; i < 60; ++i) Frame(0.02);  // past 36
    EXPECT_LT(p->timer, 1.5f);
    EXPECT_EQ(Green(), 1);
}

TEST_F(JunctionLights, AJunctionStartsItsCycleWhenItBecomesActive) {
    GameObject* j = Lamps(4, Make("Junction"));
    auto* p = j->AddComponent<Perempatan>();
    p->Merah1 = red[0], p->Merah2 = red[1], p->Merah3 = red[2], p->Merah4 = red[3];
    p->Hijau1 = green[0], p->Hijau2 = green[1], p->Hijau3 = green[2], p->Hijau4 = green[3];
    Seconds(15);
    EXPECT_EQ(Green(), 2);
    j->SetActive(false);
    // Approach 2 is green from 13 to 23 s, so a timer that paused at 15 or ran on to 20 would
    // still show 2. Only a restart from 0 shows 1.
    Seconds(5);
    j->SetActive(true);
    Frame();
    EXPECT_EQ(Green(), 1);
    EXPECT_LT(p->timer, 0.1f);
}

TEST_F(JunctionLights, TheTrafficSideChoosesTheLiveSet) {
    for (LajurTraffic side : {LajurTraffic::LajurKiri, LajurTraffic::LajurKanan}) {
        gm->lajurTraffic = side;
        auto* root = Make("Junctions");
        auto* kiri = Make("PerempatanKiri", root);
        auto* kanan = Make("PerempatanKanan", root);
        Lamps(4, kiri);
        auto* pk = kiri->AddComponent<Perempatan>();
        // Has to happen before the next Lamps call replaces red and green. One wired approach is
        // enough, since this test reads timers and not lamps.
        pk->Merah1 = red[0], pk->Hijau1 = green[0];
        Lamps(4, kanan);
        auto* pr = kanan->AddComponent<Perempatan>();
        pr->Merah1 = red[0], pr->Hijau1 = green[0];
        auto* m = root->AddComponent<TrafficLightManager>();
        m->PerempatanKiri = kiri;
        m->PerempatanKanan = kanan;
        const float kiriBefore = pk->timer, kananBefore = pr->timer;
        Seconds(2);
        const bool right = side == LajurTraffic::LajurKanan;
        // The test never assigns gameManager, so the manager must have found it by itself.
        EXPECT_EQ(m->gameManager.get(), gm);
        EXPECT_EQ(kiri->activeSelf(), !right);
        EXPECT_EQ(kanan->activeSelf(), right);
        // Only the live set's cycle runs.
        EXPECT_EQ(pk->timer > kiriBefore + 1, !right);
        EXPECT_EQ(pr->timer > kananBefore + 1, right);
        // Stops this round's manager and junctions before the next side is tried.
        root->SetActive(false);
    }
}

}  // namespace
}  // namespace ew::test
