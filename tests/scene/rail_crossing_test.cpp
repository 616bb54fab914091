// The rail crossing: a train running forth and back closes the barriers ahead of itself and
// opens them behind, in both directions, with the bell and the traffic stop while closed.
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "scene/ka_manager.h"
#include "scene/waypoint_mover.h"
#include "support/game_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

constexpr const char* kBarrier = R"({ "defaultState": "KAopen", "states": [
    { "name": "KAopen", "clip": { "length": 2, "curves": [ { "path": "", "property": "rotation", "keys": [[0, 0, 0, 85]] } ] } },
    { "name": "KAclose", "clip": { "length": 2, "curves": [ { "path": "", "property": "rotation", "keys": [[0, 0, 0, 85], [2, 0, 0, 0]] } ] } } ] })";

class Crossing : public test::TestWorld {
public:
    std::unique_ptr<AnimatorController> barrier = AnimatorController::Parse(kBarrier, "barrier");
    std::vector<float> bellSamples = std::vector<float>(4410, 0.2f);
    std::unique_ptr<AudioClip> bell = AudioClip::Create("bell", bellSamples, 1, 44100);
    GameObject *crossing = nullptr, *palang1 = nullptr, *palang2 = nullptr, *sensor = nullptr,
               *train = nullptr;
    KAManager* ka = nullptr;
    WaypointMover* mover = nullptr;

    GameObject* Zone(const char* tag, float x) {
        auto* z = Make(tag, crossing);
        z->SetTag(tag);
        z->transform()->SetLocalPosition({x, 0, 0});
        auto* box = z->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 4, 4};
        return z;
    }
    GameObject* Barrier(const char* name) {
        auto* b = Make(name, crossing);
        b->AddComponent<Animator>()->controller = barrier.get();
        return b;
    }

    void SetUp() override {
        test::InstallHeadlessGame(*world, "");
        // The track runs along x; the road crosses it at x = 0.
        crossing = Make("Rail Crossing");
        Zone("KAclose", -60);
        palang1 = Barrier("Palang1");
        auto* src = palang1->AddComponent<AudioSource>();
        src->clip = bell.get();
        src->loop = true;
        palang2 = Barrier("Palang2");
        sensor = Make("Sensor", crossing);
        sensor->SetActive(false);
        Zone("KAopen", 60);
        auto* track = Make("Track");
        auto* holder = track->AddComponent<WaypointsHolder>();
        holder->CreateWaypoint({-200, 0, 0}, "West");
        holder->CreateWaypoint({200, 0, 0}, "East");
        train = Make("Train");
        train->transform()->SetPosition({-200, 0, 0});
        auto* body = train->AddComponent<Rigidbody>();
        body->isKinematic = true;
        auto* volume = train->AddComponent<BoxCollider>();
        volume->isTrigger = true;
        volume->size = {30, 4, 3};  // 30 m long along x
        ka = train->AddComponent<KAManager>();
        mover = train->AddComponent<WaypointMover>();
        mover->waypointsHolder = holder;
        mover->loopingType = LoopingType::PingPong;
        mover->movementSpeed = 20;
        Frame();
    }
    bool Closed() const { return sensor->activeSelf(); }
    std::string State(GameObject* b) {
        auto info = b->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0);
        return info.name ? *info.name : "";
    }
};

TEST_F(Crossing, TheTrainClosesAheadOfItselfAndOpensBehindInBothDirections) {
    auto* bellSource = palang1->GetComponent<AudioSource>();
    // Sample the crossing every frame over one run east and back west.
    struct Leg {
        int dir;
        float closedFrom = 1e9f, openedAt = 1e9f;  // the train's x where it closed, where it opened
        bool closedOverRoad = true;                // closed whenever any of the train was on the road
    } east{+1}, west{-1};
    bool wasClosed = false;
    for (int i = 0; i < 60 * 60; ++i) {
        Frame();
        const float x = train->transform()->Position().x;
        Leg& leg = mover->direction > 0 ? east : west;
        const bool closed = Closed();
        if (closed && !wasClosed) {
            leg.closedFrom = x;
            EXPECT_EQ(State(palang1), "KAclose");
            EXPECT_EQ(State(palang2), "KAclose");
            EXPECT_TRUE(bellSource->isPlaying());
        }
        if (!closed && wasClosed) {
            leg.openedAt = x;
            EXPECT_EQ(State(palang1), "KAopen");
            EXPECT_EQ(State(palang2), "KAopen");
            EXPECT_FALSE(bellSource->isPlaying());
        }
        if (std::abs(x) < 15 + 4 && !closed) leg.closedOverRoad = false;
        wasClosed = closed;
        if (mover->direction < 0 && x < -150) break;
    }
    // East: closes as the front (x + 15) reaches the closing zone at -60, opens as it reaches
    // the opening zone at +60, when the tail is well past the road.
    EXPECT_NEAR(east.closedFrom, -60 - 2 - 15, 1.5f);
    EXPECT_NEAR(east.openedAt, 60 - 2 - 15, 1.5f);
    EXPECT_TRUE(east.closedOverRoad);
    // West: the opening zone closes it, the closing zone opens it behind.
    EXPECT_NEAR(west.closedFrom, 60 + 2 + 15, 1.5f);
    EXPECT_NEAR(west.openedAt, -60 + 2 + 15, 1.5f);
    EXPECT_TRUE(west.closedOverRoad);
    EXPECT_FALSE(Closed());
    EXPECT_EQ(ka->Parent.get(), crossing);
}

TEST_F(Crossing, LeavingAZoneSetsTheDirection) {
    mover->SetEnabled(false);
    struct Step {
        float x;
        bool maju;
        bool closed;
    } steps[] = {
        {-60, true, true},                         // in the closing zone, going forward: closed
        {0, true, true},                           // left it: forward
        {60, true, false},                         // the opening zone opens
        {150, false, false},                       // left it: backward
        {60, false, true},                         // backward, the opening zone closes
        {0, false, true},    {-60, false, false},  // and the closing zone opens
        {-150, true, false},                       // left it: forward again
    };
    for (const Step& s : steps) {
        train->transform()->SetPosition({s.x, 0, 0});
        Frames(3);
        EXPECT_EQ(ka->Maju, s.maju) << "at " << s.x;
        EXPECT_EQ(Closed(), s.closed) << "at " << s.x;
    }
}

}  // namespace
}  // namespace ew
