/*
 * Drives a world frame by frame. A window and a renderer are set up first, then a render-stage
 * system is registered that takes the screenshot and swaps buffers inside the world's own step.
 * The loop around it pumps events, paces itself, measures the frame time and steps the world.
 * Without a window the same loop runs with no events and no swap.
 */
#include "platform/app/run_app.h"

#include <chrono>
#include <thread>

#include "platform/app/application.h"
#include "platform/app/quality_settings.h"
#include "platform/app/screen_capture.h"
#include "platform/app/window.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/render_world.h"

namespace ew {

int RunApp(World& world, const AppOptions& o) {
    QualitySettings::GetQualityLevel();  // make sure a level is applied
    Window window;
    if (!o.headless && !window.Open(Application::productName, o.width, o.height, o.vsync))
        Debug::LogError("RunApp: no window could be opened; running headless");
    // Declared after the window, so it is destroyed first, while the GL context still exists.
    RenderWorld renderer(world);
    bool shotTaken = false;
    // The callback refers to locals of this function, so it is removed again before they go out of
    // scope.
    const int swapId = world.AddSystem(
        Stage::Render,
        [&] {
            if (!o.screenshotPath.empty() && !shotTaken && Time::frameCount >= o.screenshotFrame) {
                ScreenCapture::CaptureScreenshot(o.screenshotPath);
                shotTaken = true;
            }
            if (window.IsOpen()) {
                // Captures are read before the swap, because the back buffer's content is
                // undefined after it.
                ScreenCapture::WritePending();
                window.Swap();
            }
        },
        1000);
    Application::isPlaying = true;
    if (o.onStart) o.onStart(world);

    using clock = std::chrono::steady_clock;
    // Taken after onStart, so loading time does not count towards the first frame's dt.
    auto last = clock::now();
    auto nextFrame = last;
    for (int i = 0; (o.frames < 0 || i < o.frames) && !world.quitRequested; ++i) {
        if (window.IsOpen() && !window.PumpEvents()) break;
        // Pace the loop: the target frame rate, else vsync in a window, else 60 fps headless.
        const int fps =
            Application::targetFrameRate > 0 ? Application::targetFrameRate : (window.IsOpen() ? 0 : 60);
        if (fps > 0 && o.fixedDt <= 0) {
            // Integer microseconds: 60 fps gives steps of 16666. Adding to the schedule instead of
            // to the current time keeps small oversleeps from piling up.
            nextFrame += std::chrono::microseconds(1000000 / fps);
            auto now = clock::now();
            // A late frame restarts the schedule from now, so lost time is not made up by a burst
            // of unpaced frames.
            if (nextFrame > now)
                std::this_thread::sleep_until(nextFrame);
            else
                nextFrame = now;
        }
        auto now = clock::now();
        double dt = o.fixedDt > 0 ? o.fixedDt : std::chrono::duration<double>(now - last).count();
        last = now;
        world.Step(dt);
        FrameTiming::lastWorkSeconds = std::chrono::duration<double>(clock::now() - now).count();
        if (shotTaken && o.frames < 0) break;
    }
    Application::isPlaying = false;
    world.RemoveSystem(swapId);
    Debug::Log("RunApp: stopped after {} frames", Time::frameCount);
    return world.exitCode;
}

}  // namespace ew
