// The gallery picker: the desktop chooser run with an argument vector, or the in-game browser.
#include "platform/services/gallery/gallery_picker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/services/files/file_browser_dialog.h"
#include "support/test_world.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

// Runs image picks through a small shell script in place of the desktop chooser, and through the
// browser dialog when no chooser can be used. The script writes its arguments to a file, so a test
// can check what the picker passed as well as what it made of the answer and exit code. The
// chooser is a separate process, so frames are run until the picker is no longer busy; the answer
// then arrives through the callback.
class Picker : public test::TestWorld {
public:
    fs::path dir = fs::temp_directory_path() / ("ew_picker_" + std::to_string(::getpid()));
    GalleryPicker* picker = nullptr;
    void SetUp() override {
        fs::create_directories(dir);
        picker = &world->AddService<GalleryPicker>(*world);
    }
    void TearDown() override { fs::remove_all(dir); }
    // A stand-in chooser: records its arguments one per line, then prints `answer` and exits.
    std::string FakeChooser(const std::string& answer, int exitCode) {
        // "$@" in quotes keeps an argument with spaces whole, giving one line for each. The answer
        // stands in single quotes in the script, so it must not contain one itself.
        std::string p = (dir / "chooser").string();
        std::ofstream(p) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                         << (dir / "args").string() << "'\nprintf '%s\\n' '" << answer << "'\nexit "
                         << exitCode << "\n";
        // The file must be executable to be started as a program. The stream above is a temporary,
        // so the script is already written and closed here.
        chmod(p.c_str(), 0755);
        return p;
    }
    std::vector<std::string> Args() {
        std::ifstream in(dir / "args");
        std::vector<std::string> out;
        for (std::string l; std::getline(in, l);) out.push_back(l);
        return out;
    }
    std::optional<std::string> RunPick(const std::string& title) {
        // The starting text tells a callback that never came from one that came without a path.
        std::optional<std::string> got = "not called";
        GalleryPicker::PickImage([&](std::optional<std::string> p) { got = p; }, title, "image/png");
        // Up to 500 rounds of 2 ms, about a second at least, so a stuck chooser ends the wait
        // instead of hanging the test.
        for (int i = 0; i < 500 && picker->Busy(); ++i) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got;
    }
};

TEST_F(Picker, DesktopChooserGetsTheTitleAsOneArgumentAndItsAnswerComesBack) {
    picker->chooserProgram = FakeChooser("/home/p/My Livery.png", 0);
    // Holds characters a shell would act on: a semicolon, quotes, a variable and backquotes. They
    // must arrive unchanged, so no shell may read the command line.
    const std::string title = "Select a PNG image; rm -rf \"$HOME\" `x`";
    EXPECT_EQ(RunPick(title), "/home/p/My Livery.png");
    EXPECT_EQ(Args(), (std::vector<std::string>{"--file-selection", "--title=" + title,
                                                "--file-filter=PNG images | *.png *.PNG",
                                                "--file-filter=All files | *"}));
}

// A path counts only with exit code 0 and some text: "/x.png" with code 5 is dropped, and so is an
// empty answer with code 0.
TEST_F(Picker, CancelledOrFailedChooserGivesNoPath) {
    struct Case {
        const char* name;
        std::string answer;
        int exitCode;
    };
    for (const Case& c :
         {Case{"cancel", "", 1}, Case{"error exit with text", "/x.png", 5}, Case{"empty answer", "", 0}}) {
        SCOPED_TRACE(c.name);
        picker->chooserProgram = FakeChooser(c.answer, c.exitCode);
        EXPECT_EQ(RunPick("t"), std::nullopt);
    }
}

TEST_F(Picker, WithoutAChooserTheInGameBrowserPicksPngs) {
    auto& dialog = world->AddService<FileBrowserDialog>();
    picker->chooserProgram.clear();
    for (const char* f : {"a.png", "b.PNG", "c.jpg"}) std::ofstream(dir / f) << "x";
    std::optional<std::string> got = "not called";
    GalleryPicker::PickImage([&](std::optional<std::string> p) { got = p; }, "Select a PNG image",
                             "image/png");
    ASSERT_TRUE(dialog.IsOpen());
    EXPECT_EQ(dialog.request().title, "Select a PNG image");
    ASSERT_TRUE(dialog.GoTo(dir.string()));
    // "a.png" and "b.PNG" pass the filter whatever their case; "c.jpg" does not.
    ASSERT_EQ(dialog.listing().files.size(), 2u);
    EXPECT_EQ(dialog.listing().files[1].name, "b.PNG");
    dialog.Select("a.png");
    dialog.Submit();
    EXPECT_EQ(got, (dir / "a.png").string());
    EXPECT_FALSE(picker->Busy());

    // a chooser that cannot start falls back to the browser too
    picker->chooserProgram = (dir / "missing-chooser").string();
    GalleryPicker::PickImage([&](std::optional<std::string> p) { got = p; }, "again", "image/png");
    // The dialog is open as soon as PickImage returns, without a frame in between. `got` still
    // holds the earlier path, so the empty value after Cancel shows that the callback ran again.
    EXPECT_TRUE(dialog.IsOpen());
    dialog.Cancel();
    EXPECT_EQ(got, std::nullopt);
}

TEST_F(Picker, SecondPickWhileOneIsUnderWayGetsNone) {
    picker->chooserProgram = FakeChooser("/p.png", 0);
    std::optional<std::string> second = "not called";
    GalleryPicker::PickImage([](std::optional<std::string>) {}, "first", "image/png");
    GalleryPicker::PickImage([&](std::optional<std::string> p) { second = p; }, "second", "image/png");
    // Checked before any frame has run: the second request is turned down at once, not queued
    // behind the first.
    EXPECT_EQ(second, std::nullopt);
    // Waits for the first chooser to finish before TearDown deletes the folder it writes to.
    for (int i = 0; i < 500 && picker->Busy(); ++i) {
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

}  // namespace
}  // namespace ew
