// The file browser's process-wide settings, its listing, and the dialog's navigation.
#include "platform/services/files/file_browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/services/files/file_browser_dialog.h"
#include "platform/services/files/file_listing.h"
#include "support/test_world.h"

namespace ew {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// What the music and the video screens apply before their first frame.
void ApplyMusicSettings() {
    // `true` asks for an "All Files" entry, which goes in front, so "Music" gets index 1.
    FileBrowser::SetFilters(true, {FileFilter("Music", {".mp3"})});
    // The default is looked up among the current filters, so this has to follow SetFilters. Here
    // the key is an extension; the video settings use the filter's name.
    FileBrowser::SetDefaultFilter(".mp3");
    FileBrowser::SetExcludedExtensions({".lnk", ".tmp", ".zip", ".rar", ".exe"});
    FileBrowser::AddQuickLink("Music", "/storage/emulated/0/Music", nullptr);
}
void ApplyVideoSettings() {
    FileBrowser::SetFilters(true, {FileFilter("Video", {".avi", ".mp4", ".mpg", ".mpeg", ".wmv"})});
    FileBrowser::SetDefaultFilter("Video");
    FileBrowser::SetExcludedExtensions({".lnk", ".tmp", ".zip", ".rar", ".exe"});
    FileBrowser::AddQuickLink("Movies", "/storage/emulated/0/Movies", nullptr);
}

V Names(const std::vector<FileEntry>& e) {
    V out;
    for (auto& x : e) out.push_back(x.name);
    return out;
}

// Each test gets a small folder tree on disk and default settings. The settings are process-wide,
// so they are reset before and after a test, or its filters and links would leak into the next
// one.
class Browser : public test::TestWorld {
public:
    // The process id keeps test processes that run side by side out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("ew_browser_" + std::to_string(::getpid()));
    void SetUp() override {
        FileBrowser::ResetSettings();
        fs::create_directories(dir / "Albums" / "Deep");
        fs::create_directories(dir / "b-folder");
        fs::create_directories(dir / ".hidden");
        // The names cover the edge cases: an upper-case extension, ".mp3" in the middle of a name,
        // excluded types in both cases, a hidden file and a file two folders down.
        for (const char* f : {"song.mp3", "LOUD.MP3", "clip.mp4", "setup.exe", "backup.mp3.bak", "notes.txt",
                              "archive.ZIP", ".secret.mp3", "Albums/Deep/inner.mp3"})
            std::ofstream(dir / f) << "x";
    }
    void TearDown() override {
        FileBrowser::ResetSettings();
        fs::remove_all(dir);
    }
};

// Filters are replaced by the later call, while quick links add up in the order of the calls.
// Music then video leaves "All Files" and "Video" but keeps both links.
TEST_F(Browser, LaterSettingsWinAndQuickLinksAccumulate) {
    struct Case {
        const char* name;
        bool musicFirst;
        V filters;
        std::string selected;
    };
    for (Case c : {Case{"music then video", true, {"All Files", "Video"}, "Video"},
                   Case{"video then music", false, {"All Files", "Music"}, "Music"}}) {
        SCOPED_TRACE(c.name);
        FileBrowser::ResetSettings();
        if (c.musicFirst)
            ApplyMusicSettings(), ApplyVideoSettings();
        else
            ApplyVideoSettings(), ApplyMusicSettings();
        V filters;
        for (auto& f : FileBrowser::Filters()) filters.push_back(f.name);
        EXPECT_EQ(filters, c.filters);
        EXPECT_EQ(FileBrowser::Filters()[static_cast<size_t>(FileBrowser::DefaultFilterIndex())].name,
                  c.selected);
        EXPECT_EQ(FileBrowser::ExcludedExtensions(), (V{".lnk", ".tmp", ".zip", ".rar", ".exe"}));
        V links;
        for (auto& l : FileBrowser::QuickLinks()) links.push_back(l.name + " " + l.path);
        V expected = {"Music /storage/emulated/0/Music", "Movies /storage/emulated/0/Movies"};
        // The expected links are written for music first; the other order swaps them.
        if (!c.musicFirst) std::swap(expected[0], expected[1]);
        EXPECT_EQ(links, expected);
    }
    // a scene loaded again adds its link once
    EXPECT_FALSE(FileBrowser::AddQuickLink("Music", "/storage/emulated/0/Music"));
    EXPECT_EQ(FileBrowser::QuickLinks().size(), 2u);
}

// Index 0 is the all-files entry, so Music is 1 and Video 2. ".ogg" matches a filter's second
// extension, and ".mp4" matches "MP4", given without a dot and in capitals. The two unknown keys
// come last and must leave the index at 1, where the "Music" case put it.
TEST_F(Browser, DefaultFilterByExtensionOrNameAndUnknownKeepsIt) {
    FileBrowser::SetFilters(true, {FileFilter("Music", {".mp3", ".ogg"}), FileFilter("Video", {"MP4"})});
    struct Case {
        const char* key;
        bool found;
        int index;
    };
    for (Case c : {Case{".ogg", true, 1}, Case{".mp4", true, 2}, Case{"Music", true, 1},
                   Case{"Pictures", false, 1}, Case{".png", false, 1}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(FileBrowser::SetDefaultFilter(c.key), c.found);
        EXPECT_EQ(FileBrowser::DefaultFilterIndex(), c.index);
    }
    // Index 1 would lie past the end of a list with one entry, so replacing the filters has to
    // bring the default back to 0.
    FileBrowser::SetFilters(false, {FileFilter("Only", {".x"})});
    EXPECT_EQ(FileBrowser::Filters().size(), 1u) << "the all-files entry only when asked for";
    EXPECT_EQ(FileBrowser::DefaultFilterIndex(), 0);
}

// Files sort without regard to case, which puts "LOUD.MP3" between "clip.mp4" and "notes.txt".
// Exclusions hold even under "All Files" and ignore case too, so "archive.ZIP" is gone.
// "backup.mp3.bak" does not count as music, because its last extension decides.
TEST_F(Browser, ListingHonoursFilterAndExclusions) {
    struct Case {
        const char* name;
        FileFilter filter;
        V files;
    };
    std::vector<Case> cases = {
        {"all files",
         FileFilter("All Files", {}),
         {"backup.mp3.bak", "clip.mp4", "LOUD.MP3", "notes.txt", "song.mp3"}},
        {"music", FileFilter("Music", {".mp3"}), {"LOUD.MP3", "song.mp3"}},
        {"video", FileFilter("Video", {".avi", ".mp4"}), {"clip.mp4"}},
    };
    const V excluded = {".lnk", ".tmp", ".zip", ".rar", ".exe"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FileListing l = FileListing::Of(dir.string(), c.filter, excluded);
        ASSERT_TRUE(l.ok());
        EXPECT_EQ(Names(l.folders), (V{"Albums", "b-folder"}));  // hidden left out, folders never filtered
        EXPECT_EQ(Names(l.files), c.files);
    }
    // A folder that is not there gives a listing marked as failed with no files, not an exception.
    FileListing missing = FileListing::Of((dir / "nope").string(), FileFilter{}, {});
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.files.empty());
}

TEST_F(Browser, DialogNavigatesAndReturnsTheChosenFile) {
    ApplyMusicSettings();
    auto& dialog = world->AddService<FileBrowserDialog>();
    std::vector<std::optional<std::string>> results;
    FileBrowserRequest r;
    r.title = "Pick a song";
    r.initialPath = dir.string();
    r.done = [&](std::optional<std::string> p) { results.push_back(p); };
    ASSERT_TRUE(dialog.Open(r));
    EXPECT_EQ(dialog.filters()[static_cast<size_t>(dialog.filterIndex())].name, "Music");
    EXPECT_EQ(Names(dialog.listing().files), (V{"LOUD.MP3", "song.mp3"}));

    // a second dialog while one is open is refused with no path
    FileBrowserRequest other;
    // The refused request still gets its callback, at once and without a path; the text "refused"
    // tells that answer from one to the first request.
    other.done = [&](std::optional<std::string> p) { results.push_back(p ? *p : "refused"); };
    EXPECT_FALSE(dialog.Open(other));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], "refused");
    // Emptied so that the count of 1 at the end belongs to the first request alone.
    results.clear();

    EXPECT_TRUE(dialog.Enter("Albums"));
    EXPECT_TRUE(dialog.Enter("Deep"));
    EXPECT_EQ(Names(dialog.listing().files), V{"inner.mp3"});
    // Two steps up undo the two folders entered above.
    dialog.Up();
    dialog.Up();
    EXPECT_EQ(dialog.folder(), dir.string());
    EXPECT_FALSE(dialog.Submit()) << "nothing selected in file mode";
    // Changing the filter lists the folder again: 5 files in place of the 2 music files.
    dialog.SetFilter(0);  // all files
    EXPECT_EQ(dialog.listing().files.size(), 5u);
    // Selection goes by bare name; Submit hands back the full path.
    dialog.Select("notes.txt");
    EXPECT_TRUE(dialog.Submit());
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0], (dir / "notes.txt").string());
    EXPECT_FALSE(dialog.IsOpen());
}

TEST_F(Browser, FolderModeAndCancel) {
    auto& dialog = world->AddService<FileBrowserDialog>();
    std::optional<std::string> got = "unset";
    FileBrowserRequest r;
    r.mode = PickMode::Folders;
    r.initialPath = (dir / "Albums").string();
    r.done = [&](std::optional<std::string> p) { got = p; };
    dialog.Open(r);
    EXPECT_TRUE(dialog.listing().files.empty());
    EXPECT_EQ(Names(dialog.listing().folders), V{"Deep"});
    // In folder mode nothing needs to be selected, unlike in file mode, where Submit fails.
    EXPECT_TRUE(dialog.Submit());  // the folder on show
    EXPECT_EQ(got, (dir / "Albums").string());

    dialog.Open(r);
    dialog.Cancel();
    // `got` still held the folder from the first run, so an empty value proves that Cancel called
    // back.
    EXPECT_FALSE(got);
}

TEST_F(Browser, PhonePathsMapToHomeAndMissingLinksAreHidden) {
    const char* oldHome = std::getenv("HOME");
    // A copy is kept because setenv may invalidate the pointer getenv returned.
    std::string saved = oldHome ? oldHome : "";
    setenv("HOME", dir.c_str(), 1);
    fs::create_directories(dir / "Music");
    EXPECT_EQ(FileBrowser::ResolvePath("/storage/emulated/0/Music"), (dir / "Music").string());
    // "/storage/emulated/01" begins with the same characters as the phone's storage folder but is
    // another folder, so the path must come back unchanged.
    EXPECT_EQ(FileBrowser::ResolvePath("/storage/emulated/01/x"), "/storage/emulated/01/x");
    ApplyMusicSettings();
    ApplyVideoSettings();  // no Movies folder here
    auto& dialog = world->AddService<FileBrowserDialog>();
    V links;
    for (auto& l : dialog.Links()) links.push_back(l.name);
    // "Music" exists under the temporary home and "Movies" does not, so that link is left out;
    // "Home" is added after the configured links.
    EXPECT_EQ(links, (V{"Music", "Home"}));
    FileBrowserRequest r;
    dialog.Open(r);  // no start folder: the first link
    EXPECT_EQ(dialog.folder(), (dir / "Music").string());
    // An unset HOME is restored by unsetting it, since an empty value is not the same thing.
    if (oldHome)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
}  // namespace ew
