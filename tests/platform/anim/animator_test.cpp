// Animators: named states, passing on to a next state, cross-fades with a start time, float
// blends, disabled animators holding their pose, and the JSON assets they come from.
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/anim/animation_system.h"
#include "platform/anim/register_anim.h"
#include "support/test_world.h"

namespace ew {
namespace {

// Arm.x runs 0 → 10 over "walk"; "sit" lifts the arm to y 5 for half a second, then "idle";
// "steer" turns Arm/Hand by -90° … 90° about z as Steer goes 0 … 1.
const char* kController = R"({
  "parameters": { "Steer": 0.5 },
  "defaultState": "idle",
  "states": [
    { "name": "idle", "clip": { "length": 1, "loop": true, "curves": [
        { "path": "Arm", "property": "position", "keys": [[0, 0, 0, 0]] } ] } },
    { "name": "walk", "clip": { "length": 1, "loop": true, "curves": [
        { "path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 10, 0, 0]] } ] } },
    { "name": "sit", "next": "idle", "clip": { "length": 0.5, "curves": [
        { "path": "Arm", "property": "position", "keys": [[0, 0, 5, 0]] } ] } },
    { "name": "sitFade", "next": "walk", "nextDuration": 0.4, "clip": { "length": 0.5, "curves": [
        { "path": "Arm", "property": "position", "keys": [[0, 0, 5, 0]] } ] } },
    { "name": "once", "clip": { "length": 1, "curves": [
        { "path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 10, 0, 0]] } ] } },
    { "name": "steps", "clip": { "length": 1, "loop": true, "curves": [
        { "path": "Arm", "property": "position", "interpolation": "stepped",
          "keys": [[0, 1, 0, 0], [0.5, 2, 0, 0]] } ] } },
    { "name": "steer", "blend": { "parameter": "Steer", "motions": [
        { "threshold": 1, "clip": { "length": 1, "loop": true, "curves": [
            { "path": "Arm/Hand", "property": "rotation", "keys": [[0, 0, 0, 90]] } ] } },
        { "threshold": 0, "clip": { "length": 1, "loop": true, "curves": [
            { "path": "Arm/Hand", "property": "rotation", "keys": [[0, 0, 0, -90]] } ] } } ] } },
    { "name": "open", "clip": { "length": 1, "curves": [
        { "path": "", "property": "rotation", "keys": [[0, 0, 0, 0], [1, 0, 120, 0]] },
        { "path": "Arm", "property": "active", "keys": [[0, 1], [0.5, 0]] } ] } }
  ] })";

// Fixture with a Person, an Arm below it and a Hand below that, animated by one Animator on the
// root. A test selects a state, lets time pass with Run and reads the pose back from the
// transforms. Root, arm, hand and animator point at the rig the helpers look at, so a second rig
// changes what ArmX and HandZ report.
class Anim : public test::TestWorld {
public:
    std::unique_ptr<AnimationSystem> anims = std::make_unique<AnimationSystem>(*world);
    // Owned by the fixture while animators only get the raw pointer, so it has to stay alive as
    // long as they are stepped.
    std::unique_ptr<AnimatorController> controller = AnimatorController::Parse(kController, "test");
    GameObject *root = nullptr, *arm = nullptr, *hand = nullptr;
    Animator* animator = nullptr;
    // Walk moves the arm 10 units a second, so one step is 0.1 units. The usual tolerance of 0.15
    // therefore forgives a result that is one step early or late.
    static constexpr double kDt = 1.0 / 100;

    void SetUp() override {
        ASSERT_NE(controller, nullptr);
        // Parsing reports bad data through the log and may still return a controller, so an empty
        // log is what shows that the whole text was understood. The front line is read only when
        // the check fails, when there is one.
        ASSERT_TRUE(log.Lines().empty()) << log.Lines().front().text;
        animator = Rig();
    }
    // Members are destroyed in reverse order of declaration, which would free the controller
    // before the system. Resetting here makes the system go first.
    void TearDown() override { anims.reset(); }
    // Builds a new rig and points root, arm and hand at it; an earlier rig stays in the world. The
    // new animator is returned, not stored, so the caller decides whether it replaces the member.
    Animator* Rig() {
        root = Make("Person");
        arm = Make("Arm", root);
        hand = Make("Hand", arm);
        auto* a = root->AddComponent<Animator>();
        a->controller = controller.get();
        return a;
    }
    void Run(double seconds) { Seconds(seconds, kDt); }
    float ArmX() const { return arm->transform()->LocalPosition().x; }
    float HandZ() const { return hand->transform()->LocalEulerAngles().z; }
    // Name of the state on layer 0, or an empty string if there is none. During a fade this is
    // still the state being left.
    std::string Current() const {
        auto i = animator->GetCurrentAnimatorStateInfo(0);
        return i.name ? *i.name : "";
    }
};

TEST_F(Anim, StartsInTheDefaultStateAndWalksItsCurve) {
    // The default state is current before any time has passed.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("idle"));
    animator->Play("walk");
    Run(0.3);
    EXPECT_NEAR(ArmX(), 3.0f, 0.15f);
    auto info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("walk"));
    EXPECT_FALSE(info.IsName("idle"));
    EXPECT_NEAR(info.normalizedTime, 0.3f, 0.02f);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    Run(1.0);
    // Time runs on through the loop, 0.3 + 1.0 = 1.3 passes, while the pose uses only the fraction
    // 0.3 and so is back at x 3.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.3f, 0.02f)
        << "whole part counts passes";
    EXPECT_NEAR(ArmX(), 3.0f, 0.15f) << "looped";
}

TEST_F(Anim, SitPassesToIdleByItself) {
    animator->Play("sit");
    Run(0.3);
    EXPECT_EQ(Current(), "sit");
    EXPECT_NEAR(arm->transform()->LocalPosition().y, 5.0f, 1e-4);
    Run(0.3);
    // Sit lasts 0.5 s, so after 0.6 s idle has already taken over without a fade. The 0.1 s beyond
    // the end is spent in idle, which is 1 s long and so stands at 0.1.
    EXPECT_EQ(Current(), "idle");
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 0.02f)
        << "the time left over carries on";
    EXPECT_NEAR(arm->transform()->LocalPosition().y, 0.0f, 1e-4);
}

TEST_F(Anim, NextStateWithAFadeReportsTheSourceUntilTheFadeEnds) {
    animator->Play("sitFade");
    // The fade length is a share of the source clip: 0.4 of 0.5 s is 0.2 s, so it runs from 0.5 s
    // to 0.7 s.
    Run(0.6);  // sit ended at 0.5 s; the 0.2 s fade is half done
    EXPECT_EQ(Current(), "sitFade");
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("walk"));
    float y = arm->transform()->LocalPosition().y;
    // Half way between sit at y 5 and walk at y 0 is about 2.5. The wide band only has to rule out
    // either pose on its own.
    EXPECT_GT(y, 1.0f);
    EXPECT_LT(y, 4.0f);
    Run(0.2);
    EXPECT_EQ(Current(), "walk");
    EXPECT_NEAR(arm->transform()->LocalPosition().y, 0.0f, 1e-4);
}

TEST_F(Anim, CrossFadeWithNormalizedTimeStartsMidClip) {
    animator->CrossFade("walk", 0.2f, 0, 0.5f);
    // The fade is in place as soon as CrossFade returns, before any step.
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(Current(), "idle");
    EXPECT_NEAR(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-6);
    Run(0.1);  // half way: half of walk at 0.6 (x 6) over idle (x 0)
    EXPECT_NEAR(ArmX(), 3.0f, 0.2f);
    Run(0.15);
    EXPECT_EQ(Current(), "walk");
    // Walk began at 0.5 and its clock ran during the fade as well, so 0.25 s later it is at 0.75
    // and the arm at x 7.5.
    EXPECT_NEAR(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.75f, 0.02f);
    EXPECT_NEAR(ArmX(), 7.5f, 0.2f);
}

TEST_F(Anim, CrossFadeAndPlayKeepAStateThatIsAlreadyPlaying) {
    animator->Play("walk");
    Run(0.4);
    animator->Play("walk");  // every frame, as walkers do: no restart
    animator->CrossFade("walk", 0.1f);
    // Fading to the state already playing is ignored, so walk goes on from 0.4 and reaches x 5
    // after another 0.1 s.
    EXPECT_FALSE(animator->IsInTransition(0));
    Run(0.1);
    EXPECT_NEAR(ArmX(), 5.0f, 0.15f);
    animator->Play("walk", 0, 0.0f);  // an explicit time restarts
    Run(0.1);
    EXPECT_NEAR(ArmX(), 1.0f, 0.15f);
    // Idle is now the target and walk the source. With a walk of 1 s the fade takes 0.5 s, so it
    // is still running after 0.25 s and over after 0.55 s.
    animator->CrossFade("idle", 0.5f);
    animator->CrossFade("idle", 0.5f);  // already fading there: carries on
    Run(0.25);
    EXPECT_TRUE(animator->IsInTransition(0));
    Run(0.3);
    EXPECT_EQ(Current(), "idle");
}

TEST_F(Anim, DisabledAnimatorHoldsItsPoseAndCarriesOnWhenEnabled) {
    animator->Play("walk");
    Run(0.3);
    // About x 3; the exact value is kept because a disabled animator must not move the arm by even
    // one step.
    const float held = ArmX();
    animator->SetEnabled(false);
    Run(0.5);
    EXPECT_FLOAT_EQ(ArmX(), held);
    arm->transform()->SetLocalPosition({-1, 0, 0});  // nothing writes it back while disabled
    Run(0.1);
    EXPECT_FLOAT_EQ(ArmX(), -1.0f);
    animator->SetEnabled(true);
    Run(0.1);
    // Walk resumes at 0.3 and reaches 0.4, one unit further. Had its clock run during the 0.6 s
    // pause it would be at the end of the loop, and the -1 set by hand is overwritten.
    EXPECT_NEAR(ArmX(), held + 1.0f, 0.15f) << "no jump back to the start";
}

TEST_F(Anim, SteppedAndLinearKeysAndNonLoopingEnd) {
    struct Case {
        const char* state;
        double seconds;
        float x;
    } cases[] = {
        {"steps", 0.25, 1.0f},  // holds the first key
        {"steps", 0.75, 2.0f},  // jumps at 0.5
        {"walk", 0.5, 5.0f},   {"once", 0.5, 5.0f},
        {"once", 2.0, 10.0f},  // no next state: holds the last pose
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.state << " at " << c.seconds);
        // The explicit start time forces a restart. Without it the second "once" case would carry
        // on from the first, since Play leaves a state that is already playing alone.
        animator->Play(c.state, 0, 0.0f);
        Run(c.seconds);
        EXPECT_NEAR(ArmX(), c.x, 0.12f);
    }
    EXPECT_EQ(Current(), "once");
    // The clock of a clip that does not loop keeps counting after its end, to about 2 here,
    // although the pose stays at the last key.
    EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.9f);
}

TEST_F(Anim, SteerBlendsTwoPosesByItsParameter) {
    struct Case {
        float steer;
        // The roll is -90 + 180 * steer, so 0.75 gives 45. Values outside 0 to 1 use the nearest
        // end: -3 gives -90, written as 270, and 7 gives 90. The controller lists the higher
        // threshold first, so the blend cannot depend on ascending order in the file.
        float z;  // hand roll, degrees in 0 … 360
    } cases[] = {{0.5f, 0}, {0.0f, 270}, {1.0f, 90}, {0.75f, 45}, {-3.0f, 270}, {7.0f, 90}};
    animator->Play("steer");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Steer " << c.steer);
        animator->SetFloat("Steer", c.steer);
        // The parameter keeps the value as set, even -3 or 7; only the blend limits it.
        EXPECT_FLOAT_EQ(animator->GetFloat("Steer"), c.steer);
        Run(0.02);
        float z = HandZ();
        // Adding 360 before the remainder brings a negative angle into the range used by the
        // table, -90 becoming 270.
        EXPECT_NEAR(std::fmod(z + 360.0f, 360.0f), c.z, 0.5f);
    }
    animator->SetFloat("Speed", 1);
    animator->SetFloat("Speed", 2);
    EXPECT_EQ(log.Count("parameter 'Speed' does not exist"), 1) << "warned once, not every frame";
}

TEST_F(Anim, OwnRotationAndActiveFlagCurves) {
    // When the arm is switched off at 0.5 s this animator goes with it, in the middle of the
    // system's pass over its animators, which must survive the list changing.
    auto* inner = arm->AddComponent<Animator>();  // switched off by the outer animator mid-pass
    inner->controller = controller.get();
    animator->Play("open");
    Run(0.25);
    EXPECT_TRUE(arm->activeSelf());
    Run(0.5);
    EXPECT_FALSE(arm->activeSelf());
    // Only the outer animator still counts, as the inner one sits on an inactive object.
    EXPECT_EQ(anims->animatorCount(), 1u);
    // At 0.75 s the root has turned three quarters of 120 degrees.
    EXPECT_NEAR(root->transform()->LocalEulerAngles().y, 90.0f, 2.0f);
    Run(1.0);
    EXPECT_NEAR(root->transform()->LocalEulerAngles().y, 120.0f, 0.5f)
        << "rotations past 90° interpolate by angle";
}

TEST_F(Anim, UnknownStatesAndMissingTargetsAreReportedOnce) {
    animator->Play("fly");
    animator->Play("fly");
    animator->CrossFade("fly", 0.1f);
    EXPECT_EQ(log.Count("state 'fly' could not be found"), 2);  // one for Play, one for CrossFade
    // An unknown name leaves the current state as it was.
    EXPECT_EQ(Current(), "idle");
    // Detached before steer is played, so both of its clips look for Arm/Hand below the root and
    // find nothing.
    hand->transform()->SetParent(nullptr);  // the blend's target is gone
    animator->Rebind();
    animator->Play("steer");
    Run(0.1);
    EXPECT_EQ(log.Count("animates 'Arm/Hand', which is not below it"), 2);  // both blend clips, once each
    Run(0.1);
    // Another ten steps add no message; the report belongs to the clip and its target, not to the
    // frame.
    EXPECT_EQ(log.Count("animates 'Arm/Hand', which is not below it"), 2);
    auto* bare = Make("Bare")->AddComponent<Animator>();
    bare->Play("walk");
    EXPECT_FALSE(bare->GetCurrentAnimatorStateInfo(0).IsName("walk"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "with no controller"));
}

TEST(AnimatorControllerFile, DamagedDataIsReportedAndTheRestKept) {
    struct Case {
        const char* name;
        const char* json;
        // False where the file as a whole is unusable and Parse returns null; true where only a
        // part is dropped and the controller still loads.
        bool loads;
        const char* logged;
    } cases[] = {
        {"not JSON", "{ states: ", false, "not valid JSON"},
        {"no states", R"({ "parameters": {} })", false, "no \"states\" list"},
        {"layers not a list", R"({ "layers": 3 })", false, "\"layers\" is not a list"},
        {"bad property", R"({ "states": [ { "name": "a", "clip": { "curves": [
            { "path": "", "property": "colour", "keys": [[0, 1, 1, 1]] } ] } } ] })",
         true, "unknown property 'colour'"},
        {"short key", R"({ "states": [ { "name": "a", "clip": { "curves": [
            { "path": "", "property": "position", "keys": [[0, 1]] } ] } } ] })",
         true, "\"keys\" must be a list"},
        {"unknown next", R"({ "states": [ { "name": "a", "next": "b" } ] })", true,
         "'b', which does not exist"},
        {"missing clip file", R"({ "states": [ { "name": "a", "clip": "nowhere.anim" } ] })", true,
         "clip 'nowhere.anim' is missing"},
        {"unknown blend parameter",
         R"({ "states": [ { "name": "a", "blend": { "parameter": "X", "motions": [] } } ] })", true,
         "blends by 'X'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so a message from an earlier one cannot satisfy the
        // checks below.
        LogCapture log;
        auto ctrl = AnimatorController::Parse(c.json, "people.controller");
        EXPECT_EQ(ctrl != nullptr, c.loads);
        EXPECT_TRUE(log.Contains(c.logged)) << (log.Lines().empty() ? "" : log.Lines().front().text);
        // The name passed to Parse must appear in the log, so that a message can be traced to its
        // file.
        EXPECT_TRUE(log.Contains("people.controller"));
        if (ctrl) {
            // Each loadable case has one state, and it must remain even when its clip, next state
            // or blend is rejected. States listed at the top level of the JSON end up in layer 0.
            EXPECT_EQ(ctrl->layers.at(0).states.size(), 1u) << "the state itself is kept";
        }
    }
}

TEST_F(Anim, WrittenControllerReadsBackTheSame) {
    auto copy = AnimatorController::FromJson(controller->ToJson(), "copy");
    ASSERT_NE(copy, nullptr);
    auto* other = Rig();
    other->controller = copy.get();
    GameObject* otherArm = arm;
    arm = root->transform()->Find("Arm")->gameObject();
    for (const char* state : {"walk", "steps", "sitFade"}) {
        animator->Play(state, 0, 0.1f);
        other->Play(state, 0, 0.1f);
        Run(0.37);
        EXPECT_EQ(otherArm->transform()->LocalPosition(), arm->transform()->LocalPosition()) << state;
    }
    // Comparing the JSON of both catches anything that is written but not read back, including
    // states that are not played here.
    EXPECT_EQ(copy->ToJson(), controller->ToJson());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(Anim, AssetLoadersAndRegistration) {
    RegisterAnimTypes();
    // Registering a second time must be harmless.
    RegisterAnimTypes();
    animator = Rig();  // made after registration, so it knows its registered type
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() /
                   ("eightway-anim-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::create_directories(dir / "anims");
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything loads it. The clip names no length on purpose, for the check of the default below.
    std::ofstream(dir / "anims" / "wave.anim") << R"({ "loop": true, "curves": [
        { "path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [2, 4, 0, 0]] } ] })";
    std::ofstream(dir / "person.controller")
        << R"({ "states": [ { "name": "wave", "clip": "anims/wave.anim" } ] })";
    Assets::SetRoot(dir.string());
    auto* ctrl = Assets::Load<AnimatorController>("person.controller");
    ASSERT_NE(ctrl, nullptr);
    EXPECT_EQ(ctrl->path, "person.controller");
    auto* clip = Assets::Load<AnimationClip>("anims/wave.anim");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length, 2.0f) << "length defaults to the last key";
    // The controller and the direct load must yield the same object, not two copies of the clip.
    EXPECT_EQ(ctrl->clips.at(0).get(), clip) << "shared with the clip asset";

    const TypeInfo* t = TypeRegistry::Find("Animator");
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->FindField("controller"), nullptr);
    animator->controller = ctrl;
    // Calls Play by its registered name with a string argument, leaving out the layer and the
    // start time.
    EXPECT_TRUE(TypeRegistry::Call(animator, "Play", std::string("wave")));
    Run(1.0);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("wave"));
    // One second into a clip of two seconds that moves the arm from 0 to 4 gives x 2.
    EXPECT_NEAR(ArmX(), 2.0f, 0.1f);
    Assets::Clear();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ew
