// Clips from files: WAV and OGG decoded through libsndfile, MP3 streamed through mpg123,
// damaged files refused with one log line, and the asset loaders.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <fstream>

#include "audio_test_support.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/register_audio.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

// sox writes the tone, lame encodes it (argument vectors, never a shell line).
fs::path MakeTone(const fs::path& dir, const std::string& name, double seconds, int channels = 1) {
    // The wave is named after name alone, so a second call with the same name and directory
    // overwrites the first one.
    fs::path wav = dir / (name + ".wav");
    // With -n sox reads no input and synth generates the sound. A failed run gives an empty path,
    // which callers check so that a machine without the tools skips the test instead of failing
    // it.
    if (!test::RunTool({"sox", "-n", "-r", "44100", "-c", std::to_string(channels), "-b", "16", wav.string(),
                        "synth", std::to_string(seconds), "sine", "440", "vol", "0.5"}))
        return {};
    return wav;
}

// Goes through a wave of the same name, which stays in dir beside the result. The path comes back
// empty if either tool fails, so one check by the caller covers both sox and lame.
fs::path MakeMp3(const fs::path& dir, const std::string& name, double seconds) {
    fs::path wav = MakeTone(dir, name, seconds);
    if (wav.empty()) return {};
    fs::path mp3 = dir / (name + ".mp3");
    if (!test::RunTool({"lame", "--quiet", "-b", "128", wav.string(), mp3.string()})) return {};
    return mp3;
}

// Gives a test a directory named after itself, so files of different tests do not collide. The
// name can be read in the member initialiser because gtest builds the fixture when that test is
// about to run.
class AudioFiles : public test::AudioWorld {
public:
    fs::path dir = test::TempDir(testing::UnitTest::GetInstance()->current_test_info()->name());
    // The directory goes last, after the base's teardown and after the asset cache has been
    // cleared, so clips that stream from these files are let go before the files are removed.
    void TearDown() override {
        test::AudioWorld::TearDown();
        Assets::Clear();
        fs::remove_all(dir);
    }
};

TEST_F(AudioFiles, WavAndOggDecodeToTheirLengthAndLayout) {
    struct Case {
        const char* ext;
        int channels;
        double seconds;
    } cases[] = {{"wav", 1, 0.5}, {"wav", 2, 1.25}, {"ogg", 1, 0.75}, {"ogg", 2, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ext << " " << c.channels << " ch");
        fs::path src = MakeTone(dir, "t", c.seconds, c.channels);
        // The skip returns from the whole test, so the remaining rows are not tried either.
        if (src.empty()) GTEST_SKIP() << "sox is needed to make test sounds";
        fs::path file = dir / (std::string("t.") + c.ext);
        // For a wav row both paths are dir/t.wav and the tone is loaded as it is; sox must not be
        // asked to write over its own input.
        if (file != src) {
            ASSERT_TRUE(test::RunTool({"sox", src.string(), file.string()}));
        }
        auto clip = AudioClip::LoadFromFile(file.string(), false);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), 44100);
        EXPECT_NEAR(clip->length(), c.seconds, 0.01);
        EXPECT_FALSE(clip->streaming());
        // samples() counts per channel while pcm() is interleaved: 1.25 s in stereo is 55,125
        // samples and 110,250 values.
        ASSERT_EQ(clip->pcm().size(), static_cast<size_t>(clip->samples() * c.channels));
        std::vector<float> left;
        // Stepping by the channel count picks the first channel out of the interleaved data, and
        // dividing by 32768 brings 16-bit values into -1 to 1.
        for (size_t i = 0; i < clip->pcm().size(); i += static_cast<size_t>(c.channels))
            left.push_back(clip->pcm()[i] / 32768.0f);
        EXPECT_NEAR(test::Frequency(left, 44100), 440, 2);
    }
}

TEST_F(AudioFiles, Mp3StreamsToItsEndAndReportsItsLength) {
    fs::path mp3 = MakeMp3(dir, "song", 1.0);
    if (mp3.empty()) GTEST_SKIP() << "sox and lame are needed to make a test MP3";
    LogCapture quiet;
    auto clip = AudioClip::LoadFromFile(mp3.string(), true);
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->streaming());
    EXPECT_TRUE(clip->pcm().empty()) << "streamed clips keep no samples in memory";
    // Looser than for wav and ogg because MP3 holds whole frames of 1152 samples, about 26 ms at
    // 44.1 kHz, so the encoder's padding can lengthen the clip.
    EXPECT_NEAR(clip->length(), 1.0, 0.06);
    EXPECT_EQ(clip->Name(), "song");

    OpenLoopback();
    auto* s = Make("Music")->AddComponent<AudioSource>();
    s->clip = clip.get();
    s->Play();
    // Drops what was rendered before this point, so index 0 of the mix taken below lies at the
    // start of playback.
    audio->TakeRendered();
    Seconds(0.5);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.5, 0.05);
    // Brings the total to 1.1 s, beyond the longest length accepted above (1.06 s).
    Seconds(0.6);
    EXPECT_FALSE(s->isPlaying()) << "ends after its length";
    auto mix = audio->TakeRendered();
    const size_t rate = static_cast<size_t>(audio->renderRate());
    // Measures from 0.1 s to 0.8 s, clear of the start and of the padded end, where silence would
    // spoil the frequency and the level.
    auto heard = test::Channel(mix, 0, rate / 10, rate * 8 / 10);
    EXPECT_NEAR(test::Frequency(heard, static_cast<int>(rate)), 440, 3) << "the decoded tone is heard";
    EXPECT_GT(test::Rms(heard), 0.1);
    Seconds(0.3);
    // The mix was emptied by the call above, so this one holds just the 0.3 s after the end.
    EXPECT_LT(test::Rms(test::Channel(audio->TakeRendered(), 0)), 1e-4) << "silent after the end";
    EXPECT_EQ(quiet.Count(LogLevel::Error), 0);
}

TEST_F(AudioFiles, LoopingStreamKeepsPlayingPastItsEnd) {
    fs::path mp3 = MakeMp3(dir, "loop", 0.4);
    if (mp3.empty()) GTEST_SKIP() << "sox and lame are needed to make a test MP3";
    auto clip = AudioClip::LoadFromFile(mp3.string(), true);
    ASSERT_NE(clip, nullptr);
    OpenLoopback();
    auto* s = Make("Music")->AddComponent<AudioSource>();
    s->clip = clip.get();
    s->loop = true;
    s->Play();
    Seconds(1.0);
    // Throws away the first second, or 2.5 passes of the 0.4 s clip, so the level below can come
    // only from data read again after a wrap.
    audio->TakeRendered();
    Seconds(0.5);  // the third and fourth passes
    EXPECT_TRUE(s->isPlaying());
    EXPECT_LT(s->time(), clip->length());
    EXPECT_GT(test::Rms(test::Channel(audio->TakeRendered(), 0)), 0.1) << "refilled from the start";
}

TEST_F(AudioFiles, DamagedOrMissingFilesAreRefusedWithOneLine) {
    fs::path good = MakeMp3(dir, "good", 0.5);
    struct Case {
        const char* name;
        std::string bytes;  // file content; "-" for no file at all
    } cases[] = {
        {"missing.mp3", "-"},
        {"empty.mp3", ""},
        {"text.mp3", "this is not music, just a note someone renamed\n"},
        {"zeros.mp3", std::string(20000, '\0')},
        {"noise.wav", std::string(5000, 'x')},
        {"text.ogg", "OggS but not really"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Without lame this row is left out and the others still run, so the test needs no skip.
    if (!good.empty()) {  // a real MP3 cut off after its first few bytes
        std::ifstream in(good, std::ios::binary);
        std::string head(200, '\0');
        in.read(head.data(), 200);
        // Forty bytes are far less than one frame at 128 kbit/s (about 417 bytes), so there may be
        // a valid header but no complete frame to decode.
        all.push_back({"truncated.mp3", head.substr(0, 40)});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        fs::path p = dir / c.name;
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the load. An empty string still creates an empty file, unlike "-".
        if (c.bytes != "-") std::ofstream(p, std::ios::binary) << c.bytes;
        for (bool streaming : {true, false}) {
            // Cleared for each load, as the count of one below is per attempt and both modes must
            // refuse the file.
            log.Clear();
            auto clip = AudioClip::LoadFromFile(p.string(), streaming);
            EXPECT_EQ(clip, nullptr);
            EXPECT_EQ(log.Lines().size(), 1u);
            EXPECT_TRUE(log.Contains(LogLevel::Error, p.string()));
        }
    }
}

TEST_F(AudioFiles, AssetLoadersByExtension) {
    RegisterAudioTypes();
    fs::path wav = MakeTone(dir, "click", 0.2);
    fs::path mp3 = MakeMp3(dir, "music", 0.5);
    if (wav.empty() || mp3.empty()) GTEST_SKIP() << "sox and lame are needed to make test sounds";
    // Converted from the click, hence the same 0.2 s in the table below.
    ASSERT_TRUE(test::RunTool({"sox", wav.string(), (dir / "beep.ogg").string()}));
    Assets::SetRoot(dir.string());
    struct Case {
        const char* path;
        bool streaming;
        // The caller passes no streaming flag here, so the loader has to choose by extension: mp3
        // streams, wav and ogg are decoded whole.
        double seconds;
    } cases[] = {{"click.wav", false, 0.2}, {"beep.ogg", false, 0.2}, {"music.mp3", true, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto* clip = Assets::Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->streaming(), c.streaming);
        EXPECT_NEAR(clip->length(), c.seconds, 0.06);
        // The clip keeps the path as it was asked for, relative to the root, not the full file
        // name.
        EXPECT_EQ(clip->path, c.path);
        EXPECT_EQ(Assets::Load<AudioClip>(c.path), clip) << "loaded once, shared";
    }
}

}  // namespace
}  // namespace ew
