// Draws the ad overlay and the file browser with OpenGL (Xvfb, or SDL's offscreen driver) and
// writes screenshots, checking the picture is the overlay and not the game or a blank frame.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
// Through SDL's offscreen driver (CI has no X server) Mesa leaves allocations behind in a
// library it has already unloaded at exit, which the leak checker can neither name nor
// suppress. This program holds only the GL drawing of the service views, so leak checking is
// off here alone; address and undefined-behaviour checks stay on, and the headless service
// tests keep leak checking.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
#endif

#include "platform/render/graphics.h"
#include "platform/services/ads/ad_network.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/services/files/file_browser.h"
#include "platform/services/files/file_browser_dialog.h"
#include "platform/services/install_services.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_gl_fixture.h"

namespace ew {
namespace {

namespace fs = std::filesystem;

class ServiceViewsRender : public test::UiGlFixture {
public:
    // A bright game frame underneath, so the overlay's cover shows.
    void DrawGameBehind() {
        Canvas* game = MakeCanvas("Game", 0);
        MakeElement<Image>("Sky", game, {0, 0}, {0, 0}, {0, 0}, {1, 1})->color = Color(0.4f, 0.8f, 0.4f, 1);
    }
    void Capture(const char* file) {
        {
            LeakCheckPause pause;
            Frame();
        }
        ASSERT_TRUE(Graphics::ReadPixels(1280, 720, px));
        std::string out = std::string(EIGHTWAY_BINARY_DIR) + "/" + file;
        EXPECT_TRUE(stbi_write_png(out.c_str(), 1280, 720, 4, px.data(), 1280 * 4));
    }
};

TEST_F(ServiceViewsRender, HouseAdvertisementCoversTheGame) {
    AdNetwork& net = InstallServices(*world);
    DrawGameBehind();
    net.SetHouseAds(
        {{"Fuel up before the long roads",
          "Fuel stations sit along every road between the cities. Keep an eye on the gauge!", ""}});
    auto ad = InterstitialAd::Create("unit-i");
    ad->LoadAd({});
    net.FinishPendingLoads();
    Frame();
    ad->Show();
    Seconds(2.0);
    Capture("services_ad_overlay.png");
    // The green game is covered: a corner reads dark, not green.
    const uint8_t* corner = At(8, 8);
    EXPECT_LT(corner[1], 60);
    // The card (deep blue) is in the middle right, the bus art's yellow body on the left.
    const uint8_t* card = At(900, 200);
    EXPECT_GT(card[2], card[0]);
    EXPECT_GT(card[2], 50);
    int yellow = 0;
    for (int x = 200; x < 500; ++x)
        for (int y = 300; y < 450; ++y)
            if (At(x, y)[0] > 200 && At(x, y)[1] > 150 && At(x, y)[2] < 100) ++yellow;
    EXPECT_GT(yellow, 2000);
}

TEST_F(ServiceViewsRender, FileBrowserDialogShowsTheFolder) {
    fs::path dir = fs::temp_directory_path() / ("ew_view_shot_" + std::to_string(::getpid()));
    fs::create_directories(dir / "Albums");
    fs::create_directories(dir / "Road trip");
    for (const char* f :
         {"Morning drive.mp3", "Ferry horn.wav", "Night bus.mp3", "City lights.mp3", "notes.txt"})
        std::ofstream(dir / f) << "x";
    FileBrowser::ResetSettings();
    FileBrowser::SetFilters(true, {FileFilter("Music", {".mp3", ".wav"})});
    FileBrowser::SetDefaultFilter("Music");
    FileBrowser::AddQuickLink("Albums", (dir / "Albums").string());
    InstallServices(*world);
    DrawGameBehind();
    FileBrowserRequest r;
    r.title = "Choose a song for the radio";
    r.initialPath = dir.string();
    auto* dialog = world->GetService<FileBrowserDialog>();
    ASSERT_TRUE(dialog->Open(std::move(r)));
    dialog->Select("Night bus.mp3");
    Frame();
    Capture("services_file_browser.png");
    // The window (dark slate) fills the middle; the game shows dimmed at the very edge.
    const uint8_t* mid = At(640, 360);
    EXPECT_LT(mid[1], 90);
    const uint8_t* edge = At(4, 360);
    EXPECT_GT(edge[1], edge[0]);
    FileBrowser::ResetSettings();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ew
