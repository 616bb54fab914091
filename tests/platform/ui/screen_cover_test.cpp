// A fade hides the screen, and so lets the renderer skip the scene behind it, only while the
// player sees nothing but it: every way it can let something through keeps the scene drawn.
#include "platform/ui/screen_cover.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/render/texture2d.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "ui_fixture.h"

namespace ew {
namespace {

// A black fade stretched over a panel stretched over the canvas, as the game's HUD has it.
struct FadeUi {
    Canvas* canvas;
    RectTransform* panel;
    Image* fade;
};

class Cover : public test::UiFixture {
public:
    // Anchors of 0 to 1 with zero size make the panel and the fade take their parent's whole
    // rectangle. Nothing is laid out here, so a caller must run ui.Layout() before the fade can
    // count as covering anything.
    FadeUi Build() {
        FadeUi f;
        f.canvas = MakeCanvas();
        f.panel = MakeElement("Panel", f.canvas, {0, 0}, {0, 0}, {0, 0}, {1, 1});
        f.fade = MakeElement<Image>("Fade", f.panel, {0, 0}, {0, 0}, {0, 0}, {1, 1});
        f.fade->color = Color(0, 0, 0, 1);
        return f;
    }
    Texture2D picture{4, 4, false, false};
};

TEST_F(Cover, OnlyAFullStrengthPlainFadeOverTheWholeScreenHidesIt) {
    struct Case {
        const char* what;
        // Applied between Build() and ui.Layout(), so a change to the geometry is already in the
        // rectangle that Hides looks at.
        std::function<void(FadeUi&, Texture2D&)> change;
        bool hides;
    } cases[] = {
        {"black at full strength", [](FadeUi&, Texture2D&) {}, true},
        {"a picture may be see-through", [](FadeUi& f, Texture2D& pic) { f.fade->sprite = &pic; }, false},
        {"almost opaque", [](FadeUi& f, Texture2D&) { f.fade->color.a = 0.99f; }, false},
        {"a button's tint fades it", [](FadeUi& f, Texture2D&) { f.fade->tint_ = Color(1, 1, 1, 0.5f); },
         false},
        {"a group above fades it",
         [](FadeUi& f, Texture2D&) { f.panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f; },
         false},
        {"its own group ignores the one above",
         [](FadeUi& f, Texture2D&) {
             // On its own this 0.5 would let the scene through, as the case above shows; the
             // fade's own group has to cut it off.
             f.panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
             f.fade->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
         },
         true},
        {"filled part-way",
         [](FadeUi& f, Texture2D&) {
             // The rectangle still spans the whole screen here, so size and colour alone can't
             // decide the answer.
             f.fade->type = Image::Type::Filled;
             f.fade->fillAmount = 0.5f;
         },
         false},
        {"switched off", [](FadeUi& f, Texture2D&) { f.fade->gameObject()->SetActive(false); }, false},
        {"its parent switched off", [](FadeUi& f, Texture2D&) { f.panel->gameObject()->SetActive(false); },
         false},
        {"disabled", [](FadeUi& f, Texture2D&) { f.fade->SetEnabled(false); }, false},
        {"on a disabled canvas", [](FadeUi& f, Texture2D&) { f.canvas->SetEnabled(false); }, false},
        {"short of the top edge",
         [](FadeUi& f, Texture2D&) {
             // The fade stops one unit below the top, and even that thin strip must keep the scene
             // drawn.
             f.fade->rectTransform()->SetOffsetMax({0, -1});
         },
         false},
        {"moved aside",
         [](FadeUi& f, Texture2D&) {
             // The size stays full, but the shift of 200 uncovers a strip along the left side.
             f.fade->rectTransform()->anchoredPosition = {200, 0};
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FadeUi f = Build();
        c.change(f, picture);
        ui.Layout();
        EXPECT_EQ(ScreenCover::Hides(f.fade), c.hides);
        // The world lasts for the whole test, so each case removes its canvas at once; otherwise
        // the next layout would still include it.
        world->DestroyImmediate(f.canvas->gameObject());
    }
}

TEST_F(Cover, NothingHidesBeforeItIsLaidOutOrOnceItIsGone) {
    FadeUi f = Build();
    EXPECT_FALSE(ScreenCover::Hides(f.fade)) << "no rectangle yet";
    ui.Layout();
    EXPECT_TRUE(ScreenCover::Hides(f.fade));
    // Without a new layout the fade keeps its 1920-wide rectangle, which no longer reaches across
    // 2560. The answer therefore has to come from the current screen size, not from the one at
    // layout time.
    Screen::width = 2560;  // the window grew since the last layout
    EXPECT_FALSE(ScreenCover::Hides(f.fade));
    EXPECT_FALSE(ScreenCover::Hides(nullptr));
}

}  // namespace
}  // namespace ew
