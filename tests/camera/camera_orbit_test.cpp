// The orbit view's controls: one-finger swing, two-finger (or mouse-wheel) pinch, and the
// pitch and distance limits. No physics here: the view goes straight out to its distance.
#include "camera/camera_fixture.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/ui_system.h"

namespace ew::test {
namespace {

using Mode = CameraController::Mode;

class OrbitView : public CameraTest {
public:
    GameObject* bus = nullptr;
    CameraController* cam = nullptr;
    void SetUp() override {
        CameraTest::SetUp();
        bus = MakePlayer({10, 2, -5});
        cam = MakeRig(true, bus);
        cam->CameraOrbit();
        Frame();
    }
    void Restart(float pitch, float distance) {
        CameraMouseOrbit& o = cam->Orbit;
        o.rotationXAxis = pitch;
        o.rotationYAxis = 0;
        o.velocityX = o.velocityY = 0;
        o.distance = o.m_orbitDistance = distance;
    }
    // One finger dragged by `step` pixels every frame.
    void Drag(Vector2 step, int frames, Vector2 at = {640, 360}) {
        Input::TouchDown(0, at);
        Frame();
        for (int i = 0; i < frames; ++i) {
            at += step;
            Input::TouchMove(0, at);
            Frame();
        }
        Input::TouchUp(0, at);
        Frames(120);  // let the swing run out
    }
};

TEST_F(OrbitView, StartsWithinThePitchLimitsWhateverTheRigFacedBefore) {
    // The rig faced straight ahead (pitch 0) when the views were set up.
    EXPECT_NEAR(Pitch(cam->transform()), CameraMouseOrbit::kPitchMin, 1e-3f);
}

TEST_F(OrbitView, PitchNeverLeavesTwoToEightyDegrees) {
    struct Row {
        const char* what;
        Vector2 step;  // pixels per frame, y up
        int frames;
        float lo, hi;  // where the pitch must end
    } rows[] = {
        {"long drag up lowers the view to the floor", {0, 25}, 60, 2, 2},
        {"long drag down raises it to the ceiling", {0, -25}, 60, 80, 80},
        {"a flick far past the top", {0, -400}, 5, 80, 80},
        {"short drag down stays between", {0, -1}, 10, 30.5f, 79},
        {"sideways drag leaves the pitch", {30, 0}, 20, 30, 30},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Restart(30, 10);
        Drag(r.step, r.frames);
        const float pitch = Pitch(cam->transform());
        EXPECT_GE(pitch, r.lo - 1e-3f);
        EXPECT_LE(pitch, r.hi + 1e-3f);
        EXPECT_GE(cam->Orbit.rotationXAxis, 2.0f);
        EXPECT_LE(cam->Orbit.rotationXAxis, 80.0f);
    }
}

TEST_F(OrbitView, ASidewaysDragSwingsTheViewAndThenSpinsDown) {
    Restart(30, 10);
    Drag({20, 0}, 10);
    const float yaw = cam->Orbit.rotationYAxis;
    EXPECT_GT(yaw, 5) << "dragging right turns the view clockwise";
    EXPECT_NEAR(cam->Orbit.velocityX, 0, 1e-3f);
    Frames(30);
    EXPECT_NEAR(cam->Orbit.rotationYAxis, yaw, 0.01f);
}

TEST_F(OrbitView, AFingerOnAHudControlDoesNotSwingTheView) {
    // The HUD, with its event system coming up after the camera rig.
    RegisterUiTypes();
    UiSystem::Install(*world);
    GameObject* hud = Make("HUD");
    hud->AddComponent<RectTransform>();
    hud->AddComponent<Canvas>();
    GameObject* pedal = Make("Pedal", hud);
    auto* rt = pedal->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->sizeDelta = {300, 300};
    pedal->AddComponent<Image>();
    Make("EventSystem")->AddComponent<EventSystem>();
    struct Row {
        const char* what;
        Vector2 start;
        bool swings;
    } rows[] = {
        {"on the pedal", {60, 60}, false},
        {"on the open road", {640, 360}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Restart(30, 10);
        Drag({20, 0}, 10, r.start);
        EXPECT_EQ(std::abs(cam->Orbit.rotationYAxis) > 5, r.swings) << cam->Orbit.rotationYAxis;
    }
}

TEST_F(OrbitView, APinchOfAnySizeEndsBetweenThreeAndFiftyMetres) {
    struct Row {
        const char* what;
        float wheel;       // notches per frame, or 0 for two real fingers
        float fingerStep;  // pixels each finger moves toward the other per frame
        float lo, hi;
    } rows[] = {
        {"wheel up zooms in", 1, 0, 3, 3.1f},
        {"wheel down zooms out", -1, 0, 49.9f, 50},
        {"ten notches at once", 10, 0, 3, 3.1f},
        {"fingers pinched together move out", 0, 0.25f, 49.9f, 50},
        {"fingers spread move in", 0, -0.5f, 3, 3.1f},
        {"a one-pixel pinch still stays within", 0, 0.01f, 10.001f, 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Restart(30, 10);
        Vector2 a{500, 300}, b{700, 300};
        if (r.wheel == 0) {
            Input::TouchDown(0, a), Input::TouchDown(1, b);
            Frame();
        }
        for (int i = 0; i < 300; ++i) {
            if (r.wheel != 0) {
                Input::Scroll({0, r.wheel});
            } else {
                a.x += r.fingerStep, b.x -= r.fingerStep;
                Input::TouchMove(0, a), Input::TouchMove(1, b);
            }
            Frame();
            ASSERT_GE(cam->Orbit.distance, 3.0f);
            ASSERT_LE(cam->Orbit.distance, 50.0f);
        }
        if (r.wheel == 0) Input::TouchUp(0, a), Input::TouchUp(1, b);
        Frames(200);
        EXPECT_GE(cam->Orbit.distance, r.lo);
        EXPECT_LE(cam->Orbit.distance, r.hi);
        // The view eases to the pinched distance; with nothing in the way it sits right there.
        const Vector3 pivot = bus->transform()->Position() + bus->transform()->Up() * kOrbitPivotHeight;
        EXPECT_NEAR(Vec3::Distance(cam->transform()->Position(), pivot), cam->Orbit.distance, 0.01f);
    }
}

TEST_F(OrbitView, TheRigLooksAtTheVehicleFromBehindAlongItsRotation) {
    Restart(45, 10);
    cam->Orbit.rotationYAxis = 90;
    Frames(200);
    const Vector3 back = Quat::Euler(45, 90, 0) * Vec3::back;
    const Vector3 pivot = bus->transform()->Position() + bus->transform()->Up() * kOrbitPivotHeight;
    EXPECT_NEAR(Vec3::Distance(cam->transform()->Position(), pivot + back * 10.0f), 0, 1e-3f);
}

}  // namespace
}  // namespace ew::test
