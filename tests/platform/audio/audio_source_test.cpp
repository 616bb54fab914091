// Play state of sources without a sound device: time, clip end, pause, one-shots, PauseAll.
#include "platform/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "audio_test_support.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/register_audio.h"

namespace ew {
namespace {

// No real sound device may answer in these tests, wherever they run: the device list names a
// driver that does not exist, so opening "the device" fails as on a machine without a card.
const bool kNoDevice = [] {
    // Runs during static initialisation, before main and so before a test can open OpenAL, which
    // reads this variable. The final 1 replaces a value already set in the environment.
    setenv("ALSOFT_DRIVERS", "eightway-no-such-driver", 1);
    return true;
}();

// Opens the null output, so nothing is mixed and a source's time moves with the frames the test
// runs. That makes play state and time checkable without listening to samples.
class AudioState : public test::AudioWorld {
public:
    std::unique_ptr<AudioClip> twoSeconds = test::Tone(440, 2.0f);
    std::unique_ptr<AudioClip> short1 = test::Tone(440, 0.25f);
    void SetUp() override { Open(AudioSystemOptions::Output::Null); }
    AudioSource* Source(AudioClip* c = nullptr, bool playOnAwake = false) {
        auto* g = Make("Speaker");
        // The object stays inactive until the clip and playOnAwake are set. Added to an active
        // object, the source would be enabled with its default fields, and playOnAwake would have
        // no clip to start.
        g->SetActive(false);
        auto* s = g->AddComponent<AudioSource>();
        s->clip = c;
        s->playOnAwake = playOnAwake;
        g->SetActive(true);
        return s;
    }
};

TEST(AudioOutput, NoDeviceFallsBackToNullWithOneWarningAndStillAdvances) {
    // Also uses the constant, which ties the test to the environment change made above.
    ASSERT_TRUE(kNoDevice);
    World world;
    LogCapture log;
    // Default options ask for the real device, unlike the fixtures, so this goes through the
    // failed open and the fallback.
    AudioSystem audio(world, {});
    EXPECT_TRUE(audio.isNullOutput());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no sound device"));

    auto clip = test::Tone(440, 0.5f);
    auto* s = (new GameObject("S"))->AddComponent<AudioSource>();
    s->clip = clip.get();
    s->Play();
    world.RunFrames(15, 1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 14 / 60.0, 1e-3);  // the first frame starts it, each later one adds 1/60
    // By now 44 steps of 1/60 have been added, 0.73 s against a clip of 0.5 s.
    world.RunFrames(30, 1.0 / 60);
    EXPECT_FALSE(s->isPlaying()) << "the clip's end is reached with game frames alone";
    // Still one after 45 frames: the warning belongs to the opening and is not repeated while
    // running.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST_F(AudioState, PauseKeepsTimeAndUnPauseCarriesOn) {
    auto* s = Source(twoSeconds.get());
    s->Play();
    Seconds(0.5);
    const float atPause = s->time();
    EXPECT_NEAR(atPause, 0.5f, 0.05f);
    s->Pause();
    Frame();
    EXPECT_FALSE(s->isPlaying());
    // Read again after the frame that followed Pause, so the comparison starts from the settled
    // position and not from atPause.
    const float frozen = s->time();
    Seconds(1.0);
    EXPECT_FLOAT_EQ(s->time(), frozen);
    s->UnPause();
    EXPECT_TRUE(s->isPlaying());
    Seconds(0.5);
    EXPECT_NEAR(s->time(), frozen + 0.5f, 0.05f);
    // 0.5 + 0.5 + 1.2 s of playing exceeds the two seconds of the clip; the paused second does not
    // count.
    Seconds(1.2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f) << "a finished voice rewinds";
}

TEST_F(AudioState, LoopWrapsTimeAndPitchScalesIt) {
    struct Case {
        float pitch;
        bool loop;
        double seconds;
        bool playing;
        // Seconds times pitch, less two for a wrap: 1.25 s at pitch 2 is 2.5 s of clip, which is
        // 0.5 when looping. Without looping the clip has ended and time is back at 0.
        float time;  // expected, s
    } cases[] = {
        {1.0f, true, 2.5, true, 0.5f},     // wrapped once
        {2.0f, true, 1.25, true, 0.5f},    // twice the speed
        {0.5f, false, 3.0, true, 1.5f},    // half speed: not yet at the end
        {2.0f, false, 1.25, false, 0.0f},  // ended
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " loop " << c.loop);
        auto* s = Source(twoSeconds.get());
        s->pitch = c.pitch;
        s->loop = c.loop;
        s->Play();
        // The first frame after Play starts the voice without advancing it, so a frame of zero
        // length uses that up and the seconds below count in full.
        Frame(0.0);  // starts it
        Seconds(c.seconds, 1.0 / 50);
        EXPECT_EQ(s->isPlaying(), c.playing);
        EXPECT_NEAR(s->time(), c.time, 0.03f);
        s->Stop();
    }
}

TEST_F(AudioState, OneShotsOverlapAndNeverReplaceEachOther) {
    auto* s = Source(twoSeconds.get());
    s->loop = true;
    s->Play();
    Seconds(0.1);
    s->PlayOneShot(short1.get());
    Seconds(0.1);
    s->PlayOneShot(short1.get(), 0.5f);
    Frame();
    // The shots began at about 0.1 s and 0.2 s and last 0.25 s each, so both are sounding now.
    EXPECT_EQ(s->oneShotCount(), 2) << "the second one-shot plays over the first";
    EXPECT_NEAR(s->time(), 0.2f, 0.03f) << "one-shots leave the main voice alone";
    Seconds(0.2);
    // At about 0.4 s the first has ended (0.35 s) and the second has not (0.45 s).
    EXPECT_EQ(s->oneShotCount(), 1);
    Seconds(0.2);
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_TRUE(s->isPlaying());
    s->PlayOneShot(short1.get());
    // Stop ends one-shots along with the main voice, even one that has not yet seen a frame.
    s->Stop();
    EXPECT_EQ(s->oneShotCount(), 0);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioState, OneShotAloneCountsAsPlaying) {
    auto* s = Source();
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(short1.get());
    // Holds before a frame has run, so a caller can rely on the answer straight after PlayOneShot.
    EXPECT_TRUE(s->isPlaying());
    Seconds(0.4);
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(nullptr);  // a missing clip is ignored
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioState, ClipChangeDeactivationAndPlayOnAwake) {
    auto* s = Source(twoSeconds.get(), true);
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake starts the clip when the source is enabled";
    Seconds(0.3);
    // Nothing but the assignment happens before the checks, no Stop and no frame, so the source
    // must notice the changed clip by the time it is asked.
    s->clip = short1.get();  // a new clip stops the old one
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->Play();
    Seconds(0.1);
    s->gameObject()->SetActive(false);
    EXPECT_FALSE(s->isPlaying()) << "deactivating stops the sound";
    // Left on, it would start the clip again when the object is reactivated, as it did at the top
    // of this test.
    s->playOnAwake = false;
    s->gameObject()->SetActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioState, SetTimeSeeksAndIsClampedToTheClip) {
    auto* s = Source(twoSeconds.get());
    s->SetTime(1.5f);  // while stopped: where Play starts
    s->Play();
    Frame();
    // The seek made while stopped survives Play, and the starting frame adds no time, hence the
    // tight tolerance.
    EXPECT_NEAR(s->time(), 1.5f, 1e-3);
    // Read back without a frame in between: a seek on a playing source shows in time() at once.
    s->SetTime(0.25f);
    EXPECT_NEAR(s->time(), 0.25f, 1e-3);
    s->SetTime(-3.0f);
    EXPECT_FLOAT_EQ(s->time(), 0.0f);
    s->SetTime(99.0f);
    // The frame is needed here, since the end of a clip is dealt with as time advances.
    Frame();
    EXPECT_FALSE(s->isPlaying()) << "seeking past the end ends the clip";
}

TEST_F(AudioState, PauseAllHoldsEverySoundAndResumeAllKeepsGamePausesPaused) {
    auto* a = Source(twoSeconds.get());
    auto* b = Source(twoSeconds.get());
    a->Play();
    b->Play();
    Seconds(0.5);
    // Two kinds of pause overlap from here on. ResumeAll must lift its own and leave this one, so
    // b has to stay where it is.
    b->Pause();  // the game's own pause
    Frame();
    audio->PauseAll();
    const float ta = a->time(), tb = b->time();
    Seconds(1.0);
    EXPECT_FLOAT_EQ(a->time(), ta) << "held where it was";
    audio->ResumeAll();
    Frame();
    Seconds(0.25);
    // The tolerance leaves room for the extra frame run after ResumeAll, about 0.017 s.
    EXPECT_NEAR(a->time(), ta + 0.25f, 0.03f);
    EXPECT_FLOAT_EQ(b->time(), tb);
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(AudioState, ASourceThatIgnoresTheListenerPausePlaysOnThroughPauseAll) {
    auto* music = Source(twoSeconds.get());
    // Set before Play, so the voice carries the exemption from its start.
    music->ignoreListenerPause = true;
    auto* engine = Source(twoSeconds.get());
    music->Play();
    engine->Play();
    Seconds(0.25);
    audio->PauseAll();
    const float tm = music->time(), te = engine->time();
    Seconds(0.5);
    EXPECT_NEAR(music->time(), tm + 0.5f, 0.03f) << "the music runs on under an advertisement";
    EXPECT_FLOAT_EQ(engine->time(), te);
    audio->ResumeAll();
    // In all 0.25 + 0.5 + 2.0 = 2.75 s for the music, which had to keep counting during PauseAll
    // to get there.
    Seconds(2.0);
    EXPECT_FALSE(music->isPlaying()) << "and ends when its clip ends";
}

TEST_F(AudioState, DestroyedClipEndsTheVoiceAndSystemMayGoFirst) {
    auto clip = test::Tone(440, 1.0f);
    auto* s = Source(clip.get());
    s->Play();
    Frame();
    // Destroys the clip under a playing voice. The source must find it gone and end, without
    // reading its samples.
    clip.reset();
    Frame();
    EXPECT_FALSE(s->isPlaying());
    s->clip = twoSeconds.get();
    s->Play();
    // From here nothing advances or mixes the voice, yet the source keeps its own play state, and
    // both frames and Stop have to work without a system.
    audio.reset();  // the world keeps running without audio
    Frames(3);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
}

TEST_F(AudioState, MasterVolumeIsClamped) {
    AudioListener::SetVolume(0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f);
    AudioListener::SetVolume(3.0f);
    // Set through the listener's static call and read from the system: both reach the same value,
    // held between 0 and 1.
    EXPECT_FLOAT_EQ(audio->masterVolume(), 1.0f);
    AudioListener::SetVolume(-1.0f);
    EXPECT_FLOAT_EQ(audio->masterVolume(), 0.0f);
}

TEST_F(AudioState, RegisteredFieldsAndMethods) {
    RegisterAudioTypes();
    // The second call is deliberate: registering again must do no harm, as more than one place may
    // ask for it.
    RegisterAudioTypes();
    const TypeInfo* t = TypeRegistry::Find("AudioSource");
    ASSERT_NE(t, nullptr);
    // These names are looked up as strings, so renaming one breaks the lookup while the C++ code
    // still compiles.
    for (const char* f : {"clip", "loop", "volume", "pitch", "spatialBlend", "playOnAwake"})
        EXPECT_NE(t->FindField(f), nullptr) << f;
    auto* s = Source(twoSeconds.get());
    // Calls the method by name and returns whether that worked; the state check after it shows
    // that Play really ran.
    EXPECT_TRUE(TypeRegistry::Call(s, "Play"));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_TRUE(TypeRegistry::Call(s, "Stop"));
    EXPECT_FALSE(s->isPlaying());
    EXPECT_NE(TypeRegistry::Find("AudioListener"), nullptr);
}

}  // namespace
}  // namespace ew
