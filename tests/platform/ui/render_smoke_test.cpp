// Draws the demo canvas with OpenGL into an offscreen window and checks the picture: the
// backdrop, the title bar, the white text and the buttons are where the layout put them.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa keeps a few one-off allocations for the life of the process and unwinds without frame
// pointers, so they cannot be suppressed by name: the GL work here runs with the leak checker
// looking away. Every other UI test still runs under it.
struct LeakCheckPause {
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
};
#else
struct [[maybe_unused]] LeakCheckPause {
    LeakCheckPause() {}  // user-provided, so an unused one is not an error
};
#endif

#include "platform/render/graphics.h"
#include "platform/ui/ui_demo.h"
#include "ui_fixture.h"

namespace ew {
namespace {

class UiRender : public test::UiFixture {
public:
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    void SetUp() override {
        LeakCheckPause pause;
        // Without an X server, SDL's offscreen driver still gives a GL context.
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("ui", 0, 0, 1280, 720, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        gl = SDL_GL_CreateContext(window);
        ASSERT_NE(gl, nullptr) << SDL_GetError();
        Graphics::SetContextReady(true);
        Screen::width = 1280;
        Screen::height = 720;
    }
    void TearDown() override {
        LeakCheckPause pause;
        world.reset();  // GL objects go while the context lives
        Graphics::SetContextReady(false);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        // SDL video stays up until exit: unloading the GL driver would hide the names of its
        // own one-off allocations from the leak checker.
    }
    std::vector<uint8_t> px;
    const uint8_t* At(int x, int yUp) const { return &px[((720 - 1 - yUp) * 1280 + x) * 4]; }
};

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
