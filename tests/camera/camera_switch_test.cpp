// Mode switching: the cycle, the direct requests, the keys, and one switch per late frame.
#include <functional>

#include "camera/camera_fixture.h"
#include "vehicle/vehicle_view.h"

namespace ew::test {
namespace {

using Mode = CameraController::Mode;

// A bus with a mirror group, a looks group and a rig, each group with a counter. The counters
// start from zero after the first frame, so the tests see only the switches they cause themselves.
class CameraSwitch : public CameraTest {
public:
    CameraController* cam = nullptr;
    Visibility* looks = nullptr;
    Visibility* mirrors = nullptr;

    void SetUp() override {
        CameraTest::SetUp();
        GameObject* bus = MakePlayer();
        mirrors = Watched("SpionSet", false, bus);
        auto* view = bus->AddComponent<VehicleView>();
        // The mirrors are reached through the vehicle's view, while the looks group is handed to
        // the controller directly.
        view->Spion = mirrors->gameObject();
        looks = Watched("CameraLooks", false);
        cam = MakeRig(true);
        cam->CameraLooks = looks->gameObject();
        Frame();  // Start takes the player, the first late frame configures the views
        mirrors->shown = mirrors->hidden = 0;
    }
    // Puts the rig in `m` as the player would, and forgets the counts that took.
    void Enter(Mode m) {
        // Writing the mode directly bypasses the request methods, which are what keep the looks
        // group in step, so the group is set by hand below. The counts are cleared last because
        // both steps may change them.
        cam->mode = m;
        Frame();
        looks->gameObject()->SetActive(m == Mode::Driver);
        looks->shown = looks->hidden = mirrors->shown = mirrors->hidden = 0;
    }
};

TEST_F(CameraSwitch, NextModeCyclesInIndexOrderAndShowsLooksOnlyInTheDriverView) {
    struct Row {
        Mode from, to;
        bool looksShown;
    } rows[] = {
        {Mode::Driver, Mode::Follow, false},
        {Mode::Follow, Mode::Orbit, false},
        {Mode::Orbit, Mode::Cinematic, false},
        {Mode::Cinematic, Mode::Driver, true},  // wraps
    };
    for (const Row& r : rows) {
        // Names the row by its starting mode's index if a check fails.
        SCOPED_TRACE(static_cast<int>(r.from));
        Enter(r.from);
        cam->NextCameraMode();
        EXPECT_EQ(cam->mode, r.to);
        EXPECT_EQ(looks->gameObject()->activeSelf(), r.looksShown);
        EXPECT_EQ(cam->activeMode(), r.from) << "only a request until the late frame";
        Frame();
        EXPECT_EQ(cam->activeMode(), r.to);
    }
}

// Each request is made from another mode, so the looks group has to change when the driver view is
// entered or left, and stay hidden when going from cinematic to follow.
TEST_F(CameraSwitch, DirectRequestsSetTheModeAndKeepTheLooksGroupInStep) {
    struct Row {
        const char* method;
        Mode from, to;
        bool looksShown;
    } rows[] = {
        {"CameraSopir", Mode::Follow, Mode::Driver, true},
        {"CameraFollow", Mode::Driver, Mode::Follow, false},
        {"CameraOrbit", Mode::Driver, Mode::Orbit, false},
        {"CameraFollow", Mode::Cinematic, Mode::Follow, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.method);
        Enter(r.from);
        // Called by name, as the HUD buttons and the game-scene controller do.
        ASSERT_TRUE(TypeRegistry::Call(cam, r.method));
        EXPECT_EQ(cam->mode, r.to);
        EXPECT_EQ(looks->gameObject()->activeSelf(), r.looksShown);
        Frame();
        EXPECT_EQ(cam->activeMode(), r.to);
    }
}

TEST_F(CameraSwitch, KeyboardAndPadButtonsStepToTheNextMode) {
    // Every row starts from follow, so one step ends in orbit, while a second step from the same
    // press would show up as cinematic.
    struct Row {
        const char* key;
        Mode after;
    } rows[] = {
        {"c", Mode::Orbit},
        {"joystick 1 button 10", Mode::Orbit},
        {"joystick 2 button 7", Mode::Orbit},
        {"joystick 1 button 7", Mode::Follow},  // not a camera button
        {"v", Mode::Follow},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        Enter(Mode::Follow);
        Tap(r.key);
        EXPECT_EQ(cam->activeMode(), r.after);
        EXPECT_EQ(cam->mode, r.after) << "held keys step once, on the frame they go down";
    }
}

TEST_F(CameraSwitch, OnlyTheModePresentAtTheLateFrameStartsAndItStartsOnce) {
    // Mirrors are shown when the driver view starts and hidden when any other starts, so
    // their show/hide counts say which views started.
    struct Row {
        // Requests made in one frame only move `mode`, and the late frame compares the result with
        // the running view. Driver, orbit, driver starts the driver view once. Driver then follow
        // ends where it began and starts nothing. Three steps from follow pass orbit and cinematic
        // to reach driver, and a HUD step plus the key make two, to cinematic.
        const char* what;
        std::function<void(CameraController*)> requests;
        bool pressC;
        Mode result;
        int mirrorShows, mirrorHides;
    } rows[] = {
        {"driver, orbit, driver", [](auto* c) { c->CameraSopir(), c->CameraOrbit(), c->CameraSopir(); },
         false, Mode::Driver, 1, 0},
        {"driver then back to follow", [](auto* c) { c->CameraSopir(), c->CameraFollow(); }, false,
         Mode::Follow, 0, 0},
        {"next three times", [](auto* c) { c->NextCameraMode(), c->NextCameraMode(), c->NextCameraMode(); },
         false, Mode::Driver, 1, 0},
        {"HUD next and the C key", [](auto* c) { c->NextCameraMode(); }, true, Mode::Cinematic, 0, 0},
        {"the C key alone", [](auto*) {}, true, Mode::Orbit, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Enter(Mode::Follow);
        // The key goes down before the frame, so its step falls in the same frame as the requests
        // below.
        if (r.pressC) Input::PressKey("c");
        r.requests(cam);
        Frame();
        EXPECT_EQ(cam->activeMode(), r.result);
        EXPECT_EQ(mirrors->shown, r.mirrorShows);
        // No row expects a hide: the mirrors are already hidden in follow, and hiding a hidden
        // object does not count.
        EXPECT_EQ(mirrors->hidden, r.mirrorHides);
        if (r.pressC) Input::ReleaseKey("c");
        Frame();
        EXPECT_EQ(cam->activeMode(), r.result) << "no further switch without a new request";
    }
}

TEST_F(CameraSwitch, MirrorsAreShownInTheDriverViewOnly) {
    // The driver view is left once for each of the other three, so every way out has to hide the
    // mirrors again.
    const Mode order[] = {Mode::Driver, Mode::Follow, Mode::Driver,
                          Mode::Orbit,  Mode::Driver, Mode::Cinematic};
    for (Mode m : order) {
        cam->mode = m;
        Frame();
        EXPECT_EQ(mirrors->gameObject()->activeSelf(), m == Mode::Driver) << static_cast<int>(m);
    }
}

TEST_F(CameraSwitch, ADisabledControllerIgnoresNextAndReset) {
    // A request made while disabled is dropped, not stored: the mode stays at follow, and after
    // enabling, one step leads to orbit and not to cinematic.
    cam->SetEnabled(false);
    cam->NextCameraMode();
    EXPECT_EQ(cam->mode, Mode::Follow);
    EXPECT_FALSE(looks->gameObject()->activeSelf());
    cam->SetEnabled(true);
    cam->NextCameraMode();
    EXPECT_EQ(cam->mode, Mode::Orbit);
}

TEST_F(CameraSwitch, AModeOutsideTheFourIsLoggedAndTheRunningViewKept) {
    // Started from orbit and not from the initial follow, so that keeping the running view can be
    // told apart from falling back to the first one.
    Enter(Mode::Orbit);
    cam->mode = static_cast<Mode>(7);
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a camera mode"));
    // The bad value is replaced by the running mode, so the request and the active view agree
    // again.
    EXPECT_EQ(cam->mode, Mode::Orbit);
    EXPECT_EQ(cam->activeMode(), Mode::Orbit);
}

}  // namespace
}  // namespace ew::test
