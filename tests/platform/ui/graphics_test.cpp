// What the UI draws, checked headless on the draw list: text layout (wrapping, alignment,
// best fit, truncation), image fills, group opacity and draw order.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/canvas_group.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace ew {
namespace {

// Builds labels and images on one canvas and checks the geometry they produce, without a window or
// GL context. Text tests go through MakeText, change the label's settings and then read GetLayout,
// which gives line counts, sizes and glyph rectangles. Image tests call BuildDrawList and measure
// its triangles, either as a total area or by their outermost vertices. Because the draw list
// covers the whole UI, the area and edge checks need their image to be the only thing drawn.
class Drawing : public test::UiFixture {
public:
    Canvas* canvas = MakeCanvas();
    Text* MakeText(std::string s, Vector2 size, int fontSize = 40) {
        auto* t = MakeElement<Text>("Label", canvas, {100, 100}, size);
        t->text = std::move(s);
        t->fontSize = fontSize;
        // The layout runs here so that the label has its rectangle before a test reads it.
        // Settings changed afterwards are picked up by the next GetLayout call.
        ui.Layout();
        return t;
    }
    // Area covered by the triangles of the draw list, in pixels².
    static float Area(const UiDrawList& l) {
        float a = 0;
        for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
            const UiVertex &p = l.vertices[l.indices[i]], &q = l.vertices[l.indices[i + 1]],
                           &r = l.vertices[l.indices[i + 2]];
            // Half the cross product of two edges is the triangle's area, and fabs makes the
            // winding irrelevant. Overlapping triangles are counted twice, so a fill that covered
            // the same spot again would show up as too large.
            a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
        }
        return a;
    }
};

TEST_F(Drawing, TheBundledFontLoads) {
    ASSERT_NE(Font::Default(), nullptr);
    ASSERT_NE(Font::Default(true), nullptr);
    // A proportional font gives W a wider advance than i; equal values would suggest placeholder
    // metrics.
    EXPECT_GT(Font::Default()->Advance('W', 40), Font::Default()->Advance('i', 40));
}

TEST_F(Drawing, TextWrapsAtWordsAndTruncatesLinesThatDoNotFit) {
    const std::string s = "Pick a colour for the rims and press the button";
    struct Case {
        float width, height;
        HorizontalWrapMode wrap;
        VerticalWrapMode vertical;
        // A range rather than an exact count, since where the lines break depends on the font's
        // glyph widths.
        int minLines, maxLines;
    } cases[] = {
        {3000, 200, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1, 1},
        {400, 1000, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 3, 5},
        {400, 100, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1, 2},  // only what fits
        {400, 100, HorizontalWrapMode::Overflow, VerticalWrapMode::Truncate, 1, 1},
        {400, 10, HorizontalWrapMode::Wrap, VerticalWrapMode::Truncate, 1, 1},  // the first line always shows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height);
        Text* t = MakeText(s, {c.width, c.height});
        t->horizontalOverflow = c.wrap;
        t->verticalOverflow = c.vertical;
        const Text::Layout& l = t->GetLayout();
        EXPECT_GE(l.lineCount, c.minLines);
        EXPECT_LE(l.lineCount, c.maxLines);
        // With Overflow the single line may run past the 400 pixel box, so the width limit is
        // checked just for wrapped text.
        if (c.wrap == HorizontalWrapMode::Wrap) {
            EXPECT_LE(l.width, c.width + 0.5f);
        }
        // Each case creates a new label at the same place, so the old one is switched off before
        // the next.
        t->gameObject()->SetActive(false);
    }
}

TEST_F(Drawing, AlignmentPlacesTheTextInItsRectangle) {
    struct Case {
        TextAnchor a;
        int h, v;  // -1 left/bottom, 0 centre, 1 right/top
    } cases[] = {{TextAnchor::UpperLeft, -1, 1},
                 {TextAnchor::MiddleCenter, 0, 0},
                 {TextAnchor::LowerRight, 1, -1},
                 {TextAnchor::UpperRight, 1, 1},
                 {TextAnchor::LowerLeft, -1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.a));
        Text* t = MakeText("Rp 1.000", {600, 300});
        t->alignment = c.a;
        const Text::Layout& l = t->GetLayout();
        // With no glyphs the bounds below would keep their huge starting values and the gaps would
        // mean nothing.
        ASSERT_FALSE(l.glyphs.empty());
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (const auto& g : l.glyphs) {
            x0 = std::min(x0, g.rect.x), x1 = std::max(x1, g.rect.x + g.rect.width);
            y0 = std::min(y0, g.rect.y), y1 = std::max(y1, g.rect.y + g.rect.height);
        }
        const Rect r = t->rectTransform()->rect();
        // Gaps between the box around all the glyphs and the label's rectangle, with y pointing
        // up. Glyphs do not fill the full line height, so the vertical limits below are looser
        // than the horizontal ones.
        float left = x0 - r.x, right = r.x + r.width - x1, bottom = y0 - r.y, top = r.y + r.height - y1;
        if (c.h < 0) {
            EXPECT_LT(left, 10);
        }
        if (c.h > 0) {
            EXPECT_LT(right, 10);
        }
        if (c.h == 0) {
            EXPECT_NEAR(left, right, 6);
        }
        if (c.v > 0) {
            EXPECT_LT(top, 20);
        }
        if (c.v < 0) {
            EXPECT_LT(bottom, 20);
        }
        if (c.v == 0) {
            EXPECT_NEAR(top, bottom, 12);
        }
        t->gameObject()->SetActive(false);
    }
}

TEST_F(Drawing, BestFitPicksTheLargestSizeThatFits) {
    Text* t = MakeText("Tekan tombol untuk mulai", {500, 60});
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 10;
    t->resizeTextMaxSize = 80;
    // Without wrapping the text stays on one line, so the width really limits the size instead of
    // being avoided by a line break.
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    // Copied out as a number, because the label's settings are changed further down.
    const float size = t->GetLayout().fontSizeUsed;
    EXPECT_GT(size, 10);
    EXPECT_LT(size, 80);
    EXPECT_LE(t->GetLayout().width, 500.5f);
    // One size up no longer fits the width or the height.
    t->resizeTextForBestFit = false;
    // The cast drops any fraction, so this is the next whole size above the chosen one.
    t->fontSize = static_cast<int>(size) + 1;
    const Text::Layout& bigger = t->GetLayout();
    EXPECT_TRUE(bigger.width > 500 || bigger.height > 60);
}

TEST_F(Drawing, MultibyteTextLaysOutEveryCharacter) {
    // The three escaped bytes are one UTF-8 en dash. The glyphs are 4 for "Kota", 1 for the digit,
    // 1 for the dash and 4 for "Satu". The space after the last escape also ends it, since a hex
    // escape takes in any hex digits that follow.
    Text* t = MakeText("Kota 1 \xE2\x80\x93 Satu", {2000, 100});
    // Ten visible characters (the dash is one, not three bytes of junk); spaces draw nothing.
    EXPECT_EQ(t->GetLayout().glyphs.size(), 10u);
}

TEST_F(Drawing, FilledImagesCoverTheirFillAmount) {
    // On a square every eighth of a turn sweeps an eighth of the area, so area = amount exactly.
    auto* img = MakeElement<Image>("Fuel", canvas, {100, 100}, {100, 100});
    img->type = Image::Type::Filled;
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
    } cases[] = {
        {Image::FillMethod::Horizontal, 0, 0.5f},  {Image::FillMethod::Horizontal, 1, 0.25f},
        {Image::FillMethod::Vertical, 0, 0.8f},    {Image::FillMethod::Radial360, 0, 0.125f},
        {Image::FillMethod::Radial360, 2, 0.5f},   {Image::FillMethod::Radial360, 1, 0.875f},
        {Image::FillMethod::Radial360, 3, 0.375f}, {Image::FillMethod::Radial360, 0, 1.0f},
        {Image::FillMethod::Radial360, 3, 0.0f},   {Image::FillMethod::Horizontal, 0, 1.5f},  // clamped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << static_cast<int>(c.method) << " origin " << c.origin << " " << c.amount);
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->fillAmount = c.amount;
        // The full image is 10000 square pixels, so an amount of 0.125 must cover 1250, and 1.5 is
        // held to the full 10000.
        EXPECT_NEAR(Area(ui.BuildDrawList()), 100 * 100 * std::min(c.amount, 1.0f), 0.5f);
    }
    // Horizontal from the right keeps the right edge; radial clockwise from the bottom fills
    // the left side first.
    img->fillMethod = Image::FillMethod::Horizontal;
    img->fillOrigin = 1;
    img->fillAmount = 0.25f;
    float minX = 1e9f;
    for (const UiVertex& v : ui.BuildDrawList().vertices) minX = std::min(minX, v.x);
    // The image spans x 100 to 200, so a quarter kept at the right begins at 200 - 25 = 175.
    EXPECT_NEAR(minX, 175, 1e-3);
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 0;
    img->fillAmount = 0.25f;
    float maxX = -1e9f;
    for (const UiVertex& v : ui.BuildDrawList().vertices) maxX = std::max(maxX, v.x);
    // A quarter turn clockwise from the bottom covers the lower-left quadrant, which ends at the
    // centre, x 150.
    EXPECT_NEAR(maxX, 150, 1e-3);
}

TEST_F(Drawing, GroupAlphaMultipliesAndDrawOrderIsHierarchyOrder) {
    // The overlay's order of 5 must put it last even though its image is created first, so
    // creation order alone cannot pass this test.
    Canvas* top = MakeCanvas("Overlay", 5);
    auto* front = MakeElement<Image>("Front", top, {0, 0}, {10, 10});
    auto* back = MakeElement<Image>("Back", canvas, {0, 0}, {10, 10});
    auto* child = MakeElement<Image>("Child", back, {0, 0}, {10, 10});
    back->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    child->color = Color(1, 1, 1, 0.5f);
    front->color = Color(1, 0, 0, 1);
    const UiDrawList& l = ui.BuildDrawList();
    // Three images with four vertices each. The quad and vertex indices below depend on this
    // count.
    ASSERT_EQ(l.vertices.size(), 12u);
    // Alpha is the top byte of the packed colour and red the lowest, which is why the red check
    // further down needs no shift.
    auto alphaOf = [&](size_t quad) { return (l.vertices[quad * 4].rgba >> 24) & 0xFF; };
    // The lower sorting order first, parent before child, then the overlay canvas.
    EXPECT_EQ(alphaOf(0), 128u);                 // back: group 0.5
    EXPECT_EQ(alphaOf(1), 64u);                  // child: 0.5 x group 0.5
    EXPECT_EQ(l.vertices[8].rgba & 0xFF, 255u);  // front is red, last
    EXPECT_EQ((l.vertices[8].rgba >> 8) & 0xFF, 0u);
    // A fully transparent group draws nothing, but its controls still catch pointers.
    back->GetComponent<CanvasGroup>()->alpha = 0;
    // Just the overlay's quad is left: the group's zero alpha removes the child along with its
    // parent.
    EXPECT_EQ(ui.BuildDrawList().vertices.size(), 4u);
    EXPECT_EQ(ui.Raycast({5, 5})->Name(), "Front");
    front->gameObject()->SetActive(false);
    ui.Layout();
    // Child and parent cover the same point; the child is drawn later, so it is the one hit.
    EXPECT_EQ(ui.Raycast({5, 5})->Name(), "Child");
}

}  // namespace
}  // namespace ew
