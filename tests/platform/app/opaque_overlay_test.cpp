// While an opaque overlay covers the screen the scene behind it is culled as ever (what is
// visible stays known) but not drawn; it is drawn again from the frame the overlay goes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/app/render_demo.h"
#include "platform/app/window.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"

namespace ew {
namespace {

// A small window with a render world over a demo scene, handed to `body`; the window outlives
// the render world.
template <class Body>
void WithDemoScene(const char* title, Body body) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    World world;
    RegisterRenderTypes();
    Window window;
    ASSERT_TRUE(window.Open(title, 160, 90, false)) << "no GL context";
    {
        RenderWorld renderer(world);
        auto demo = BuildRenderDemo(world, 50, 5);
        body(world, renderer);
    }
    window.Close();
}

TEST(OpaqueOverlay, HidesTheScreenCamerasOnlyWhileActive) {
    WithDemoScene("overlay", [](World& world, RenderWorld& renderer) {
        auto* overlay = new GameObject("Loading");
        renderer.SetOpaqueOverlay(overlay);
        struct Step {
            bool active;
            bool drawn;
        };
        for (const Step s : {Step{true, false}, Step{false, true}, Step{true, false}}) {
            overlay->SetActive(s.active);
            world.Step(1.0 / 30);
            const auto& stats = Graphics::Stats();
            EXPECT_GT(stats.renderersDrawn, 5) << "culled either way";
            if (s.drawn)
                EXPECT_GT(stats.drawCalls, 5);
            else
                EXPECT_EQ(stats.drawCalls, 0) << "nothing of the scene is drawn under the overlay";
        }
        world.DestroyImmediate(overlay);
        world.Step(1.0 / 30);
        EXPECT_GT(Graphics::Stats().drawCalls, 5) << "an overlay that is gone hides nothing";
    });
}

TEST(OpaqueOverlay, AFadeAtFullStrengthHidesTheScreenCamerasWhileItSaysSo) {
    WithDemoScene("fade", [](World& world, RenderWorld& renderer) {
        bool black = true;
        int asked = 0;
        renderer.SetScreenHiddenTest([&] {
            ++asked;
            return black;
        });
        for (bool b : {true, false, true}) {
            black = b;
            world.Step(1.0 / 30);
            EXPECT_EQ(renderer.ScreenHidden(), b);
            EXPECT_GT(Graphics::Stats().renderersDrawn, 5) << "culled either way";
            if (b)
                EXPECT_EQ(Graphics::Stats().drawCalls, 0) << "nothing of the scene is drawn under the fade";
            else
                EXPECT_GT(Graphics::Stats().drawCalls, 5);
        }
        EXPECT_GE(asked, 3) << "asked every frame";
        renderer.SetScreenHiddenTest(nullptr);
        world.Step(1.0 / 30);
        EXPECT_GT(Graphics::Stats().drawCalls, 5) << "without a test nothing is hidden";
    });
}

}  // namespace
}  // namespace ew
