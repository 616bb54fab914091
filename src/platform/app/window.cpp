/*
 * Owns the SDL window, its GL context and the input object, and publishes the drawable size to
 * Screen. Open builds them in dependency order and Close takes them down again. In between, the
 * caller pumps events once a frame, which also handles the hot keys and resizes, and swaps after
 * drawing. Methods that need a window return early or do nothing while none is open.
 */
#include "platform/app/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <ctime>

#include "platform/app/quality_settings.h"
#include "platform/app/screen_capture.h"
#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/input/sdl/sdl_input.h"
#include "platform/render/graphics.h"

namespace ew {

Window::Window() = default;
Window::~Window() {
    Close();
}

bool Window::Open(const std::string& title, int width, int height, bool vsync) {
    // A second call keeps the existing window and ignores the new title and size.
    if (window_) return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogError("Window: cannot start SDL video: {}", SDL_GetError());
        return false;
    }
    // Game pads (connected ones arrive as device-added events) and the tilt sensor; a machine
    // without them just plays with keys and touch.
    input_ = std::make_unique<SdlInput>();
    // Optional, unlike video: a failure here only warns, and Open carries on.
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_SENSOR) == 0) {
        input_->OpenSensors();
    } else {
        Debug::LogWarning("Window: no game-pad or sensor support: {}", SDL_GetError());
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        Debug::LogError("Window: cannot open a {}x{} OpenGL window: {}", width, height, SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Debug::LogError("Window: cannot create an OpenGL 3.3 core context: {}", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Fails harmlessly under Xvfb.
    SDL_GL_SetSwapInterval(vsync && QualitySettings::vSyncCount > 0 ? 1 : 0);
    // Announced only once the context is current; Close withdraws it before the context is
    // deleted.
    Graphics::SetContextReady(true);
    UpdateSize();
    float ddpi = 0;
    // The diagonal DPI of the first display; when SDL cannot tell, the earlier Screen value stays.
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::dpi = ddpi;
    Debug::Log("Window: {}x{}, {}", Screen::width, Screen::height, Graphics::DeviceVersion());
    return true;
}

void Window::Close() {
    // Makes Close repeatable: the destructor calls it even if the window was closed by hand or
    // never opened.
    if (!window_) return;
    // Everything GL made in this context is released with it; tell the owners.
    Graphics::SetContextReady(false);
    // The context goes before the window it was created for.
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    context_ = nullptr;
    input_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_SENSOR);
}

void Window::UpdateSize() {
    int w = 0, h = 0;
    // Drawable pixels, not window units: on a display scaled by 2, a 1280x720 window has 2560x1440
    // pixels to draw.
    SDL_GL_GetDrawableSize(window_, &w, &h);
    // A zero size is ignored, so Screen keeps its last usable width and height.
    if (w > 0 && h > 0) Screen::width = w, Screen::height = h;
    Screen::fullScreen = fullscreen_;
}

void Window::SetFullscreen(bool on) {
    if (!window_) return;
    // The desktop variant covers the screen at its current resolution, without a video mode
    // change.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Debug::LogWarning("Window: cannot switch fullscreen {}: {}", on ? "on" : "off", SDL_GetError());
        return;
    }
    // Changed only after SDL agreed, so the next F11 toggles from the state the window is really
    // in.
    fullscreen_ = on;
    UpdateSize();
}

void Window::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

bool Window::PumpEvents() {
    if (!window_) return false;
    bool open = true;
    SDL_Event e;
    // The queue is drained even after a quit event, so the events behind it still reach the input
    // object.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            UpdateSize();
        // Key repeats are skipped, or holding F11 would flip the mode back and forth and holding
        // F12 would queue a stream of files.
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            if (e.key.keysym.sym == SDLK_F11) SetFullscreen(!fullscreen_);
            if (e.key.keysym.sym == SDLK_F12) {
                char stamp[32];
                std::time_t now = std::time(nullptr);
                // The stamp takes 15 characters and a terminator. It only resolves seconds, so the
                // frame count is added to the name to keep two shots within one second apart.
                std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
                ScreenCapture::CaptureScreenshot(screenshotFolder + "/eightway-" + stamp + "-" +
                                                 std::to_string(Time::frameCount) + ".png");
            }
        }
        input_->Process(e);
    }
    return open;
}

void Window::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

}  // namespace ew
