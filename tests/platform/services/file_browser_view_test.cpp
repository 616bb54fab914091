// The in-game file browser on screen, driven by injected touches: what the rows show under the
// filter, choosing a file, navigating (folder, back, up, quick link), folder mode, cancelling,
// and scrolling a long folder so that a tap still lands on the entry it shows.
#include "platform/services/files/file_browser_view.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/input/input.h"
#include "platform/services/files/file_browser.h"
#include "platform/services/files/file_browser_dialog.h"
#include "platform/services/install_services.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_fixture.h"

namespace ew {
namespace {

namespace fs = std::filesystem;
using V = std::vector<std::string>;

// Works the browser's panel by tapping objects found by name, then checks both what the view shows
// and what the dialog service behind it holds. SetUp builds the folders and settings, installs the
// services and picks out the dialog and its view. Open starts a request and runs a frame so that
// the rows are filled before a test reads them. The request's callback stores its answer in
// `result`, which is how the tests learn that the dialog has ended.
class BrowserView : public test::UiFixture {
public:
    fs::path dir = fs::temp_directory_path() / ("ew_browser_view_" + std::to_string(::getpid()));
    FileBrowserDialog* dialog = nullptr;
    FileBrowserView* view = nullptr;
    // The outer optional tells whether the dialog has ended, the inner one whether it gave a path:
    // a cancelled dialog leaves a set outer value holding an empty inner one.
    std::optional<std::optional<std::string>> result;  // set once the dialog ends

    void SetUp() override {
        FileBrowser::ResetSettings();
        fs::create_directories(dir / "Albums");
        fs::create_directories(dir / "Many");
        for (const char* f : {"b.mp3", "a.wav", "notes.txt", "Albums/inner.mp3"})
            std::ofstream(dir / f) << "x";
        // The two-digit numbers make name order equal to number order, so row positions can be
        // worked out from the file number.
        for (int i = 0; i < 20; ++i) std::ofstream(dir / "Many" / fmt::format("track{:02}.mp3", i)) << "x";
        FileBrowser::SetFilters(true, {FileFilter("Music", {".mp3", ".wav"})});
        FileBrowser::SetDefaultFilter("Music");
        FileBrowser::AddQuickLink("Albums", (dir / "Albums").string());
        InstallServices(*world);
        dialog = world->GetService<FileBrowserDialog>();
        // The view is a component on a root object of the scene that survives scene changes, so it
        // is found by searching those roots.
        for (GameObject* g : world->dontDestroyScene()->GetRootGameObjects())
            if (auto* v = g->GetComponent<FileBrowserView>()) view = v;
    }
    void TearDown() override {
        FileBrowser::ResetSettings();
        fs::remove_all(dir);
    }
    // Without a start folder the fixture's own folder is used, so the browser's fallback to a
    // quick link does not come into play.
    void Open(PickMode mode = PickMode::Files, fs::path start = {}) {
        FileBrowserRequest r;
        r.title = "Pick a song";
        r.mode = mode;
        r.initialPath = (start.empty() ? dir : start).string();
        r.done = [this](std::optional<std::string> p) { result = p; };
        ASSERT_TRUE(dialog->Open(std::move(r)));
        Frame();
    }
    GameObject* Obj(std::string_view name) { return GameObject::Find(name); }
    bool Shown(std::string_view name) {
        GameObject* g = Obj(name);
        return g && g->activeInHierarchy();
    }
    std::string TextOf(std::string_view name) {
        GameObject* g = Obj(name);
        Text* t = g ? g->GetComponent<Text>() : nullptr;
        if (!t) ADD_FAILURE() << "no text " << name;
        return t ? t->text : std::string();
    }
    Vector2 CenterOf(std::string_view name) {
        return Obj(name)->GetComponent<RectTransform>()->ScreenCenter();
    }
    // A failed assertion here leaves this helper but not the test that called it.
    void TapOn(std::string_view name) {
        ASSERT_TRUE(Shown(name)) << name;
        Tap(CenterOf(name));
        Frame();
    }
    // Names on the visible rows, top to bottom.
    V Rows() {
        V out;
        // Unused rows stay in the scene switched off, so they are skipped rather than read for
        // stale names.
        for (int i = 0; i < FileBrowserView::kRows; ++i) {
            GameObject* row = Obj(fmt::format("File Browser Row {}", i));
            if (!row || !row->activeInHierarchy()) continue;
            out.push_back(row->transform()->Find("Name")->gameObject()->GetComponent<Text>()->text);
        }
        return out;
    }
    void TapRowNamed(const std::string& name) {
        V rows = Rows();
        auto it = std::find(rows.begin(), rows.end(), name);
        ASSERT_NE(it, rows.end()) << name;
        // The position in Rows() serves as the row number; this holds as long as the visible rows
        // start at row 0 without gaps.
        TapOn(fmt::format("File Browser Row {}", it - rows.begin()));
    }
    // A finger drag on the list, `dy` pixels upward, in small moves.
    void DragList(float dy) {
        Vector2 p = CenterOf("File Browser List");
        Input::TouchDown(3, p);
        Frame();
        for (int i = 1; i <= 10; ++i) {
            Input::TouchMove(3, p + Vector2(0, dy * i / 10));
            Frame();
        }
        Input::TouchUp(3, p + Vector2(0, dy));
        Frame();
    }
    bool ChooseEnabled() { return Obj("File Browser Choose")->GetComponent<Button>()->IsInteractable(); }
};

TEST_F(BrowserView, ShowsTheFolderUnderTheFilterAndChoosesATappedFile) {
    EXPECT_FALSE(Shown("File Browser Panel"));
    Open();
    ASSERT_TRUE(Shown("File Browser Panel"));
    EXPECT_EQ(TextOf("File Browser Title"), "Pick a song");
    EXPECT_EQ(TextOf("File Browser Path"), dir.string());
    EXPECT_EQ(Rows(), (V{"Albums", "Many", "a.wav", "b.mp3"}));  // folders first; notes.txt filtered out
    EXPECT_NE(TextOf("File Browser Filter/Caption").find("Music"), std::string::npos);
    EXPECT_FALSE(ChooseEnabled());

    // TapOn checks that the button is visible, not that it is enabled, so this tap does land on a
    // disabled button.
    TapOn("File Browser Choose");  // nothing selected: nothing happens
    EXPECT_FALSE(result);
    TapRowNamed("b.mp3");
    EXPECT_EQ(dialog->selection(), (dir / "b.mp3").string());
    EXPECT_EQ(TextOf("File Browser Selection"), "b.mp3");
    EXPECT_TRUE(ChooseEnabled());
    TapOn("File Browser Choose");
    // Asserted before the value is read, because reading an empty optional is undefined.
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (dir / "b.mp3").string());
    EXPECT_FALSE(Shown("File Browser Panel"));
}

// Back retraces any kind of move: entering a folder, going up and following a quick link are each
// undone by one tap.
TEST_F(BrowserView, NavigatesByFolderBackUpLinkAndFilter) {
    Open();
    TapRowNamed("Albums");
    EXPECT_EQ(dialog->folder(), (dir / "Albums").string());
    EXPECT_EQ(Rows(), V{"inner.mp3"});
    TapOn("File Browser Back");
    EXPECT_EQ(dialog->folder(), dir.string());
    TapOn("File Browser Up");
    EXPECT_EQ(dialog->folder(), dir.parent_path().string());
    TapOn("File Browser Back");
    EXPECT_EQ(dialog->folder(), dir.string());

    // The quick link first, then "Home".
    EXPECT_EQ(Obj("File Browser Link 0")->transform()->Find("Name")->gameObject()->GetComponent<Text>()->text,
              "Albums");
    EXPECT_TRUE(Shown("File Browser Link 1"));
    // One configured link plus "Home" fills links 0 and 1, so the third stays hidden.
    EXPECT_FALSE(Shown("File Browser Link 2"));
    TapOn("File Browser Link 0");
    EXPECT_EQ(dialog->folder(), (dir / "Albums").string());
    TapOn("File Browser Back");

    // "Music" is the last of the two filters, so stepping on wraps round to the first.
    TapOn("File Browser Filter");  // Music -> All Files
    EXPECT_EQ(Rows(), (V{"Albums", "Many", "a.wav", "b.mp3", "notes.txt"}));
    TapRowNamed("notes.txt");
    TapRowNamed("notes.txt");  // a second tap on the selected file chooses it
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, (dir / "notes.txt").string());
}

TEST_F(BrowserView, FolderModeChoosesTheFolderOnShowAndCancelGivesNone) {
    struct Case {
        const char* what;
        PickMode mode;
        const char* button;
        std::optional<std::string> expect;
    } cases[] = {
        {"folder chosen", PickMode::Folders, "File Browser Choose", (dir / "Albums").string()},
        {"cancelled", PickMode::Files, "File Browser Cancel", std::nullopt},
        {"closed", PickMode::Files, "File Browser Close", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each case, or the previous answer would hide a callback that did not come.
        result.reset();
        Open(c.mode);
        // Every case first enters "Albums". Folder mode then returns that folder, while cancelling
        // or closing returns nothing although a folder is on show.
        TapRowNamed("Albums");
        if (c.mode == PickMode::Folders) {
            EXPECT_EQ(TextOf("File Browser Choose/Caption"), "Choose this folder");
            EXPECT_TRUE(Rows().empty());  // files are not offered
        }
        TapOn(c.button);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, c.expect);
        EXPECT_FALSE(Shown("File Browser Panel"));
    }
}

// Twenty files against kRows visible rows. The checks need kRows to be at most 14, since the wheel
// step expects a first row of 20 - kRows - 6, which must not fall below 0.
TEST_F(BrowserView, LongFoldersScrollAndTapsHitTheEntryShown) {
    Open(PickMode::Files, dir / "Many");
    ASSERT_EQ(Rows().size(), static_cast<size_t>(FileBrowserView::kRows));
    EXPECT_EQ(Rows().front(), "track00.mp3");
    EXPECT_TRUE(Shown("Scroll Thumb"));

    DragList(3 * FileBrowserView::kRowHeight);  // 1920x1080: one canvas unit per pixel
    EXPECT_EQ(view->firstRow(), 3);
    EXPECT_EQ(Rows().front(), "track03.mp3");
    EXPECT_FALSE(result);  // a drag is not a tap
    EXPECT_TRUE(dialog->selection().empty());
    // With three rows scrolled away, row 1 shows entry 3 + 1, "track04.mp3"; a view that ignored
    // the scroll would select "track01.mp3".
    TapOn("File Browser Row 1");
    EXPECT_EQ(dialog->selection(), (dir / "Many" / "track04.mp3").string());

    // Forty rows is more than the list has, so the first row must stop at 20 - kRows instead of
    // leaving blank rows.
    DragList(40 * FileBrowserView::kRowHeight);  // past the end: the last screenful
    EXPECT_EQ(view->firstRow(), 20 - FileBrowserView::kRows);
    EXPECT_EQ(Rows().back(), "track19.mp3");
    Input::Scroll({0, 2});  // the wheel up goes back towards the top
    Frame();
    Frame();
    // A wheel movement of 2 goes back six rows, three per unit.
    EXPECT_EQ(view->firstRow(), 20 - FileBrowserView::kRows - 6);

    TapOn("File Browser Up");  // another folder starts at its top
    EXPECT_EQ(view->firstRow(), 0);
    // The parent folder's four entries fit on the rows, so there is nothing to scroll.
    EXPECT_FALSE(Shown("Scroll Thumb"));
}

}  // namespace
}  // namespace ew
