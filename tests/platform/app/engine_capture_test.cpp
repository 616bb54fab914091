// --capture-audio: the engine mixes in memory at the game's pace and writes the mix to a WAV,
// even headless, so a run's sound can be measured.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "platform/app/engine.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace ew {
namespace {

// Plays a looping tone through a headless engine for one second of game time, then reads the
// captured WAV back and checks its length and loudness. The samples pass from clip to source to
// the audio system's mix and on to the file, with the world's fixed steps setting the pace.
TEST(EngineCapture, HeadlessRunWritesItsMixToTheFileAtTheGamesPace) {
    const auto dir = std::filesystem::temp_directory_path() / ("ew_capture_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string wav = (dir / "mix.wav").string();
    // 22050 samples at 44100 Hz last half a second, so the source has to loop to fill the second
    // that is run.
    std::vector<float> tone(22050);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(2 * 3.14159265f * 440 * static_cast<float>(i) / 44100);
    auto clip = AudioClip::Create("tone", tone, 1, 44100);
    {
        // The world is destroyed at the end of this scope, before the file is opened; the clip is
        // declared outside it because the source holds only a raw pointer.
        auto world = std::make_unique<World>();
        EngineOptions o;
        o.headless = true;
        o.memoryPrefs = true;
        o.captureAudio = wav;
        InstallEngine(*world, o);
        ASSERT_NE(AudioSystem::Current(), nullptr);
        EXPECT_FALSE(AudioSystem::Current()->isNullOutput()) << "headless, yet mixed";
        auto* g = new GameObject("Speaker");
        auto* src = g->AddComponent<AudioSource>();
        src->clip = clip.get();
        src->loop = true;
        src->Play();
        world->RunFrames(60, 1.0 / 60);  // one second of game time, however fast it runs
    }
    SF_INFO info{};
    SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << wav;
    std::vector<float> s(static_cast<size_t>(info.frames * info.channels));
    sf_read_float(f, s.data(), info.frames);
    sf_close(f);
    EXPECT_NEAR(static_cast<double>(info.frames) / info.samplerate, 1.0, 0.05);
    double e = 0;
    for (float x : s) e += static_cast<double>(x) * x;
    // Root mean square: a full sine of amplitude 0.5 gives about 0.35, so 0.05 leaves room for
    // attenuation yet rejects silence.
    EXPECT_GT(std::sqrt(e / static_cast<double>(s.size())), 0.05) << "the tone is in the file";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ew
