// The showroom camera: drag to orbit within the elevation limits, pinch and wheel zoom, turning
// by itself, and touches that start on a menu control.
#include "frontend/camera_menu.h"

#include <gtest/gtest.h>

#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/game_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

class Showroom : public test::TestWorld {
public:
    CameraMenu* cam = nullptr;
    GameObject* target = nullptr;
    void SetUp() override {
        test::InstallHeadlessGame(*world, "assets");
        target = Make("Target");
        target->transform()->SetPosition({0, 1, 0});
        GameObject* c = Make("Camera");
        c->transform()->SetPositionAndRotation({0, 3, -10}, Quat::Euler(10, 0, 0));
        cam = c->AddComponent<CameraMenu>();
        cam->target = target->transform();
        Frame();
    }
    // A 300 px control at the lower left corner, seen by the camera's event system.
    GameObject* AddMenuControl() {
        GameObject* canvas = Make("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* button = Make("Button", canvas);
        auto* rt = button->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = {300, 300};
        button->AddComponent<Image>();
        Make("EventSystem")->AddComponent<EventSystem>();
        Frame();
        cam->ResetValues();
        cam->eventSystem = EventSystem::current();
        return button;
    }
    void Drag(Vector2 step, int frames, Vector2 at = {640, 360}) {
        Input::TouchDown(0, at);
        Frame();
        for (int i = 0; i < frames; ++i) {
            at += step;
            Input::TouchMove(0, at);
            Frame();
        }
        Input::TouchUp(0, at);
        Frames(240);
    }
};

TEST_F(Showroom, DragsTurnTheOrbitAndNeverTiltPastItsLimits) {
    struct Row {
        const char* what;
        Vector2 step;
        bool yawMoves;
        float lo, hi;  // where the elevation ends
    } rows[] = {
        {"sideways", {20, 0}, true, 9.9f, 10.1f},
        {"far down", {0, -40}, false, 50, 50},
        {"far up", {0, 40}, false, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        cam->rotationXAxis = 10;
        cam->rotationYAxis = 0;
        Drag(r.step, 40);
        EXPECT_EQ(std::abs(cam->rotationYAxis) > 5, r.yawMoves);
        EXPECT_GE(cam->rotationXAxis, r.lo - 1e-3f);
        EXPECT_LE(cam->rotationXAxis, r.hi + 1e-3f);
        // It looks at the target from its distance.
        Vector3 toTarget = target->transform()->Position() - cam->transform()->Position();
        EXPECT_NEAR(Vec3::Magnitude(toTarget), cam->lerpDistance, 1e-3f);
        EXPECT_GT(Vec3::Dot(Vec3::Normalized(toTarget), cam->transform()->Forward()), 0.999f);
    }
}

TEST_F(Showroom, TurningByItselfSettlesToASteadySlowOrbitAndStopsWithoutIt) {
    cam->AutoRotate = true;
    Seconds(20);
    // The pull toward orbitingSpeed and the damping balance: v = s (1 - f) / (2 - f), f = smoothTime × dt.
    const float f = cam->smoothTime / 60.0f;
    EXPECT_NEAR(cam->velocityX, cam->orbitingSpeed * (1 - f) / (2 - f), 1e-4f);
    const float yaw = cam->rotationYAxis;
    Frame();
    EXPECT_NEAR(cam->rotationYAxis - yaw, cam->velocityX, 1e-3f);
    cam->AutoRotate = false;
    Seconds(10);
    EXPECT_LT(std::abs(cam->velocityX), 1e-4f);
}

TEST_F(Showroom, ASpreadOfTwoFingersEasesTowardTheClosestZoom) {
    cam->distance = 8;
    Input::TouchDown(0, {600, 360}), Input::TouchDown(1, {680, 360});
    Frame();
    for (int i = 1; i <= 240; ++i) {
        Input::TouchMove(0, {600.0f - i * 0.05f, 360}), Input::TouchMove(1, {680.0f + i * 0.05f, 360});
        Frame();
    }
    Input::TouchUp(0, {588, 360}), Input::TouchUp(1, {692, 360});
    EXPECT_LT(cam->distance, 3.2f);
    EXPECT_GE(cam->distance, cam->distanceMin);
}

TEST_F(Showroom, TheMouseWheelZoomsWithinTheLimits) {
    cam->distance = 5;
    Input::Scroll({0, 1});
    Frame();
    EXPECT_LT(cam->distance, 5 - cam->wheelZoomStep * 0.9f);  // a notch in
    EXPECT_GT(cam->distance, cam->distanceMin);
    for (int i = 0; i < 20; ++i) Input::Scroll({0, -1}), Frame();
    EXPECT_FLOAT_EQ(cam->distance, cam->distanceMax);
}

TEST_F(Showroom, WithoutATargetTheCameraStaysPut) {
    cam->target = nullptr;
    const Vector3 at = cam->transform()->Position();
    Drag({20, 0}, 20);
    EXPECT_NEAR(Vec3::Magnitude(cam->transform()->Position() - at), 0, 1e-5f);
}

TEST_F(Showroom, ADragThatStartsOnAMenuControlLeavesTheCameraStill) {
    AddMenuControl();
    struct Row {
        const char* what;
        Vector2 start;
        bool turns;
    } rows[] = {{"on the control", {60, 60}, false}, {"on the showroom", {640, 400}, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        cam->rotationYAxis = 0;
        Drag({15, 0}, 30, r.start);
        EXPECT_EQ(std::abs(cam->rotationYAxis) > 5, r.turns);
    }
}

// An advertisement's close button hides its overlay under the finger: the rest of that press
// (its moves and its release) still began on a control and must not turn the showroom.
TEST_F(Showroom, APressOnAControlThatVanishesLeavesTheCameraStill) {
    GameObject* button = AddMenuControl();
    struct Row {
        const char* what;
        int hideAfter;  // frames of the press before the control goes
    } rows[] = {{"at the press", 0}, {"mid-drag", 5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        button->SetActive(true);
        Frame();
        cam->rotationYAxis = 0;
        Vector2 at{60, 60};
        Input::TouchDown(0, at);
        Frame();
        for (int i = 0; i < 30; ++i) {
            if (i == r.hideAfter) button->SetActive(false);
            at += Vector2(15, 0);
            Input::TouchMove(0, at);
            Frame();
        }
        Input::TouchUp(0, at + Vector2(40, 0));
        Frames(240);
        EXPECT_LT(std::abs(cam->rotationYAxis), 1.0f);
    }
}

}  // namespace
}  // namespace ew
