// Draws the demo canvas with OpenGL into an offscreen window and checks the picture: the
// backdrop, the title bar, the white text and the buttons are where the layout put them.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>

#include "platform/render/graphics.h"
#include "platform/ui/ui_demo.h"
#include "ui_gl_fixture.h"

namespace ew {
namespace {

using UiRender = test::UiGlFixture;

TEST_F(UiRender, DemoCanvasDrawsWhereTheLayoutSays) {
    BuildUiDemo();
    glClearColor(1, 0, 1, 1);  // magenta shows wherever the UI drew nothing
    glClear(GL_COLOR_BUFFER_BIT);
    {
        LeakCheckPause pause;
        Frame();
    }
    ASSERT_TRUE(Graphics::ReadPixels(1280, 720, px));
    std::string out = std::string(EIGHTWAY_BINARY_DIR) + "/ui_demo.png";
    stbi_write_png(out.c_str(), 1280, 720, 4, px.data(), 1280 * 4);

    // The backdrop covers the screen: no magenta left in the corners.
    const uint8_t* corner = At(5, 300);
    EXPECT_NEAR(corner[0], 31, 3);  // 0.12 -> 31
    EXPECT_NEAR(corner[2], 56, 3);
    // The top bar (blue) spans the top 140 reference units = 93 pixels at 1280x720.
    const uint8_t* bar = At(1200, 700);
    EXPECT_NEAR(bar[2], 217, 3);
    EXPECT_LT(bar[0], 20);
    // The title's white glyphs are somewhere in its box on the bar.
    int white = 0;
    for (int x = 40; x < 600; ++x)
        for (int y = 640; y < 710; ++y)
            if (At(x, y)[0] > 200 && At(x, y)[1] > 200 && At(x, y)[2] > 200) ++white;
    EXPECT_GT(white, 500);
    // The "Plus one" button is green at its lower-left area.
    const uint8_t* plus = At(90, 60);
    EXPECT_GT(plus[1], 150);
    EXPECT_LT(plus[0], 60);
}

}  // namespace
}  // namespace ew
