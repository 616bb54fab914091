// The eightway executable.
#include <CLI/CLI.hpp>

#include <chrono>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

int main(int argc, char** argv) {
    CLI::App app{"Eightway: drive buses and heavy vehicles between eight cities"};
    bool headless = false;
    int frames = -1;
    double fixedDt = 0.0;
    std::string assets;
    app.add_flag("--headless", headless, "Run without a window or sound device");
    app.add_option("--frames", frames, "Quit after N frames");
    app.add_option("--fixed-dt", fixedDt, "Advance every frame by this many seconds (deterministic runs)");
    app.add_option("--assets", assets, "Asset folder");
    CLI11_PARSE(app, argc, argv);

    ew::World world;
    ew::Debug::Log("Eightway starting{}", headless ? " (headless)" : "");
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    for (int i = 0; (frames < 0 || i < frames) && !world.quitRequested; ++i) {
        double dt;
        if (fixedDt > 0) {
            dt = fixedDt;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
            auto now = clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        world.Step(dt);
    }
    ew::Debug::Log("Eightway stopped after {} frames", ew::Time::frameCount);
    return world.exitCode;
}
