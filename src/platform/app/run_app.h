#pragma once
// The frame loop driver main() calls: opens the window (unless headless), creates the
// renderer of the world, steps the world until it quits, the window closes or `frames` ran,
// swapping buffers and writing screenshots at the end of each frame.
#include <functional>
#include <string>

namespace ew {

class World;

struct AppOptions {
    bool headless = false;
    int frames = -1;             // stop after this many frames (-1: run until quit)
    double fixedDt = 0;          // > 0: every frame advances exactly this much (deterministic)
    std::string screenshotPath;  // written at frame `screenshotFrame`; then the run ends unless frames is set
    int screenshotFrame = 1;
    int width = 1280, height = 720;
    bool vsync = true;
    // Called once the window and renderer exist, before the first frame (load the scene here).
    std::function<void(World&)> onStart;
};

int RunApp(World& world, const AppOptions& options);

// How long the last whole frame took to compute (its step, drawing and swap; not the wait for
// the next frame's turn), for telemetry and benchmarks.
struct FrameTiming {
    static inline double lastWorkSeconds = 0;
};

}  // namespace ew
