// Application (URL opening without a shell), quality levels and the headless frame loop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/app/application.h"
#include "platform/app/quality_settings.h"
#include "platform/app/run_app.h"
#include "platform/app/screen_capture.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"

namespace ew {
namespace {

// Exercises process-wide settings through their public calls: URL opening, quality levels and the
// frame loop. TempDir gives the tests one directory per process id, so parallel test processes do
// not share files, and calling it again with the directory already there is harmless. The URL
// tests swap the static opener command and put back "xdg-open" at their end. The loop tests run a
// fresh World headless with a fixed step, which makes frame counts and game time exact.
std::filesystem::path TempDir() {
    auto d = std::filesystem::temp_directory_path() / ("ew_app_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
}

TEST(ApplicationTest, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell) {
    const auto dir = TempDir();
    const auto script = dir / "opener.sh", out = dir / "args.txt", marker = dir / "pwned";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    }
    // The stream creates an ordinary file without execute permission, so the script could not be
    // launched before this.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    Application::urlOpener = script.string();
    // The space, ampersand, semicolon and $(...) each mean something to a shell; either touch
    // command would create the marker file if one parsed the address.
    const std::string url =
        "https://example.com/a b?x=1&y=2;touch " + marker.string() + " $(touch " + marker.string() + ")";
    Application::OpenURL(url);
    // The opener runs as its own process, so its output is polled for, up to 200 x 10 ms = 2 s.
    for (int i = 0; i < 200 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The script's redirection creates the file before printf fills it, so existing does not yet
    // mean complete.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ifstream in(out);
    std::string count, arg;
    std::getline(in, count);
    std::getline(in, arg);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "nothing in the address ran";
    Application::urlOpener = "xdg-open";
}

TEST(ApplicationTest, MissingOpenerIsLoggedOnceAndNothingHappens) {
    LogCapture log;
    Application::urlOpener = "/nonexistent/ew-opener";
    Application::OpenURL("https://example.com");
    // A different address, so the single message expected below is not merely one per address.
    Application::OpenURL("https://example.com/again");
    EXPECT_EQ(log.Count("no URL opener"), 1);
    Application::urlOpener = "xdg-open";
}

TEST(QualitySettingsTest, EachLevelSetsWhatItCosts) {
    // Measured on a software renderer: multisampling triples a frame, the shadow pass and its
    // look-ups are a sixth, the terrain's normal maps and the sun in the sky a few per cent each;
    // half the window's size for the 3-D passes gave "Low" half as many frames again.
    struct Case {
        int level;
        bool shadows;
        int shadowResolution;
        int msaa;
        bool terrainNormalMaps;
        bool terrainLayerMeans;  // two texture reads a terrain pixel instead of five
        bool simpleSky;
        float renderScale;  // of the window, for the 3-D passes (pixels go with its square)
        float textureCameraScale;
        float personDistance;  // a person-sized mesh is drawn to here (0: to the draw distance)
    } cases[] = {
        {0, false, 512, 0, false, true, true, 0.5f, 0.75f, 100},
        {1, false, 512, 0, false, true, true, 0.6f, 0.75f, 120},
        {2, true, 1024, 0, true, false, false, 0.8f, 1, 180},
        {3, true, 2048, 4, true, false, false, 1, 1, 0},
    };
    // Both start at 0 and carry the previous level's values, so the cases must stay in ascending
    // level order for the strict comparisons below.
    float lastDistance = 0, lastTerrain = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.level);
        QualitySettings::SetQualityLevel(c.level);
        const RenderQuality& q = Graphics::Quality();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
        EXPECT_EQ(q.shadows, c.shadows);
        EXPECT_EQ(QualitySettings::shadows(), c.shadows);
        // With shadows off the resolution is not compared, so the 512 in the first two cases is
        // only a filler.
        if (c.shadows) {
            EXPECT_EQ(q.shadowResolution, c.shadowResolution);
            EXPECT_GT(q.shadowDistance, 0);
        }
        EXPECT_EQ(QualitySettings::antiAliasing(), c.msaa);
        EXPECT_EQ(q.terrainNormalMaps, c.terrainNormalMaps);
        EXPECT_EQ(q.terrainLayerMeans, c.terrainLayerMeans);
        EXPECT_EQ(q.simpleSky, c.simpleSky);
        EXPECT_FLOAT_EQ(q.renderScale, c.renderScale);
        EXPECT_FLOAT_EQ(q.textureCameraScale, c.textureCameraScale);
        EXPECT_FLOAT_EQ(q.smallObjectDistance[0], c.personDistance);
        for (int i = 0; i < 2; ++i) {
            // A larger size class is never left out nearer than a smaller one.
            const float small = q.smallObjectDistance[i], large = q.smallObjectDistance[i + 1];
            // Zero means no limit, so it counts as the farthest distance: once a class has no
            // limit, the next larger one may not have one either.
            if (small == 0) {
                EXPECT_EQ(large, 0) << "class " << i + 1;
            } else if (large != 0) {
                EXPECT_GT(large, small) << "class " << i + 1;
            }
            EXPECT_LT(small, QualitySettings::drawDistance()) << "class " << i;
        }
        EXPECT_GT(QualitySettings::drawDistance(), lastDistance) << "each level sees farther";
        EXPECT_GT(q.terrainDetail, lastTerrain) << "each level keeps the terrain's detail farther";
        lastDistance = QualitySettings::drawDistance();
        lastTerrain = q.terrainDetail;
    }
    LogCapture log;
    // One past the top is clamped to the highest level, here 7 to 3, with a warning.
    QualitySettings::SetQualityLevel(7);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "outside 0..3"));
}

TEST(RunAppTest, HeadlessRunStepsTheFramesAskedWithTheFixedTime) {
    LogCapture log;
    World world;
    AppOptions o;
    o.headless = true;
    o.frames = 5;
    o.fixedDt = 0.1;
    o.screenshotPath = (TempDir() / "none.png").string();
    // Frame 2 comes well before the fifth, so a run that stopped at its screenshot would leave
    // frameCount short of 5.
    o.screenshotFrame = 2;
    int started = 0;
    // Adds 1 only when the callback receives this very world, so a total of 1 proves both the
    // right argument and a single call.
    o.onStart = [&](World& w) { started += &w == &world; };
    EXPECT_EQ(RunApp(world, o), 0);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(Time::frameCount, 5) << "the screenshot does not end a run whose frames are set";
    // 5 frames x 0.1 s = 0.5 s of game time, whatever the real time taken.
    EXPECT_NEAR(Time::time, 0.5f, 1e-4f);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "none.png")) << "headless: no picture, and it says so";
    EXPECT_FALSE(std::filesystem::exists(o.screenshotPath));
}

TEST(RunAppTest, QuitEndsTheLoop) {
    LogCapture log;
    World world;
    AppOptions o;
    o.headless = true;
    o.fixedDt = 0.02;
    // No frame limit is set in this test, so only this system ends the run; the code given to Quit
    // becomes RunApp's result, and frame 3 is the last one counted.
    int id = world.AddSystem(Stage::EndOfFrame, [&] {
        if (Time::frameCount == 3) Application::Quit(4);
    });
    EXPECT_EQ(RunApp(world, o), 4);
    EXPECT_EQ(Time::frameCount, 3);
    world.RemoveSystem(id);
}

}  // namespace
}  // namespace ew
