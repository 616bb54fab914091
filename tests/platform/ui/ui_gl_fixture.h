#pragma once
// A UI test with a real OpenGL context: a hidden 1280x720 window (under Xvfb, or SDL's
// offscreen driver when there is no X server), torn down after the world so GL objects go
// while the context lives.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
// Mesa keeps a few one-off allocations for the life of the process and unwinds without frame
// pointers, so they cannot be suppressed by name: GL work runs with the leak checker looking
// away.
struct LeakCheckPause {
    LeakCheckPause() { __lsan_disable(); }
    ~LeakCheckPause() { __lsan_enable(); }
};
#else
struct [[maybe_unused]] LeakCheckPause {
    LeakCheckPause() {}  // user-provided, so an unused one is not an error
};
#endif

#include "platform/core/screen.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui_fixture.h"

namespace ew::test {

class UiGlFixture : public UiFixture {
public:
    static constexpr int kWidth = 1280, kHeight = 720;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::vector<uint8_t> px;  // a read-back frame, RGBA, bottom row first

    void SetUp() override {
        LeakCheckPause pause;
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("test", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        gl = SDL_GL_CreateContext(window);
        ASSERT_NE(gl, nullptr) << SDL_GetError();
        Graphics::SetContextReady(true);
        Screen::width = kWidth;
        Screen::height = kHeight;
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
    const uint8_t* At(int x, int yUp) const {
        return &px[(static_cast<size_t>(kHeight - 1 - yUp) * kWidth + x) * 4];
    }
};

}  // namespace ew::test
