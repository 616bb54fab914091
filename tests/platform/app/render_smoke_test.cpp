// Renders the demo scene through a real GL context (Xvfb, or SDL's offscreen driver when there
// is no X server) and checks the picture is a lit, shaded 3-D scene, not a blank frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/app/quality_settings.h"
#include "platform/app/render_demo.h"
#include "platform/app/screen_capture.h"
#include "platform/app/window.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"

// Mesa's software driver leaves a few hundred bytes allocated from code it has unloaded by
// exit, which the leak checker cannot attribute or suppress; address and undefined-behaviour
// checks stay on. The headless render tests keep leak checking.
extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier): the runtime's hook
    return "detect_leaks=0";
}

namespace ew {
namespace {

struct Pixel {
    float r, g, b;
    float luma() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

Pixel At(const std::vector<uint8_t>& px, int w, int x, int yTop) {
    const uint8_t* p = &px[(static_cast<size_t>(yTop) * w + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f};
}

class RenderSmokeTest : public ::testing::TestWithParam<int> {};

TEST_P(RenderSmokeTest, DemoSceneLooksLikeALitScene) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    QualitySettings::SetQualityLevel(GetParam());
    World world;
    RegisterRenderTypes();
    Window window;
    ASSERT_TRUE(window.Open("smoke", 320, 180, false)) << "no GL context";
    ASSERT_FALSE(Graphics::IsHeadless());
    {
        LogCapture log(false);
        RenderWorld renderer(world);
        auto demo = BuildRenderDemo(world, 200, 10);
        for (int i = 0; i < 3; ++i) world.Step(1.0 / 30);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "shaders compile and link";
        std::vector<uint8_t> px;
        ASSERT_TRUE(Graphics::ReadPixels(320, 180, px));
        const std::string out =
            (std::filesystem::temp_directory_path() / ("ew_smoke_q" + std::to_string(GetParam()) + ".png"))
                .string();
        EXPECT_TRUE(ScreenCapture::WritePng(out, 320, 180, px));

        // Sky at the top: bright and bluish; ground at the bottom: darker.
        Pixel sky = At(px, 320, 160, 5), ground = At(px, 320, 40, 170);
        EXPECT_GT(sky.b, sky.r) << "sky gradient";
        EXPECT_GT(sky.luma(), ground.luma());
        // The ground near the camera is coloured terrain, not the grey below the sky's horizon
        // (that is what shows when the terrain's faces are culled as back faces).
        EXPECT_GT(std::max({ground.r, ground.g, ground.b}) - std::min({ground.r, ground.g, ground.b}), 0.08f);
        // Many distinct colours and a real spread of brightness: shaded geometry, not a clear.
        std::vector<int> hist(32, 0);
        float lo = 1, hi = 0;
        for (int y = 0; y < 180; y += 2)
            for (int x = 0; x < 320; x += 2) {
                Pixel p = At(px, 320, x, y);
                hist[static_cast<size_t>(std::min(31, static_cast<int>(p.luma() * 32)))]++;
                lo = std::min(lo, p.luma()), hi = std::max(hi, p.luma());
            }
        int used = 0;
        for (int c : hist) used += c > 20;
        EXPECT_GE(used, 8) << "brightness levels in use";
        EXPECT_GT(hi - lo, 0.4f);
        EXPECT_GT(Graphics::Stats().drawCalls, 5);
        EXPECT_GT(Graphics::Stats().instancedBatches, 0) << "repeated props are instanced";
    }
    window.Close();
    EXPECT_TRUE(Graphics::IsHeadless());
}

INSTANTIATE_TEST_SUITE_P(Quality, RenderSmokeTest, ::testing::Values(0, 2, 3));

}  // namespace
}  // namespace ew
