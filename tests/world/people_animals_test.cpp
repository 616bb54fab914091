// Idle animals and people pick only their own states at random intervals and out of step;
// walkers, riders and grazers play the state their path follower's motion calls for; a seated
// pedestrian stays seated until its animation is back at idle.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/anim/register_anim.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "scene/register_waypoints.h"
#include "scene/waypoint.h"
#include "scene/waypoint_mover.h"
#include "scene/waypoints_holder.h"
#include "support/test_world.h"
#include "world/bicycle_run.h"
#include "world/character_walk.h"
#include "world/idle_animator.h"
#include "world/register_world.h"
#include "world/sapi_walk.h"
#include "world/scenery_random.h"

namespace ew {
namespace {

// Every state moves Body a little over one second; "sit" lasts one second and passes to
// "idle1"; "outside" is in the controller but in no animal's list.
const char* kStates = R"({ "defaultState": "idle1", "states": [
  { "name": "idle1", "clip": { "length": 1, "loop": true, "curves": [ { "path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]] } ] } },
  { "name": "idle2", "clip": { "length": 1, "loop": true, "curves": [ { "path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 2, 0, 0]] } ] } },
  { "name": "eat", "clip": { "length": 1, "loop": true, "curves": [ { "path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 3, 0, 0]] } ] } },
  { "name": "walk", "clip": { "length": 1, "loop": true, "curves": [ { "path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 4, 0, 0]] } ] } },
  { "name": "run", "clip": { "length": 0.5, "loop": true, "curves": [ { "path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [0.5, 4, 0, 0]] } ] } },
  { "name": "Take 001", "clip": { "length": 1, "loop": true, "curves": [ { "path": "Body", "property": "position", "keys": [[0, 0, 0, 0], [1, 5, 0, 0]] } ] } },
  { "name": "sit", "next": "idle1", "clip": { "length": 1, "curves": [ { "path": "Body", "property": "position", "keys": [[0, 0, -1, 0]] } ] } },
  { "name": "outside", "clip": { "length": 1, "loop": true, "curves": [ { "path": "Body", "property": "position", "keys": [[0, 9, 9, 9]] } ] } }
] })";

// Gives each test an animation system, one shared controller with the states above, and helpers
// that build creatures and the paths they follow.
class Life : public test::TestWorld {
public:
    // Held by pointer so that TearDown can end it explicitly, before the base fixture is
    // destroyed.
    std::unique_ptr<AnimationSystem> anims = std::make_unique<AnimationSystem>(*world);
    std::unique_ptr<AnimatorController> controller = AnimatorController::Parse(kStates, "test");

    void SetUp() override {
        RegisterAnimTypes();
        RegisterWaypointTypes();
        RegisterWorldTypes();
        // The controller is parsed in a member initialiser, which cannot fail a test, so a mistake
        // in the states is caught here.
        ASSERT_NE(controller, nullptr);
        // A fixed seed makes the random picks and starting points the same on every run.
        SceneryRandom::Seed(11);
    }
    void TearDown() override { anims.reset(); }

    // An object with the animator one level down, as the model's root stand-in carries it.
    GameObject* Creature(const std::string& name) {
        // The clips move a path named "Body", which is looked up from the animator's object. Body
        // therefore has to be a child of Model, where the animator sits, and not of the creature's
        // root.
        GameObject* g = Make(name);
        GameObject* model = Make("Model", g);
        Make("Body", model);
        model->AddComponent<Animator>()->controller = controller.get();
        return g;
    }
    static std::string State(GameObject* g) {
        // Reads layer 0. During a fade the target state is returned, so a test sees a change as
        // soon as it starts and not when the fade is over.
        auto i = g->GetComponentInChildren<Animator>()->GetCurrentAnimatorStateInfo(0);
        auto n = g->GetComponentInChildren<Animator>()->GetNextAnimatorStateInfo(0);
        if (n.name) return *n.name;  // during a fade, the state faded into
        return i.name ? *i.name : "";
    }
    // A straight path along +z; waypoint 1 holds the walker for `delay` seconds.
    WaypointMover* Walker(GameObject* g, float delay, LoopingType loop = LoopingType::Cycled) {
        // Three points at z = 0, 4 and 8. At 2 m/s each leg takes about 2 seconds, a little less
        // because a point counts as reached from 0.3 m away.
        GameObject* path = Make("Path");
        for (int i = 0; i < 3; ++i) {
            GameObject* w = Make("WP" + std::to_string(i), path);
            w->transform()->SetPosition({0, 0, 4.0f * static_cast<float>(i)});
            auto* wp = w->AddComponent<Waypoint>();
            // The delay goes to the middle point alone, so the walker sets off from the first one
            // without waiting.
            if (i == 1) wp->delay = delay;
        }
        auto* holder = path->AddComponent<WaypointsHolder>();
        auto* m = g->AddComponent<WaypointMover>();
        m->waypointsHolder = holder;
        m->loopingType = loop;
        m->movementSpeed = 2;
        m->waypointActivationDistance = 0.3f;
        return m;
    }
};

TEST_F(Life, IdleAnimatorsPickOnlyTheirOwnNamesEveryThreeToFiveSecondsOutOfStep) {
    GameObject* a = Creature("Cow A");
    GameObject* b = Creature("Cow B");
    auto* ca = a->AddComponent<CattleController>();
    auto* cb = b->AddComponent<GoatController>();
    // Three of the controller's eight states. Any other name that turns up in the test was not
    // taken from this list.
    ca->animNames = cb->animNames = {"idle1", "idle2", "eat"};
    Frame(0.02);
    // Right after the start the animator is fading into its first pick, so the position in the
    // cycle is read from the next state, not the current one.
    const float ta = a->GetComponentInChildren<Animator>()->GetNextAnimatorStateInfo(0).normalizedTime;
    const float tb = b->GetComponentInChildren<Animator>()->GetNextAnimatorStateInfo(0).normalizedTime;
    EXPECT_GT(std::abs(ta - tb), 0.01f) << "each starts at a random point of its cycle";
    std::set<std::string> picked;
    std::string last = ca->current();
    double lastChange = 0, t = 0;
    int picks = 0;
    float prevTimer = ca->timer;
    // 3000 frames of 0.02 s make 60 seconds. With picks at most 5 seconds apart, that gives the 12
    // or so picks asked for below.
    for (int i = 0; i < 60 * 50; ++i) {
        Frame(0.02);
        t += 0.02;
        if (ca->timer > prevTimer) {  // a new pick resets the timer upwards
            // The lower bound allows for rounding alone. The upper one also allows for a pick
            // having to wait for the next frame.
            EXPECT_GE(t - lastChange, 3.0 - 1e-3);
            EXPECT_LE(t - lastChange, 5.0 + 0.05);
            lastChange = t;
            ++picks;
        }
        prevTimer = ca->timer;
        picked.insert(ca->current());
        picked.insert(cb->current());
        EXPECT_NE(State(a), "outside");
    }
    EXPECT_GE(picks, 12);
    // Exact equality checks both sides: every listed name came up in the minute, and no other name
    // did.
    EXPECT_EQ(picked, (std::set<std::string>{"idle1", "idle2", "eat"}));
}

TEST_F(Life, IdleAnimatorWithoutNamesSaysSoOnceAndStandsStill) {
    GameObject* a = Creature("Hen");
    a->AddComponent<ChickenController>();
    // Twelve seconds is longer than two of the longest pauses between picks, so a message repeated
    // at every pick would be counted more than once.
    Seconds(12, 0.05);
    EXPECT_EQ(log.Count("no animation names"), 1);
}

TEST_F(Life, PathWalkersPlayTheirMovingAndRestingStatesByTheirFollower) {
    struct C {
        const char* kind;
        const char* moving;
        const char* resting;
    };
    // Each kind has its own pair of states, but all three read moving or resting from the same
    // sort of path follower.
    for (C c : {C{"CharacterWalk", "walk", "idle1"}, C{"SapiWalk", "walk", "eat"},
                C{"BicycleRun", "Take 001", "idle1"}}) {
        GameObject* g = Creature(c.kind);
        Walker(g, 3);
        if (std::string(c.kind) == "CharacterWalk")
            g->AddComponent<CharacterWalk>();
        else if (std::string(c.kind) == "SapiWalk")
            g->AddComponent<SapiWalk>();
        else
            g->AddComponent<BicycleRun>();
        // After 1 second at 2 m/s the walker is about halfway along the first 4 m leg.
        Seconds(1.0, 0.02);
        EXPECT_EQ(State(g), c.moving) << c.kind << " on the way";
        Seconds(2.0, 0.02);  // at waypoint 1 (4 m at 2 m/s), waiting 3 s
        EXPECT_FALSE(g->GetComponent<WaypointMover>()->isMoving());
        EXPECT_EQ(State(g), c.resting) << c.kind << " waiting at a waypoint";
        // This brings the total to 5.5 seconds. The walker arrived at about 2 and waited 3, so it
        // has been moving again for around half a second.
        Seconds(2.5, 0.02);
        EXPECT_EQ(State(g), c.moving) << c.kind << " sets off again";
        // Switched off before the next kind is built with a path of its own.
        g->SetActive(false);
    }
}

TEST_F(Life, ASeatedPedestrianStaysSeatedUntilItsAnimationIsBackAtIdle) {
    GameObject* g = Creature("Pedestrian");
    // With no delay the follower keeps moving, so the walk state is called for all the time and
    // the sit has to hold against it.
    WaypointMover* m = Walker(g, 0);
    auto* w = g->AddComponent<CharacterWalk>();
    Seconds(0.5, 0.02);
    ASSERT_EQ(State(g), "walk");
    w->Sit();
    for (int i = 0; i < 45; ++i) {  // 0.9 s of the one-second sit, the follower moving on
        Frame(0.02);
        ASSERT_TRUE(m->isMoving());
        ASSERT_EQ(State(g), "sit") << "frame " << i;
        ASSERT_TRUE(w->inSpecialAction);
    }
    // 0.9 + 0.2 = 1.1 seconds, just past the end of the one-second sit, which then passes on to
    // "idle1".
    Seconds(0.2, 0.02);
    EXPECT_FALSE(w->inSpecialAction) << "the sit passed to idle1 by itself";
    // One more frame is allowed for the walker to go from idle back to the state its motion calls
    // for.
    Frame(0.02);
    EXPECT_EQ(State(g), "walk");
}

TEST_F(Life, AWaypointCanSendAWalkerAway) {
    GameObject* g = Creature("Pedestrian");
    // Run once, so the path ends at the last waypoint and does not start over.
    Walker(g, 0, LoopingType::Once);
    // The name is unique because this test builds one path. WP2 is at z = 8, about 4 seconds away
    // at 2 m/s, so the 6 seconds below leave time for the call to take effect.
    GameObject::Find("WP2")->GetComponent<Waypoint>()->callFunction = "Hilang";
    g->AddComponent<CharacterWalk>();
    Seconds(6, 0.02);
    EXPECT_FALSE(g->activeSelf());
}

}  // namespace
}  // namespace ew
