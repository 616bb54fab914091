// Route selection: origin, then destination, then the game scene.
#include "frontend/map_manager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "frontend/menu_manager.h"
#include "game/register_game.h"
#include "platform/app/engine.h"
#include "platform/data/player_prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/game_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

// Builds a headless game with a Menu scene whose MapManager is wired by hand, then calls the
// origin and destination handlers directly. Results are read from the panels, the buttons and
// PlayerPrefs. The handlers count cities from 1 while the vectors count from 0, so city 3 is
// dest[2].
class RouteSelection : public test::TestWorld {
public:
    // The process id keeps test processes that run at the same time out of each other's folder,
    // which TearDown deletes whole.
    std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("ew_route_" + std::to_string(::getpid()));
    MapManager* map = nullptr;
    MenuManager* menu = nullptr;
    std::vector<Button*> dest;
    std::vector<Text*> originCaptions, destCaptions;

    void SetUp() override {
        std::filesystem::create_directories(assets / "scenes");
        // The smallest scene the route can lead to. Its one object, "Drive", later proves that the
        // scene was really built from this file.
        std::ofstream(assets / "scenes" / "Play.scene.json")
            << R"({"format": "eightway-scene", "version": 1, "objects": [{"id": 1, "name": "Drive"}]})";
        test::InstallHeadlessGame(*world, assets.string());
        Scene* s = world->CreateScene("Menu", false);
        world->SetActiveScene(s);
        auto* menuObj = new GameObject("Menu", s);
        menu = menuObj->AddComponent<MenuManager>();
        menu->CanvasLoading = new GameObject("CanvasLoading", s);
        // Hidden at first, so that finding it active later shows that loading has begun.
        menu->CanvasLoading->SetActive(false);
        menu->CanvasMap = new GameObject("CanvasMap", s);
        auto* mapObj = new GameObject("Map", s);
        map = mapObj->AddComponent<MapManager>();
        map->menuManager = menu;
        map->PanelOrigin = new GameObject("PanelOrigin", s);
        map->PanelDestination = new GameObject("PanelDestination", s);
        map->PanelDestination->SetActive(false);
        // The cities are separate named members, so these tables of addresses let one loop fill
        // them. The order must be the same in all four tables, or a caption or button would belong
        // to another city.
        std::string* names[] = {&map->Satu, &map->Dua,  &map->Tiga,  &map->Empat,
                                &map->Lima, &map->Enam, &map->Tujuh, &map->Delapan};
        Ref<Text>* oc[] = {&map->Kota1, &map->Kota2, &map->Kota3, &map->Kota4,
                           &map->Kota5, &map->Kota6, &map->Kota7, &map->Kota8};
        Ref<Text>* dc[] = {&map->KotaDestination1, &map->KotaDestination2, &map->KotaDestination3,
                           &map->KotaDestination4, &map->KotaDestination5, &map->KotaDestination6,
                           &map->KotaDestination7, &map->KotaDestination8};
        Ref<Button>* db[] = {&map->Destination1, &map->Destination2, &map->Destination3, &map->Destination4,
                             &map->Destination5, &map->Destination6, &map->Destination7, &map->Destination8};
        for (int i = 0; i < 8; ++i) {
            *names[i] = "City " + std::to_string(i + 1);
            auto* o = new GameObject("Origin" + std::to_string(i + 1), s);
            *oc[i] = o->AddComponent<Text>();
            originCaptions.push_back(*oc[i]);
            // A destination's caption and button sit on the same object.
            auto* d = new GameObject("Destination" + std::to_string(i + 1), s);
            *dc[i] = d->AddComponent<Text>();
            destCaptions.push_back(*dc[i]);
            *db[i] = d->AddComponent<Button>();
            dest.push_back(*db[i]);
        }
        // Activation comes last because the captions and city keys are written when the panel
        // starts, from the names and texts wired above.
        world->ActivateScene(s);
    }
    void TearDown() override { std::filesystem::remove_all(assets); }

    // Returns all eight states in city order, so one comparison shows both the locked button and
    // that the others are free.
    std::vector<bool> Interactable() {
        std::vector<bool> v;
        for (Button* b : dest) v.push_back(b->interactable);
        return v;
    }
};

TEST_F(RouteSelection, CaptionsAndCityKeysAreWrittenWhenThePanelStarts) {
    // No handler has been called yet: activating the scene in SetUp is enough to write all of
    // this.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(originCaptions[i]->text, "City " + std::to_string(i + 1));
        EXPECT_EQ(destCaptions[i]->text, "City " + std::to_string(i + 1));
        EXPECT_EQ(PlayerPrefs::GetString("Kota" + std::to_string(i + 1)), "City " + std::to_string(i + 1));
    }
}

TEST_F(RouteSelection, OriginStoresItsCityAndLocksThatDestination) {
    map->TombolOrigin(3);
    EXPECT_FALSE(map->PanelOrigin->activeSelf());
    EXPECT_TRUE(map->PanelDestination->activeSelf());
    // The stored origin is the fixed word "Tiga", not the displayed name "City 3", which is kept
    // under "Kota3".
    EXPECT_EQ(PlayerPrefs::GetString("Origin"), "Tiga");
    EXPECT_EQ(PlayerPrefs::GetInt("OriginID"), 3);
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, true, false, true, true, true, true, true}));
    // A second choice frees the first one.
    map->TombolOrigin(5);
    EXPECT_EQ(PlayerPrefs::GetString("Origin"), "Lima");
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, true, true, true, false, true, true, true}));
    // Out of range: the sub-panel still switches, nothing is stored, the buttons keep their state.
    map->PanelOrigin->SetActive(true);
    map->TombolOrigin(9);
    EXPECT_FALSE(map->PanelOrigin->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("OriginID"), 5);
    EXPECT_EQ(Interactable(), (std::vector<bool>{true, true, true, true, false, true, true, true}));
}

TEST_F(RouteSelection, DestinationStoresItsCityThenStartsTheGameScene) {
    map->TombolOrigin(1);
    // 0 lies just below the first city: nothing is stored and no loading starts.
    map->TombolDestination(0);
    EXPECT_FALSE(PlayerPrefs::HasKey("Destination"));
    EXPECT_FALSE(menu->CanvasLoading->activeSelf());
    map->TombolDestination(8);
    EXPECT_EQ(PlayerPrefs::GetString("Destination"), "Delapan");
    EXPECT_EQ(PlayerPrefs::GetInt("DestinationID"), 8);
    // The ids are stored as numbers that can be subtracted: |1 - 8| = 7, and 7 * 500 = 3500.
    EXPECT_EQ(std::abs(PlayerPrefs::GetInt("OriginID") - PlayerPrefs::GetInt("DestinationID")) * 500, 3500);
    // The canvases have already switched before any frame has run, while the scene change itself
    // needs the frames below.
    EXPECT_TRUE(menu->CanvasLoading->activeSelf());
    EXPECT_FALSE(menu->CanvasMap->activeSelf());
    bool arrived = false;
    // The number of frames a load takes is not fixed, so the loop stops on arrival. The limit
    // turns a load that never ends into a failed check instead of a hang.
    for (int i = 0; i < 100000 && !arrived; ++i) {
        Frame();
        arrived = SceneManager::GetActiveScene().name == "Play";
    }
    EXPECT_TRUE(arrived);
    // The new scene replaces the old one. Since menu and map lived in the old one, neither pointer
    // is used from here on.
    EXPECT_FALSE(SceneManager::GetSceneByName("Menu").isLoaded);
    EXPECT_NE(GameObject::Find("Drive"), nullptr);
}

}  // namespace
}  // namespace ew
