// The on-screen steering wheel driven by real pointer events: turning by touch angle on both
// halves, the dead zone, the clamp, the hold that ends with the drag, the return to centre and
// the steer value it hands to CarInput.
#include "vehicle/setir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/input/input.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_fixture.h"

namespace ew::test {
namespace {

constexpr float kPi = 3.14159265358979f;

class Wheel : public UiFixture {
public:
    const Vector2 c{500, 300};  // the wheel's centre on screen
    Setir* setir = nullptr;
    Image* image = nullptr;
    CanvasGroup* group = nullptr;

    void SetUp() override {
        Setir::wheelAngle = 0;
        Setir::maxAngle = 500;
        InputSystem::Install(*world);
        Canvas* canvas = MakeCanvas();
        image = MakeElement<Image>("Setir", canvas, c, {400, 400}, {0, 0}, {0, 0}, {0.5f, 0.5f});
        group = image->gameObject()->AddComponent<CanvasGroup>();
        image->gameObject()->AddComponent<EventTrigger>();
        setir = Make("PanelSetir")->AddComponent<Setir>();
        setir->setir = image;
        Frame();
    }
    void TearDown() override { Setir::wheelAngle = 0; }

    // A point at `radius` from the centre, `deg` degrees clockwise from straight up.
    Vector2 At(float deg, float radius = 150) const {
        float r = deg * kPi / 180;
        return {c.x + radius * std::sin(r), c.y + radius * std::cos(r)};
    }
    // Finger down at the first angle, then moved through the others one frame each.
    void Stroke(const std::vector<float>& degrees, float radius = 150, bool lift = true) {
        Input::TouchDown(1, At(degrees.front(), radius));
        Frame();
        for (size_t i = 1; i < degrees.size(); ++i) {
            Input::TouchMove(1, At(degrees[i], radius));
            Frame();
        }
        if (lift) {
            Input::TouchUp(1, At(degrees.back(), radius));
            Frame();
        }
    }
    static std::vector<float> Arc(float from, float to, int steps) {
        std::vector<float> v;
        for (int i = 0; i <= steps; ++i) v.push_back(from + (to - from) * i / steps);
        return v;
    }
};

TEST_F(Wheel, FingerMovementsTurnTheWheelBySignedAngleChange) {
    struct Case {
        const char* what;
        std::vector<float> path;  // degrees clockwise from up
        float expected;           // wheel degrees after the stroke, before any return
    };
    const std::vector<Case> cases = {
        {"right half, up to right, clockwise", Arc(0, 90, 9), 90},
        {"right half, one jump up to right", {0, 90}, 90},
        {"left half, up to left", Arc(0, -90, 9), -90},
        {"right half, right back to 10° right of up", Arc(90, 10, 8), -80},
        // Straight up is not right of the centre: that last step counts as on the left.
        {"right back to straight up", Arc(90, 0, 9), -70},
        // Around the whole wheel in 10° steps off the vertical: the steps that cross it (175 to
        // 185 and 355 to 365) see the same angle from up on both sides and count nothing.
        {"full clockwise turn", Arc(5, 365, 36), 340},
        {"full anticlockwise turn", Arc(-5, -365, 36), -340},
        {"two clockwise turns stop at full lock", Arc(5, 725, 72), 500},
        {"two anticlockwise turns stop at full lock", Arc(-5, -725, 72), -500},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Setir::wheelAngle = 0;
        Stroke(k.path, 150, false);
        EXPECT_NEAR(Setir::wheelAngle, k.expected, 0.05f);
        EXPECT_TRUE(setir->isPressed());
        Input::TouchUp(1, At(k.path.back()));
        Frame();
        EXPECT_FALSE(setir->isPressed()) << "the end of the drag lets go";
    }
}

TEST_F(Wheel, CrossingTheVerticalCountsTheWholeChangeWithTheNewHalfsSign) {
    // From 30° right of up to 30° left of up in one move: the angle from up is 30 both times,
    // so no change; from 60° right to 20° left: 20 - 60 = -40, counted as on the left: +40.
    Stroke({30, -30}, 150, false);
    EXPECT_NEAR(Setir::wheelAngle, 0, 0.01f);
    Input::TouchUp(1, At(-30));
    Frame();
    Setir::wheelAngle = 0;
    Stroke({60, -20}, 150, false);
    EXPECT_NEAR(Setir::wheelAngle, 40, 0.01f);
}

TEST_F(Wheel, AFingerInsideTheDeadZoneChangesNothingButItsAngleIsTracked) {
    Input::TouchDown(1, At(0, 150));
    Frame();
    // Into the dead zone (4 px from the centre) at 90°, then around to 180° inside it.
    Input::TouchMove(1, At(90, 4));
    Frame();
    Input::TouchMove(1, At(180, 4));
    Frame();
    EXPECT_EQ(Setir::wheelAngle, 0);
    // Out again at 180°: the last angle seen inside was 180, so leaving changes nothing either.
    Input::TouchMove(1, At(180, 150));
    Frame();
    EXPECT_NEAR(Setir::wheelAngle, 0, 0.01f);
    // A dead zone of 0 turns with the same path.
    Input::TouchUp(1, At(180, 150));
    Frame();
    setir->centerDeadZoneRadius = 0;
    Setir::wheelAngle = 0;
    Input::TouchDown(1, At(0, 150));
    Frame();
    Input::TouchMove(1, At(90, 4));
    Frame();
    EXPECT_NEAR(Setir::wheelAngle, 90, 0.05f);
}

TEST_F(Wheel, ReleasedWheelReturnsAFixedStepPerFrame) {
    struct Case {
        float start;
        std::vector<float> frames;  // angle after each frame
    };
    const Case cases[] = {
        {7.5f, {0}}, {25, {15, 5, 0}}, {-25, {-15, -5, 0}}, {10, {0}}, {0, {0}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start);
        Setir::wheelAngle = k.start;
        for (float expected : k.frames) {
            Frame(1.0 / 20);  // frame time does not matter: the step is per frame
            EXPECT_FLOAT_EQ(Setir::wheelAngle, expected);
        }
    }
    // From full lock: 50 frames.
    Setir::wheelAngle = 500;
    Frames(49);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 10);
    Frame();
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 0);
}

TEST_F(Wheel, ATapWithoutDragKeepsTheWheelHeldWhereItIs) {
    Setir::wheelAngle = 100;
    Input::TouchDown(1, At(45));
    Frame();
    Input::TouchUp(1, At(45));
    Frames(5);
    EXPECT_TRUE(setir->isPressed());
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 100) << "a held wheel does not return";
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    // The next stroke's end of drag releases it.
    Stroke({45, 50});
    EXPECT_FALSE(setir->isPressed());
    Frame();
    EXPECT_LT(Setir::wheelAngle, 105.0f);
}

TEST_F(Wheel, OpacityFollowsTheHoldAndNotInteractableFreezesEverything) {
    EXPECT_FLOAT_EQ(group->alpha, 0.5f) << "default opacity from the first frame";
    Input::TouchDown(1, At(0));
    Frame();
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    setir->Interactable = false;
    group->alpha = 0.7f;
    Setir::wheelAngle = 40;
    Input::TouchMove(1, At(90));
    Frames(3);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 40) << "neither turns nor returns";
    EXPECT_FLOAT_EQ(group->alpha, 0.7f) << "nor changes opacity";
    Input::TouchUp(1, At(90));
    Frame();
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(Setir::wheelAngle, 30);
}

TEST_F(Wheel, GraphicShowsPositiveAnglesClockwise) {
    Setir::wheelAngle = 0;
    Input::TouchDown(1, At(0));
    Frame();
    Input::TouchMove(1, At(90));
    Frame();
    ASSERT_NEAR(Setir::wheelAngle, 90, 0.05f);
    Vector3 up = image->transform()->Up();
    EXPECT_NEAR(up.x, 1, 1e-3f) << "the wheel's top now points right on screen";
    EXPECT_NEAR(up.y, 0, 1e-3f);
}

TEST_F(Wheel, SteerInputIsTheAngleOverFullLockRoundedHalfToEven) {
    struct Case {
        float angle;
        float input;
    };
    const Case cases[] = {
        {250, 0.5f},       {-500, -1}, {500, 1}, {0, 0}, {6.25f, 0.012f},  // 0.0125: tie, down to even
        {6.75f, 0.014f},                                                   // 0.0135: tie, up to even
        {6.3f, 0.013f},                                                    // 0.0126
        {-6.25f, -0.012f}, {0.2f, 0},                                      // 0.0004
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.angle);
        Setir::wheelAngle = k.angle;
        EXPECT_FLOAT_EQ(Setir::GetInput(), k.input);
    }
    Setir::maxAngle = 0;
    Setir::wheelAngle = 10;
    EXPECT_EQ(Setir::GetInput(), 0.0f) << "no full lock: no steering rather than a division by zero";
    Setir::maxAngle = 500;
}

TEST_F(Wheel, AngleIsRoundedDown) {
    const std::pair<float, int> cases[] = {{12.7f, 12}, {-12.3f, -13}, {0, 0}, {-0.5f, -1}, {499.99f, 499}};
    for (auto [angle, whole] : cases) {
        Setir::wheelAngle = angle;
        EXPECT_EQ(Setir::GetAngle(), whole) << angle;
    }
}

TEST_F(Wheel, TouchAngleIsUnsignedFromScreenUp) {
    const std::pair<float, float> cases[] = {{0, 0}, {90, 90}, {-90, 90}, {180, 180}, {135, 135}, {-45, 45}};
    for (auto [deg, expected] : cases) EXPECT_NEAR(setir->TouchAngle(At(deg)), expected, 1e-3f) << deg;
    EXPECT_EQ(setir->TouchAngle(c), 0) << "at the centre itself";
}

class WheelWiring : public UiFixture {};

TEST_F(WheelWiring, MissingGroupAndTriggerAreAddedAndReported) {
    InputSystem::Install(*world);
    Setir::wheelAngle = 0;
    Canvas* canvas = MakeCanvas();
    Image* img = MakeElement<Image>("Setir", canvas, {500, 300}, {400, 400}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    Setir* s = Make("PanelSetir")->AddComponent<Setir>();
    s->setir = img;
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no CanvasGroup"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no EventTrigger"));
    ASSERT_NE(img->GetComponent<CanvasGroup>(), nullptr);
    EXPECT_FLOAT_EQ(img->GetComponent<CanvasGroup>()->alpha, 0.5f);
    // And the wheel works.
    Input::TouchDown(1, {500, 450});
    Frame();
    Input::TouchMove(1, {650, 300});
    Frame();
    EXPECT_NEAR(Setir::wheelAngle, 90, 0.05f);
    Setir::wheelAngle = 0;
}

TEST_F(WheelWiring, NoImageSwitchesTheWheelOffWithAnError) {
    Setir* s = Make("PanelSetir")->AddComponent<Setir>();
    Frames(2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no wheel image"));
    EXPECT_FALSE(s->enabled());
}

}  // namespace
}  // namespace ew::test
