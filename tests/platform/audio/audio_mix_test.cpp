// What comes out of the mixer (OpenAL loopback, rendered in step with the frames): pitch,
// overlapping one-shots, levels, panning, pause, and the engine-sound demo file.
#include <gtest/gtest.h>
#include <sndfile.h>

#include "audio_test_support.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"

namespace ew {
namespace {

class AudioMix : public test::AudioWorld {
public:
    // Skips and frequencies are computed with this constant, so it has to equal the rate the
    // loopback renders at.
    static constexpr int kRate = 48000;
    std::unique_ptr<AudioClip> a440 = test::Tone(440, 1.0f, 0.25f);
    void SetUp() override { OpenLoopback(); }
    // Turns playOnAwake off before the clip is set, so a test decides itself when sound begins. A
    // null clip makes a source for one-shots.
    AudioSource* Source(AudioClip* c, Vector3 at = {0, 0, 0}) {
        auto* g = Make("Speaker");
        g->transform()->SetPosition(at);
        auto* s = g->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = c;
        return s;
    }
    // Runs `seconds` of frames and returns the left and right channels mixed meanwhile.
    std::pair<std::vector<float>, std::vector<float>> Run(double seconds, double skip = 0.05) {
        // Empties the buffer first, so the returned channels hold this run and nothing from
        // earlier frames.
        audio->TakeRendered();
        Seconds(seconds);
        auto mix = audio->TakeRendered();
        // Leaves out the first 50 ms, where a start, a pause or a gain change may still be
        // settling: of the 14,400 samples of Run(0.3), 2,400 are dropped and 12,000 returned.
        auto from = static_cast<size_t>(skip * kRate);
        return {test::Channel(mix, 0, from), test::Channel(mix, 1, from)};
    }
};

TEST_F(AudioMix, PitchScalesTheHeardFrequency) {
    struct Case {
        float pitch;
        double hz;
    } cases[] = {{1.0f, 440.0}, {1.5f, 660.0}, {0.5f, 220.0}, {2.0f, 880.0}};
    auto* s = Source(a440.get());
    // At pitch 2 the one-second clip lasts just 0.5 s, the length of the run, so without looping
    // the last row would sit right on the clip's end.
    s->loop = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch);
        s->pitch = c.pitch;
        s->Play();
        auto [left, right] = Run(0.5);
        EXPECT_NEAR(test::Frequency(left, kRate), c.hz, c.hz * 0.005);
        EXPECT_GT(test::Rms(left), 0.05);
        s->Stop();
    }
}

TEST_F(AudioMix, OverlappingOneShotsAddUp) {
    auto* s = Source(nullptr);
    s->PlayOneShot(a440.get());
    auto [one, r1] = Run(0.3);
    // With the 0.3 s already run this passes the clip's one second, so the first shot cannot add
    // to the next measurement.
    Seconds(1.0);  // let it end
    s->PlayOneShot(a440.get());
    s->PlayOneShot(a440.get());
    auto [two, r2] = Run(0.3);
    ASSERT_GT(test::Rms(one), 0.05);
    // Both shots start in the same frame, so their waves are in phase and the amplitude doubles.
    // Unrelated phases would give about 1.41 instead.
    EXPECT_NEAR(test::Rms(two) / test::Rms(one), 2.0, 0.1) << "the second shot is heard over the first";
}

TEST_F(AudioMix, VolumesMasterVolumeAndMute) {
    struct Case {
        const char* name;
        float volume, master, scale;
        bool mute;
        double ratio;  // level against full volume
    } cases[] = {
        {"full", 1, 1, 1, false, 1.0},
        {"source volume", 0.5f, 1, 1, false, 0.5},
        {"master volume", 1, 0.5f, 1, false, 0.5},
        {"both", 0.5f, 0.5f, 1, false, 0.25},
        {"one-shot scale", 1, 1, 0.5f, false, 0.5},
        {"muted", 1, 1, 1, true, 0.0},
    };
    auto* s = Source(nullptr);
    double full = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s->volume = c.volume;
        s->mute = c.mute;
        audio->SetMasterVolume(c.master);
        s->PlayOneShot(a440.get(), c.scale);
        auto [left, right] = Run(0.3);
        double level = test::Rms(left);
        // The first row sets the reference level for the others, so "full" has to stay at the head
        // of the table.
        if (full == 0) full = level;
        // Keeps a silent reference from being divided by below.
        ASSERT_GT(full, 0.05);
        EXPECT_NEAR(level / full, c.ratio, 0.03);
        s->Stop();
        Frame();
    }
}

TEST_F(AudioMix, PositionedSoundsPanByTheListenersPose) {
    struct Case {
        const char* name;
        Vector3 source;
        float listenerYaw;  // degrees, positive turns clockwise seen from above
        float blend;
        // With x to the right and z ahead at yaw 0, a yaw of 180 puts a source at +x on the left,
        // and a yaw of 90 faces +x, which puts one at +z on the left.
        int louder;  // 0 left, 1 right, -1 equal
    } cases[] = {
        {"right of the listener", {10, 0, 0}, 0, 1, 1},
        {"left of the listener", {-10, 0, 0}, 0, 1, 0},
        {"behind a listener turned round", {10, 0, 0}, 180, 1, 0},
        {"ahead of a listener turned right", {0, 0, 10}, 90, 1, 0},
        {"2-D ignores the position", {10, 0, 0}, 0, 0, -1},
    };
    auto* ears = Make("Camera");
    ears->AddComponent<AudioListener>();
    auto* s = Source(a440.get());
    s->loop = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ears->transform()->SetRotation(Quat::Euler(0, c.listenerYaw, 0));
        s->transform()->SetPosition(c.source);
        s->spatialBlend = c.blend;
        s->Play();
        auto [left, right] = Run(0.2);
        double l = test::Rms(left), r = test::Rms(right);
        // Silence would pass for neither side, and for the 2-D row it would divide zero by zero.
        ASSERT_GT(l + r, 0.01);
        if (c.louder == 1) {
            EXPECT_GT(r, l * 1.5);
        } else if (c.louder == 0) {
            EXPECT_GT(l, r * 1.5);
        } else {
            EXPECT_NEAR(l / r, 1.0, 0.01);
        }
        s->Stop();
    }
}

TEST_F(AudioMix, DistanceAttenuatesPositionedSounds) {
    // Both positions lie straight ahead, so the move changes the distance and not the panning, and
    // one channel is enough to compare.
    auto* s = Source(a440.get(), {0, 0, 1});
    s->loop = true;
    s->spatialBlend = 1;
    s->Play();
    auto [nearL, nearR] = Run(0.2);
    s->transform()->SetPosition({0, 0, 8});
    auto [farL, farR] = Run(0.2);
    // At distance 1 the sound is at full level and at 8 it should be 0.125 of that.
    EXPECT_NEAR(test::Rms(farL) / test::Rms(nearL), 1.0 / 8.0, 0.02) << "1/d beyond minDistance";
}

TEST_F(AudioMix, PauseSilencesAndUnPauseResumes) {
    auto* s = Source(a440.get());
    s->loop = true;
    s->Play();
    auto [before, r0] = Run(0.2);
    s->Pause();
    auto [paused, r1] = Run(0.3);
    s->UnPause();
    auto [after, r2] = Run(0.2);
    EXPECT_GT(test::Rms(before), 0.05);
    EXPECT_LT(test::Rms(paused), 1e-4);
    EXPECT_NEAR(test::Rms(after), test::Rms(before), 0.01);
    // The same silence is now asked of the system as a whole, with the source itself left playing.
    audio->PauseAll();
    auto [held, r3] = Run(0.3);
    EXPECT_LT(test::Rms(held), 1e-4);
    audio->ResumeAll();
    auto [resumed, r4] = Run(0.2);
    EXPECT_GT(test::Rms(resumed), 0.05);
}

// The demo: an engine loop whose pitch follows a value (here rpm rising over two seconds),
// written to a wave file and read back: each quarter second sounds higher than the last.
TEST_F(AudioMix, EnginePitchFollowsAValueInTheWrittenWave) {
    const std::string file = EIGHTWAY_BINARY_DIR "/engine_pitch_demo.wav";
    // SetUp has already opened a loopback without a file, so that system is destroyed before the
    // one that writes the wave is opened.
    audio.reset();
    Open(AudioSystemOptions::Output::Loopback, false, file);
    // 200 Hz for 0.5 s is 100 whole cycles, so the loop joins without a jump in the wave.
    auto engine = test::Tone(200, 0.5f, 0.4f);  // one cycle-exact loop
    auto* s = Source(engine.get());
    s->loop = true;
    s->Play();
    float rpm = 600;
    for (int frame = 0; frame < 120; ++frame) {
        // Dividing by 119 makes the last of the 120 frames reach exactly 6000 rpm.
        rpm = 600 + 5400 * frame / 119.0f;
        // 600 rpm gives pitch 0.25 (50 Hz), 3300 gives 0.875 (175 Hz) and 6000 gives 1.5 (300 Hz).
        s->pitch = Mathf::Lerp(0.25f, 1.5f, Mathf::InverseLerp(600, 6000, rpm));
        Frame();
    }
    audio.reset();  // closes the file

    // libsndfile wants the format field zero when opening a file for reading, hence the braces.
    SF_INFO info{};
    SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << file;
    std::vector<float> mix(static_cast<size_t>(info.frames * info.channels));
    sf_readf_float(f, mix.data(), info.frames);
    sf_close(f);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_NEAR(static_cast<double>(info.frames) / info.samplerate, 2.0, 0.01);
    const size_t quarter = static_cast<size_t>(info.samplerate) / 4;
    double previous = 0;
    for (size_t w = 0; w < 8; ++w) {
        double hz = test::Frequency(test::Channel(mix, 0, w * quarter, (w + 1) * quarter), info.samplerate);
        SCOPED_TRACE(testing::Message() << "window " << w << ": " << hz << " Hz");
        // The pitch climbs about 0.156 per window, so even the last step, from about 1.27 to 1.42,
        // is a rise of 12 percent and clears the 5 percent asked for.
        EXPECT_GT(hz, previous * 1.05);
        previous = hz;
    }
    // 1.42 is the pitch in the middle of the last window, not the final 1.5, as the measured
    // frequency is an average over the quarter second.
    EXPECT_NEAR(previous, 200 * 1.42, 200 * 0.1) << "near the top pitch at the end";
}

}  // namespace
}  // namespace ew
