// The music player over a folder of MP3 files made by the test with sox and lame: the list,
// next and previous at both ends, the labels at start, the advance (held by a pause), files
// that cannot be played, and the file browser's settings for music and video.
#include "media/mp3_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../platform/audio/audio_test_support.h"
#include "media/browser_mp3.h"
#include "media/browser_video.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"
#include "platform/data/player_prefs.h"
#include "platform/services/ads/ad_network.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/services/files/file_browser.h"
#include "platform/services/files/file_browser_dialog.h"
#include "platform/ui/text.h"
#include "support/game_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

// One MP3 of a tone `seconds` long; empty path when sox or lame are missing.
fs::path MakeMp3(const fs::path& file, float seconds) {
    // The intermediate file is named after the target, "a.mp3.wav" for "a.mp3", and is removed
    // whether or not the encoding worked.
    const fs::path wav = file.parent_path() / (file.filename().string() + ".wav");
    if (!test::RunTool({"sox", "-n", "-r", "44100", "-c", "1", wav.string(), "synth", std::to_string(seconds),
                        "sine", "440"}))
        return {};
    const bool ok = test::RunTool({"lame", "--quiet", "-b", "64", wav.string(), file.string()});
    fs::remove(wav);
    return ok ? file : fs::path{};
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// Each test gets its own folder tree and an active scene. The process id keeps parallel runs
// apart, while tests within one process reuse the same path and rely on TearDown to clear it.
class Music : public test::TestWorld {
public:
    fs::path root = fs::temp_directory_path() / ("ew_music_" + std::to_string(::getpid()));
    fs::path folder = root / "Music";
    Scene* scene = nullptr;
    MP3Manager* mp3 = nullptr;

    void SetUp() override {
        // Creates the root as well, which the headless game is then given as its folder.
        fs::create_directories(folder);
        test::InstallHeadlessGame(*world, root.string());
        scene = world->CreateScene("Menu", false);
        world->SetActiveScene(scene);
        world->ActivateScene(scene);
    }
    void TearDown() override { fs::remove_all(root); }

    // The three files a.mp3 (1 s), B.MP3 (1.5 s), c.mp3 (0.5 s), with things around them that
    // are no music of this folder.
    void ThreeSongs() {
        if (MakeMp3(folder / "a.mp3", 1.0f).empty() || MakeMp3(folder / "B.MP3", 1.5f).empty() ||
            MakeMp3(folder / "c.mp3", 0.5f).empty())
            GTEST_SKIP() << "sox and lame are needed to make the test MP3s";
        // The copies hold real MP3 data, so only their name or their place can keep them out of
        // the list.
        fs::copy_file(folder / "a.mp3", folder / "d.mp3.bak");
        fs::create_directories(folder / "sub");
        fs::copy_file(folder / "a.mp3", folder / "sub" / "e.mp3");
        // A directory with a matching extension: a check of the name alone would let it in.
        fs::create_directories(folder / "folder.mp3");
        WriteText(folder / "notes.txt", "not music");
    }
    std::string Path(const std::string& name) const { return (folder / name).string(); }
    GameObject* Child(const char* name, GameObject* parent) {
        auto* g = new GameObject(name, scene);
        g->transform()->SetParent(parent->transform(), false);
        return g;
    }
    // A player whose folder label shows `dir` ("" leaves it empty) and whose path label shows
    // `initialPath`, started.
    MP3Manager* Player(const std::string& dir, const std::string& initialPath = "") {
        auto* o = new GameObject("Music Player", scene);
        // Kept inactive while it is put together, so the player does not start before its source
        // and labels are set. Activating it and running one frame then starts it with everything
        // in place.
        o->SetActive(false);
        mp3 = o->AddComponent<MP3Manager>();
        auto* src = Child("Music Source", o)->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->ignoreListenerPause = true;
        mp3->audioSource = src;
        mp3->FileName = Child("FileName", o)->AddComponent<Text>();
        mp3->FilePath = Child("FilePath", o)->AddComponent<Text>();
        mp3->FileDir = Child("FileDir", o)->AddComponent<Text>();
        mp3->FileDir->text = dir;
        mp3->FilePath->text = initialPath;
        o->SetActive(true);
        Frame();
        return mp3;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> v;
        for (const std::string& s : mp3->songs) v.push_back(fs::path(s).filename().string());
        return v;
    }
    // Silence gives an empty string, so one comparison checks both that something plays and which
    // file it is.
    std::string Playing() const {
        return mp3->audioSource->isPlaying() ? fs::path(mp3->playingFile()).filename().string() : "";
    }
};

TEST_F(Music, TheListHoldsTheFoldersOwnMp3FilesWhateverTheirCase) {
    ThreeSongs();
    Player(folder.string());
    // The order ignores case too: by plain byte values "B.MP3" would come before "a.mp3".
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.mp3", "B.MP3", "c.mp3"}))
        << "no .mp3.bak, no text, no sub-folder's files, no folder named like a file";
    EXPECT_EQ(mp3->FilePath->text, Path("a.mp3"));
    EXPECT_EQ(mp3->FileName->text, "a");
}

TEST_F(Music, FoldersWithoutMusicKeepTheLabels) {
    fs::create_directories(root / "Empty");
    WriteText(root / "Empty" / "song.mp3.bak", "x");
    // An existing folder without songs is logged once; a missing folder is not logged with that
    // message.
    struct Case {
        std::string dir;
        bool logged;
    };
    for (const Case& c : {Case{(root / "Empty").string(), true}, Case{(root / "Missing").string(), false}}) {
        SCOPED_TRACE(c.dir);
        // Both cases share one log, so the count has to start from zero each time.
        log.Clear();
        Player(c.dir, "/somewhere/kept.mp3");
        EXPECT_TRUE(mp3->songs.empty());
        EXPECT_EQ(log.Count("no songs found in dir: " + c.dir), c.logged ? 1 : 0);
        EXPECT_EQ(mp3->FilePath->text, "/somewhere/kept.mp3");
        // With an empty list there is no index to wrap to, so both calls must leave label and
        // source alone.
        mp3->NextSong();
        mp3->PreSong();
        Frames(3);
        EXPECT_EQ(mp3->FilePath->text, "/somewhere/kept.mp3") << "nothing to go to";
        EXPECT_FALSE(mp3->audioSource->isPlaying());
    }
}

TEST_F(Music, NextAndPreviousWrapAtBothEnds) {
    ThreeSongs();
    struct Case {
        int from;
        bool next;
        std::string lands;
    };
    // With three songs, next from index 2 wraps to 0 and previous from 0 wraps to 2; the other two
    // cases step inside the list and both land on index 1.
    const Case cases[] = {{2, true, "a.mp3"}, {0, false, "c.mp3"}, {0, true, "B.MP3"}, {2, false, "B.MP3"}};
    Player(folder.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        // Set directly, so no case depends on where the one before it landed.
        mp3->currentSong_index = c.from;
        c.next ? mp3->NextSong() : mp3->PreSong();
        // The label is checked before any frame runs, so it has to change within the call; the
        // sound is given two frames.
        EXPECT_EQ(mp3->FilePath->text, Path(c.lands));
        Frames(2);
        EXPECT_EQ(Playing(), c.lands);
        EXPECT_EQ(PlayerPrefs::GetString("LastMP3"), Path(c.lands));
        EXPECT_EQ(PlayerPrefs::GetString("FolderMP3"), folder.string());
    }
}

TEST_F(Music, TheLabelsAtStartFollowTheStoredFolderAndLastFile) {
    ThreeSongs();
    PlayerPrefs::SetString("FolderMP3", folder.string());
    PlayerPrefs::SetString("LastMP3", Path("c.mp3"));
    // The stored folder wins over the one the scene's label carries.
    Player("/the/scene/folder");
    EXPECT_EQ(mp3->FileDir->text, folder.string());
    EXPECT_EQ(mp3->FilePath->text, Path("a.mp3")) << "the folder's first file, not the stored one";
    EXPECT_EQ(mp3->FileName->text, "a");

    // The stored file is still c.mp3, as nothing has been played yet. The second player finds no
    // list in the missing folder and falls back on that file.
    PlayerPrefs::SetString("FolderMP3", (root / "Gone").string());
    Player("/the/scene/folder");
    EXPECT_EQ(mp3->FilePath->text, Path("c.mp3")) << "no music in the folder: the stored file shows";
    EXPECT_EQ(mp3->FileName->text, "c");
    mp3->Play();
    Frames(2);
    EXPECT_EQ(Playing(), "c.mp3") << "Play plays what the path label names";
}

TEST_F(Music, AFileThatEndsStartsTheNextAndAPauseHoldsIt) {
    ThreeSongs();
    Player(folder.string());
    mp3->Play();
    // The two waits add up to 1.2 s: the first check falls inside the 1 s file, the second about
    // 0.2 s into the next one.
    Seconds(0.6);
    EXPECT_EQ(Playing(), "a.mp3");
    Seconds(0.6);
    EXPECT_EQ(Playing(), "B.MP3") << "a.mp3 (1 s) ended";

    mp3->Pause();
    // Longer than the roughly 1.3 s left of B.MP3, so an advance that kept counting through the
    // pause would show.
    Seconds(3.0);
    EXPECT_TRUE(mp3->paused());
    EXPECT_EQ(mp3->FilePath->text, Path("B.MP3")) << "nothing starts by itself while paused";
    EXPECT_FALSE(mp3->audioSource->isPlaying());
    const float at = mp3->audioSource->time();
    mp3->Play();  // goes on where it was
    Frame();
    EXPECT_NEAR(mp3->audioSource->time(), at, 0.05f);
    // Stops about 0.2 s short of the end of the 1.5 s file. The 0.4 s after that cross the end and
    // land inside c.mp3, which is only 0.5 s long.
    Seconds(1.5 - at - 0.2);
    EXPECT_EQ(Playing(), "B.MP3");
    Seconds(0.4);
    EXPECT_EQ(Playing(), "c.mp3");
}

TEST_F(Music, MusicPlaysOnUnderAnAdvertisement) {
    ThreeSongs();
    Player(folder.string());
    auto ad = InterstitialAd::Create("unit");
    ad->LoadAd({});
    // Loading takes time, so the advertisement is shown only once it reports that it is loaded.
    Seconds(1.1);
    ASSERT_TRUE(ad->IsLoaded());
    mp3->Play();
    Frames(2);
    ad->Show();
    Frames(2);
    ASSERT_NE(AdNetwork::Current()->CurrentShow(), nullptr);
    ASSERT_EQ(Time::timeScale, 0.0f) << "game time stops under the advertisement";
    // Outlasts the 1 s file while the time scale is 0; an advance counted in game time would never
    // come due.
    Seconds(1.2);
    EXPECT_EQ(Playing(), "B.MP3") << "the music and its advance ran on";
    AdNetwork::Current()->Complete();
    Frame();
}

TEST_F(Music, StopCancelsTheAdvanceAndTwoQuickPlaysAdvanceOnce) {
    ThreeSongs();
    Player(folder.string());
    mp3->Play();
    Seconds(0.3);
    mp3->Stop();
    // Well past the 0.7 s that a.mp3 had left, so an advance that survived Stop would have started
    // B.MP3.
    Seconds(2.0);
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(mp3->FilePath->text, Path("a.mp3"));

    mp3->Play();
    Frame();
    mp3->Play();  // restarts the file; two advances are scheduled
    Seconds(1.2);
    EXPECT_EQ(Playing(), "B.MP3");
    // B.MP3 is then about 1.2 s into its 1.5 s. Had the second advance survived, it would have
    // moved on to c.mp3 about a frame after the first.
    Seconds(1.0);
    EXPECT_EQ(Playing(), "B.MP3") << "the first advance's Stop cancelled the second";
}

TEST_F(Music, FilesThatCannotBePlayedAreLoggedOnceAndSkipped) {
    if (MakeMp3(folder / "b_good.mp3", 0.5f).empty()) GTEST_SKIP() << "sox and lame are needed";
    // The prefixes a to d fix the order: one bad file ahead of the good one and two behind it, so
    // skipping is tried both singly and in a row and across the wrap.
    WriteText(folder / "a_damaged.mp3", std::string(4000, '\x55'));
    WriteText(folder / "c_empty.mp3", "");
    WriteText(folder / "d_text.MP3", "this is a text file named like music\n");
    Player(folder.string());
    // Listing goes by name, so the unplayable files count; they are found out only when their turn
    // comes.
    ASSERT_EQ(mp3->songs.size(), 4u);
    mp3->Play();  // the damaged first file
    Seconds(0.3);
    EXPECT_EQ(Playing(), "b_good.mp3");
    EXPECT_EQ(log.Count("a_damaged.mp3"), 1);
    Seconds(1.0);  // the good file ends; the two after it cannot play, then it comes again
    EXPECT_EQ(log.Count("c_empty.mp3"), 1);
    EXPECT_EQ(log.Count("d_text.MP3"), 1);
    EXPECT_EQ(Playing(), "b_good.mp3");
}

TEST_F(Music, AFolderWhereNothingPlaysEndsInSilenceWithoutStalling) {
    WriteText(folder / "one.mp3", std::string(3000, '\x13'));
    WriteText(folder / "two.mp3", "");
    Player(folder.string());
    mp3->Play();
    // With no playable file, skipping could go round the list for ever. One log line per file
    // after two seconds shows that it gave up.
    Seconds(2.0);
    EXPECT_EQ(Playing(), "");
    EXPECT_EQ(log.Count("one.mp3"), 1);
    EXPECT_EQ(log.Count("two.mp3"), 1);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "a bad file is no error of the game";
}

TEST_F(Music, ThePlayerChoosesItsFolderInTheFileBrowser) {
    ThreeSongs();
    Player((root / "Elsewhere").string());
    EXPECT_TRUE(mp3->songs.empty());
    mp3->TombolFolder();
    FileBrowserDialog* d = FileBrowserDialog::Current();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->IsOpen());
    ASSERT_TRUE(d->GoTo(folder.string()));
    // No frame runs between this and the checks, so the choice must reach the player within
    // Submit.
    ASSERT_TRUE(d->Submit());
    EXPECT_EQ(mp3->FileDir->text, folder.string());
    EXPECT_EQ(Names().size(), 3u);
    EXPECT_EQ(mp3->FilePath->text, Path("a.mp3"));
}

// The filters are replaced by whichever browser applies last, while quick links add up in the
// order of the calls. With video last, the music link is at 0 and the video link at 1; the other
// order swaps them.
TEST(FileBrowserSettings, TheLastToStartSetsTheFiltersAndBothLinksStay) {
    struct Case {
        bool videoLast;
        const char* selected;
    };
    for (Case c : {Case{true, "Video"}, Case{false, "Music"}}) {
        // These settings are static and outlast a test, so they are cleared before each case and
        // again at the end.
        FileBrowser::ResetSettings();
        if (c.videoLast)
            BrowserMP3::Apply(), BrowserVideo::Apply();
        else
            BrowserVideo::Apply(), BrowserMP3::Apply();
        const auto& filters = FileBrowser::Filters();
        ASSERT_EQ(filters.size(), 2u);
        EXPECT_EQ(filters[0].name, FileBrowser::kAllFilesName);
        EXPECT_EQ(filters[static_cast<size_t>(FileBrowser::DefaultFilterIndex())].name, c.selected);
        EXPECT_TRUE(FileBrowser::IsExcluded("setup.EXE"));
        EXPECT_TRUE(FileBrowser::IsExcluded("x.lnk"));
        ASSERT_EQ(FileBrowser::QuickLinks().size(), 2u);
        EXPECT_EQ(FileBrowser::QuickLinks()[c.videoLast ? 0 : 1].path, "/storage/emulated/0/Music");
        EXPECT_EQ(FileBrowser::QuickLinks()[c.videoLast ? 1 : 0].path, "/storage/emulated/0/Movies");
    }
    FileBrowser::ResetSettings();
}

}  // namespace
}  // namespace ew
