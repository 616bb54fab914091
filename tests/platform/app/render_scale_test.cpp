// The 3-D passes drawn at a fraction of the window's size (and/or multisampled) come back scaled
// to the whole window, and the UI drawn after them stays at full resolution. Real GL (Xvfb, or
// SDL's offscreen driver); the window is read back as a screenshot reads it.
#include <gtest/gtest.h>

#include <memory>

#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_gl_fixture.h"

namespace ew {
namespace {

class RenderScale : public test::UiGlFixture {
public:
    void SetUp() override {
        test::UiGlFixture::SetUp();
        RegisterRenderTypes();
        saved_ = Graphics::Quality();
    }
    void TearDown() override {
        Graphics::Quality() = saved_;
        test::UiGlFixture::TearDown();
    }
    Camera* MakeCamera(const char* name, Vector4 rect, Color clear, float depth) {
        auto* cam = Make(name)->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = clear;
        cam->rect = rect;
        cam->depth = depth;
        return cam;
    }
    // Channel values of a read-back pixel, x from the left, y from the bottom.
    int R(int x, int y) const { return At(x, y)[0]; }
    int G(int x, int y) const { return At(x, y)[1]; }
    int B(int x, int y) const { return At(x, y)[2]; }

private:
    RenderQuality saved_;
};

TEST_F(RenderScale, TheSceneFillsTheWindowAndTheUiStaysSharp) {
    struct Case {
        float scale;
        int samples;
    } cases[] = {{1, 0}, {0.5f, 0}, {0.7f, 0}, {1, 4}, {0.6f, 4}};
    for (Case c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", " << c.samples << " samples");
        Graphics::Quality().renderScale = c.scale;
        Graphics::Quality().msaaSamples = c.samples;
        {
            LeakCheckPause pause;
            auto render = std::make_unique<RenderWorld>(*world);
            // Two screen cameras share the frame: red on the left half, green drawn over the right.
            Camera* left = MakeCamera("Left", {0, 0, 1, 1}, {1, 0, 0, 1}, 0);
            Camera* right = MakeCamera("Right", {0.5f, 0, 0.5f, 1}, {0, 1, 0, 1}, 1);
            // A one-pixel white line and a 3x3 blue square drawn by the UI after the scene.
            Canvas* canvas = MakeCanvas("Hud");
            canvas->scaleWithScreenSize = false;
            MakeElement<Image>("Line", canvas, {101, 200}, {1, 100})->color = Color::white();
            MakeElement<Image>("Dot", canvas, {900, 500}, {3, 3})->color = Color(0, 0, 1, 1);
            Frame();
            ASSERT_TRUE(Graphics::ReadPixels(kWidth, kHeight, px));
            render.reset();
            Object::Destroy(left->gameObject());
            Object::Destroy(right->gameObject());
            Object::Destroy(canvas->gameObject());
            Frame();
        }
        // Every corner is scene, not a border of the clear or an unscaled corner picture.
        for (auto [x, y] : {std::pair{0, 0}, {0, kHeight - 1}}) {
            EXPECT_GT(R(x, y), 240) << x << "," << y;
            EXPECT_LT(G(x, y), 15) << x << "," << y;
        }
        for (auto [x, y] : {std::pair{kWidth - 1, 0}, {kWidth - 1, kHeight - 1}}) {
            EXPECT_GT(G(x, y), 240) << x << "," << y;
            EXPECT_LT(R(x, y), 15) << x << "," << y;
        }
        // The split lies at the middle of the window (a picture left at its small size, or
        // shifted, puts it elsewhere); the linear filter may soften it by a pixel or two.
        for (int y : {5, kHeight / 2, kHeight - 5}) {
            EXPECT_GT(R(636, y), 240) << y;
            EXPECT_GT(G(643, y), 240) << y;
            EXPECT_LT(R(643, y), 15) << y;
        }
        // The UI is drawn at the window's own pixels: the line is one pixel wide, the square
        // three, with the scene's colour exactly beside them.
        for (int y : {210, 250, 290}) {
            EXPECT_EQ(G(101, y), 255) << y;
            EXPECT_EQ(B(101, y), 255) << y;
            for (int x : {100, 102}) {
                EXPECT_GT(R(x, y), 250) << x << "," << y;
                EXPECT_LT(G(x, y), 5) << x << "," << y;
            }
        }
        for (int x = 899; x <= 903; ++x)
            for (int y = 499; y <= 503; ++y) {
                const bool inside = x >= 900 && x <= 902 && y >= 500 && y <= 502;
                EXPECT_EQ(B(x, y) > 250, inside) << x << "," << y;
                EXPECT_EQ(G(x, y) > 250, !inside) << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace ew
