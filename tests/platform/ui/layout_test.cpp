// Layout: anchors, pivots, offsets and canvas scaling put elements where the screen expects.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/transform.h"
#include "ui_fixture.h"

namespace ew {
namespace {

// Places rectangles on a canvas, runs the layout and compares their world corners with positions
// worked out by hand. Expected values start in canvas units and are multiplied by the canvas scale
// to give screen pixels. Most tests follow the same path: MakeElement, then ui.Layout, then
// GetWorldCorners, where index 0 is the bottom-left corner, 2 the top-right and 3 the
// bottom-right. Corners are stale until the layout runs again, so each change to a size, rotation
// or active flag is followed by another Layout call.
class Layout : public test::UiFixture {};

// One element's settings with its expected corners. The corners are functions because an anchored
// element moves with the canvas size; lambdas without captures convert to these plain function
// pointers.
struct Place {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, pos, size;
    // Expected corners in canvas units from the canvas's bottom-left, for a canvas of W x H,
    // as functions of W and H.
    Vector2 (*bl)(float W, float H);
    Vector2 (*tr)(float W, float H);
};

// Size is added to the span between the anchors, so a negative size insets a stretched element.
// For the bottom strip on a 1920 wide canvas the width is 1920 - 100 = 1820, centred by its pivot
// from x 50 to 1870, and y runs from 30 to 30 + 80 = 110.
const Place kPlaces[] = {
    {"bottom-left corner",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     [](float, float) { return Vector2(10, 20); },
     [](float, float) { return Vector2(110, 70); }},
    {"top-right corner, pivot top-right",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -10},
     {200, 100},
     [](float W, float H) { return Vector2(W - 210, H - 110); },
     [](float W, float H) { return Vector2(W - 10, H - 10); }},
    {"stretched with a 10 margin",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-20, -20},
     [](float, float) { return Vector2(10, 10); },
     [](float W, float H) { return Vector2(W - 10, H - 10); }},
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 100},
     [](float W, float H) { return Vector2(W / 2 - 50, H / 2 - 50); },
     [](float W, float H) { return Vector2(W / 2 + 50, H / 2 + 50); }},
    {"bottom strip, stretched across, pivot bottom",
     {0, 0},
     {1, 0},
     {0.5f, 0},
     {0, 30},
     {-100, 80},
     [](float, float) { return Vector2(50, 30); },
     [](float W, float) { return Vector2(W - 50, 110); }},
    {"right edge, centred vertically, shifted left",
     {1, 0.5f},
     {1, 0.5f},
     {1, 0.5f},
     {-40, 0},
     {60, 300},
     [](float W, float H) { return Vector2(W - 100, H / 2 - 150); },
     [](float W, float H) { return Vector2(W - 40, H / 2 + 150); }},
};

TEST_F(Layout, AnchorsAndPivotsAtTwoScreenSizes) {
    struct ScreenCase {
        int w, h;
        // The second scale averages the two ratios as logarithms: width 2560 / 1920 = 1.333 and
        // height 1 give the square root of 1.333, about 1.1547.
        float scale;  // expected canvas scale with match 0.5
    } screens[] = {{1920, 1080, 1.0f}, {2560, 1080, std::exp2(0.5f * std::log2(2560.0f / 1920.0f))}};
    Canvas* canvas = MakeCanvas();
    std::vector<RectTransform*> rts;
    // The elements are made once and laid out again for each screen, so this also checks that a
    // second layout carries nothing over from the first.
    for (const Place& p : kPlaces)
        rts.push_back(MakeElement(p.what, canvas, p.pos, p.size, p.anchorMin, p.anchorMax, p.pivot));
    for (const ScreenCase& s : screens) {
        Screen::width = s.w;
        Screen::height = s.h;
        ui.Layout();
        EXPECT_NEAR(canvas->scaleFactor(), s.scale, 1e-5);
        // Canvas size in its own units: at 2560 x 1080 that is about 2217 x 935.
        const float W = s.w / s.scale, H = s.h / s.scale;
        for (size_t i = 0; i < std::size(kPlaces); ++i) {
            SCOPED_TRACE(::testing::Message() << kPlaces[i].what << " at " << s.w << "x" << s.h);
            Vector3 c[4];
            rts[i]->GetWorldCorners(c);
            Vector2 bl = kPlaces[i].bl(W, H) * s.scale, tr = kPlaces[i].tr(W, H) * s.scale;
            EXPECT_NEAR(c[0].x, bl.x, 1e-2);
            EXPECT_NEAR(c[0].y, bl.y, 1e-2);
            EXPECT_NEAR(c[2].x, tr.x, 1e-2);
            EXPECT_NEAR(c[2].y, tr.y, 1e-2);
        }
    }
}

TEST_F(Layout, MatchWidthOrHeightChoosesTheScale) {
    Canvas* c = MakeCanvas();
    struct Case {
        float match;
        int w, h;
        float scale;
    } cases[] = {
        {0, 1280, 720, 1280.0f / 1920},
        {1, 1280, 720, 720.0f / 1080},
        {0, 2560, 1080, 2560.0f / 1920},
        {1, 2560, 1080, 1.0f},
        {0.5f, 960, 1080, std::exp2(0.5f * std::log2(0.5f))},
    };
    for (const Case& k : cases) {
        c->matchWidthOrHeight = k.match;
        // The screen size is passed in as arguments, so this needs neither Screen nor a layout
        // pass.
        EXPECT_NEAR(c->ScaleFactorFor(k.w, k.h), k.scale, 1e-5) << k.match << " " << k.w << "x" << k.h;
    }
    c->scaleWithScreenSize = false;
    EXPECT_EQ(c->ScaleFactorFor(1280, 720), 1.0f);
}

TEST_F(Layout, NestedElementsFollowTheirParentAndItsRotation) {
    Canvas* canvas = MakeCanvas();
    RectTransform* panel = MakeElement("Panel", canvas, {100, 100}, {400, 200});
    // The panel covers (100, 100) to (500, 300). Stretched over it with a size of -20, the child
    // is inset by 10 on each side.
    RectTransform* child = MakeElement("Child", panel, {0, 0}, {-20, -20}, {0, 0}, {1, 1}, {0.5f, 0.5f});
    ui.Layout();
    Vector3 c[4];
    child->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 110, 1e-3);
    EXPECT_NEAR(c[0].y, 110, 1e-3);
    EXPECT_NEAR(c[2].x, 490, 1e-3);
    EXPECT_NEAR(c[2].y, 290, 1e-3);
    // The pivot in screen pixels is the Transform's position.
    EXPECT_NEAR(child->transform()->Position().x, 300, 1e-3);
    EXPECT_NEAR(child->transform()->Position().y, 200, 1e-3);

    // Positive z turns counter-clockwise on screen: the right edge's midpoint goes to the top.
    child->transform()->SetLocalEulerAngles({0, 0, 90});
    ui.Layout();
    child->GetWorldCorners(c);
    // Corners 2 and 3 are the ends of the child's own right edge, and they keep those indices
    // after the rotation.
    Vector2 rightMid = (Vector2(c[2]) + Vector2(c[3])) * 0.5f;
    EXPECT_NEAR(rightMid.x, 300, 1e-2);
    // The child is 380 wide, so its right edge lies 190 from the pivot at (300, 200). After a
    // quarter turn that distance points straight up, to y 390.
    EXPECT_NEAR(rightMid.y, 200 + 190, 1e-2);
    // The layout left the rotation alone.
    EXPECT_NEAR(child->transform()->LocalEulerAngles().z, 90, 1e-3);
}

TEST_F(Layout, OffsetsMoveOneCornerOnly) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeElement("E", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {0.5f, 0.5f});
    // The minimum offset is measured from the bottom-left anchor and the maximum from the
    // top-right one. Setting the second must leave the first corner in place, although both are
    // expressed through the same position and size.
    rt->SetOffsetMin({30, 40});
    rt->SetOffsetMax({-10, -20});
    ui.Layout();
    Vector3 c[4];
    rt->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 30, 1e-3);
    EXPECT_NEAR(c[0].y, 40, 1e-3);
    // On the 1920 x 1080 canvas the top-right corner is 1920 - 10 and 1080 - 20.
    EXPECT_NEAR(c[2].x, 1910, 1e-3);
    EXPECT_NEAR(c[2].y, 1060, 1e-3);
    EXPECT_EQ(rt->offsetMin(), Vector2(30, 40));
    EXPECT_EQ(rt->offsetMax(), Vector2(-10, -20));
}

TEST_F(Layout, InactiveElementsAreNotLaidOutOrCounted) {
    Canvas* canvas = MakeCanvas();
    MakeElement("A", canvas, {0, 0}, {10, 10});
    RectTransform* b = MakeElement("B", canvas, {0, 0}, {10, 10});
    MakeElement("B child", b, {0, 0}, {10, 10});
    ui.Layout();
    EXPECT_EQ(ui.elementCount(), 3);
    b->gameObject()->SetActive(false);
    ui.Layout();
    // Switching off B also removes its child from the count, which leaves A. The canvas itself is
    // not counted.
    EXPECT_EQ(ui.elementCount(), 1);
}

}  // namespace
}  // namespace ew
