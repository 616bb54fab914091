// The eightway executable.
#include <CLI/CLI.hpp>

#include "frontend/developer_options.h"
#include "game/register_game.h"
#include "platform/app/engine.h"
#include "platform/app/render_demo.h"
#include "platform/app/run_app.h"
#include "platform/app/screen_capture.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/script_runner.h"
#include "platform/ui/ui_build.h"
#include "platform/ui/ui_demo.h"
#include "scene/telemetry.h"
#include "traffic/traffic_telemetry.h"
#include "vehicle/vehicle_controller.h"

// NOLINTNEXTLINE(bugprone-exception-escape): an escaping exception is a fault; terminate names it
int main(int argc, char** argv) {
    CLI::App cli{"Eightway: drive buses and heavy vehicles between eight cities"};
    ew::AppOptions app;
    ew::EngineOptions engine;
    std::string scene = "Menu";
    std::string script;
    std::string telemetry;
    cli.add_flag("--headless", app.headless, "Run without a window or sound device");
    cli.add_option("--frames", app.frames, "Quit after N frames");
    cli.add_option("--fixed-dt", app.fixedDt,
                   "Advance every frame by this many seconds (deterministic runs)");
    cli.add_option("--assets", engine.assets, "Asset folder (default: the build's or the installed one)");
    cli.add_option("--prefs", engine.prefs, "Preference store file (default: the user's data folder)");
    cli.add_option("--scene", scene, "Scene to start in; built-in demos: UiDemo, RenderDemo, PhysicsDemo")
        ->capture_default_str();
    cli.add_option("--script", script, "Play-through script to run");
    cli.add_option("--screenshot", app.screenshotPath, "Write a screenshot to this PNG file");
    cli.add_option("--screenshot-frame", app.screenshotFrame, "Frame at which the screenshot is taken");
    cli.add_option("--telemetry", telemetry, "Write a JSON line per second of game time to this file");
    cli.add_flag("--developer", ew::DeveloperOptions::enabled,
                 "Developer keys: H in the menu deletes the whole store");
    // A callback rather than a bound variable, because the flag's presence has to turn a setting
    // off.
    cli.add_flag(
        "--no-sound", [&](int64_t) { engine.sound = false; }, "Silent audio output");
    cli.add_option("--capture-audio", engine.captureAudio,
                   "Mix the sound in memory at the game's pace and write it to this WAV file");
    // The macro returns from main on a bad option or on --help, so the engine and the world below
    // are set up only after a successful parse.
    CLI11_PARSE(cli, argc, argv);
    // Both structs need the flag, but the option is bound to app only, so it can be copied only
    // once parsing is done.
    engine.headless = app.headless;
    // A fixed frame time asks for the same run every time, scene loads included.
    if (app.fixedDt > 0) ew::SceneManager::SetWaitForParse(true);

    ew::World world;
    ew::InstallEngine(world, engine);
    ew::RegisterGameTypes();
    // Without a path, neither the service nor the traffic part is added.
    if (!telemetry.empty()) {
        world.AddService<ew::Telemetry>(world, telemetry);
        ew::AddTrafficTelemetry();
    }
    // This demo runs and returns here, before RunApp and app.onStart, so a script is not started
    // for it. With no options it runs 3600 steps of 1/60 s, which is 60 seconds of simulated time.
    if (scene == "PhysicsDemo") {
        // Headless by nature: drives a bus with fixed inputs and logs its speed.
        ew::RunVehicleDemo(world, app.frames > 0 ? app.frames : 3600,
                           app.fixedDt > 0 ? app.fixedDt : 1.0 / 60.0);
        return 0;
    }
    // Declared out here so that what onStart builds outlives the callback and lasts until RunApp
    // has returned; being declared after world, it is destroyed before it.
    std::unique_ptr<ew::RenderDemo> renderDemo;
    ew::ScriptRunner::SetScreenshotHook(
        [](const std::string& path) { ew::ScreenCapture::CaptureScreenshot(path); });
    // Captures locals of main by reference, which holds because RunApp is called and returns while
    // they are still alive.
    app.onStart = [&](ew::World&) {
        if (scene == "UiDemo") {
            ew::BuildUiDemo();
        } else if (scene == "RenderDemo") {
            renderDemo = ew::BuildRenderDemo(world);
            auto* ui = new ew::GameObject("Caption Canvas");
            ui->AddComponent<ew::Canvas>();
            ew::UiLabel("Caption", ui->AddComponent<ew::RectTransform>(), {0.5f, 1}, {0, -60}, {1800, 90},
                        "Terrain, 2,000 instanced props, 50 lit meshes and a route line", 48,
                        ew::TextAnchor::MiddleCenter, ew::Color::white(), true);
        } else if (!ew::SceneManager::LoadScene(scene).isLoaded) {
            ew::Debug::LogError("The scene '{}' could not be started", scene);
            world.Quit(1);
            // The return keeps the script below from starting when its scene is not there.
            return;
        }
        // Reached after the scene is in place, for demos and loaded scenes alike; a script that
        // cannot start ends the run with its own exit code.
        if (!script.empty() && !ew::ScriptRunner::Start(script))
            world.Quit(ew::ScriptRunner::kExitScriptError);
    };
    return ew::RunApp(world, app);
}
