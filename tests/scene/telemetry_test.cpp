// Telemetry lines: one per second of game time, with the player's speed and the money.
#include "scene/telemetry.h"

#include <filesystem>
#include <fstream>

#include "game_scene_fixture.h"
#include "platform/app/run_app.h"
#include "scene/keuangan.h"

namespace ew {
namespace {

using test::GameScene;

TEST_F(GameScene, TelemetryWritesALinePerSecondWithPlayerAndMoney) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    std::string path = (assets / "telemetry.jsonl").string();
    auto& t = world->AddService<Telemetry>(*world, path);
    Telemetry::AddField("gear", [] { return 3; });
    Go();
    ASSERT_TRUE(t.ok());
    PlayerPrefs::SetInt("Currency", 1234);  // the controller reloads the wallet every frame
    Player()->GetComponent<Rigidbody>()->SetVelocity({0, 0, 10});
    Seconds(3.5);
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_EQ(lines.size(), 4u);  // at 0, 1, 2 and 3 s
    EXPECT_NEAR(lines[3]["time"].get<double>() - lines[2]["time"].get<double>(), 1.0, 0.02);
    EXPECT_NEAR(lines[3]["speedKmh"].get<double>(), 36.0, 0.5);
    EXPECT_EQ(lines[3]["money"].get<int>(), 1234);
    EXPECT_EQ(lines[3]["gear"].get<int>(), 3);
    auto scenes = lines[3]["scenes"];
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "Play"), scenes.end());
    EXPECT_NE(std::find(scenes.begin(), scenes.end(), "Terrain 1"), scenes.end());
}

// Each line sums up the frames since the one before: the mean and the longest frame time as
// the frame loop measured them.
TEST_F(GameScene, TelemetryLinesGiveTheMeanAndLongestFrameSinceTheLastLine) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    std::string path = (assets / "telemetry_frames.jsonl").string();
    world->AddService<Telemetry>(*world, path);
    Go();
    // 60 frames a second: every frame 4 ms of work except one of 25 ms in the second second.
    for (int i = 0; i < 150; ++i) {
        FrameTiming::lastWorkSeconds = i == 90 ? 0.025 : 0.004;
        Frame();
    }
    FrameTiming::lastWorkSeconds = 0;
    std::ifstream in(path);
    std::vector<nlohmann::json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NEAR(lines[1]["frameMs"]["max"].get<double>(), 4.0, 1e-6);
    EXPECT_NEAR(lines[1]["frameMs"]["mean"].get<double>(), 4.0, 1e-6);
    EXPECT_NEAR(lines[2]["frameMs"]["max"].get<double>(), 25.0, 1e-6);
    EXPECT_NEAR(lines[2]["frameMs"]["mean"].get<double>(), (59 * 4.0 + 25.0) / 60, 1e-6);
    EXPECT_TRUE(lines[2]["drawCalls"].is_number_integer());
    EXPECT_TRUE(lines[2]["triangles"].is_number_integer());
}

}  // namespace
}  // namespace ew
