#pragma once
// Window: the SDL2 window with an OpenGL 3.3 core context (resizable, vsync, F11 fullscreen,
// F12 screenshot). Its event pump hands every SDL event to its SdlInput and keeps ew::Screen
// current.
#include <memory>
#include <string>

struct SDL_Window;

namespace ew {

class SdlInput;

class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // False (and one error line) when no window or context can be made.
    bool Open(const std::string& title, int width = 1280, int height = 720, bool vsync = true);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }

    // Handles pending events; false once the user asked to close the window.
    bool PumpEvents();
    void Swap();
    void SetFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void SetTitle(const std::string& title);
    // Folder F12 screenshots go to (default: the working folder).
    std::string screenshotFolder = ".";

private:
    void UpdateSize();
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    std::unique_ptr<SdlInput> input_;  // while open: pads and sensor close before SDL's systems stop
};

}  // namespace ew
