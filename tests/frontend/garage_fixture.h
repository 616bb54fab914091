/*
 * Builds the garage in code and keeps it asleep until a test calls Open. SetUp writes the
 * pictures, installs the headless game on their folder, makes the templates, then wires the menu,
 * shop, money and tabs to one another. Template appends to the material and texture lists in carID
 * order, and SetUp reads them by the same index, so templates must come first. Tests store their
 * preferences before Open when the starting components should see them, and TearDown removes the
 * folder.
 */
#pragma once
// A small menu for the garage tests: four vehicle templates (carID 0..3), each with three front
// bumpers, five rim sets, camber wheels and a shared body material; the menu controller with
// its catalogue, buttons and panels; the body-kit shop with its money and two tabs. The assets
// folder holds a few built-in livery pictures.
#include <stb_image_write.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/menu_manager.h"
#include "frontend/t_front_bumper_selection.h"
#include "frontend/t_money.h"
#include "frontend/t_ring_selection.h"
#include "frontend/t_shop.h"
#include "platform/data/asset.h"
#include "platform/data/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture2d.h"
#include "platform/ui/text.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "vehicle/t_front_bumper.h"
#include "vehicle/t_rings.h"
#include "vehicle/vehicle_camber.h"
#include "vehicle/vehicle_materials.h"
#include "vehicle/vehicle_view.h"

namespace ew::test {

// A PNG of one colour; false when it could not be written.
inline bool WritePng(const std::string& path, int w, int h, unsigned char r, unsigned char g,
                     unsigned char b) {
    // Four bytes per pixel, with the width widened first so the product is computed as size_t: 8
    // by 4 pixels give 128 bytes.
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
    // The last argument is the length of a row in bytes, 32 for a width of 8. The writer returns 0
    // on failure.
    return stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4) != 0;
}

class GarageWorld : public TestWorld {
public:
    static constexpr int kVehicles = 4;
    // The process id keeps test programs that run at the same time out of each other's folders.
    std::filesystem::path assets =
        std::filesystem::temp_directory_path() / ("ew_garage_" + std::to_string(::getpid()));
    Scene* scene = nullptr;
    MenuManager* menu = nullptr;
    T_Shop* shop = nullptr;
    T_Money* money = nullptr;
    T_FrontBumperSelection* bumpers = nullptr;
    T_RingSelection* rims = nullptr;
    // Plain pointers to assets that the asset store received from Template, one entry per vehicle
    // and indexed by carID.
    std::vector<Material*> bodies, rimMats;
    std::vector<Texture2D*> defaults;
    std::vector<GameObject*> templates;

    void SetUp() override {
        std::filesystem::create_directories(assets / "Resources" / "Livery");
        // Numbers with gaps, so code that expects an unbroken run of liveries is exercised too.
        // Red is n · 30, here 0, 90 and 210, which fits in a byte.
        for (int n : {0, 3, 7})
            ASSERT_TRUE(WritePng(
                (assets / "Resources" / "Livery" / ("Livery-" + std::to_string(n) + ".png")).string(), 8, 4,
                static_cast<unsigned char>(n * 30), 40, 90));
        InstallHeadlessGame(*world, assets.string());
        // Must run before the menu is filled, since the loop below takes its materials and
        // textures from the lists that Template fills.
        for (int i = 0; i < kVehicles; ++i) templates.push_back(Template(i));
        scene = world->CreateScene("Menu", false);
        world->SetActiveScene(scene);
        auto* m = new GameObject("Menu", scene);
        menu = m->AddComponent<MenuManager>();
        for (int i = 0; i < kVehicles; ++i) {
            menu->vehicles.emplace_back(templates[static_cast<size_t>(i)]);
            menu->vehicleNames.push_back("Vehicle " + std::to_string(i));
            menu->vehicleMaterial.emplace_back(bodies[static_cast<size_t>(i)]);
            menu->vehicleRims.emplace_back(rimMats[static_cast<size_t>(i)]);
            menu->vehicleLivery.emplace_back(defaults[static_cast<size_t>(i)]);
        }
        // One entry per vehicle, in carID order like the lists above.
        menu->Values = {0, 45000, 2500, 150000};
        menu->RespawnPoint = (new GameObject("RespawnPoint", scene))->transform();
        menu->Play = new GameObject("Play", scene);
        menu->Buy = new GameObject("Buy", scene);
        menu->ownedMark = new GameObject("Owned", scene);
        // The panels start closed, so a test that finds one active knows that the code under test
        // opened it.
        menu->Shop = Hidden("Shop");
        menu->warningPanel = Hidden("Warning");
        menu->hapusConfirm = Hidden("Confirm");
        menu->LiveryShop = Hidden("LiveryShop");
        menu->CanvasMap = Hidden("CanvasMap");
        menu->vehicleNameText = (new GameObject("Name", scene))->AddComponent<Text>();
        menu->vehiclePriceText = (new GameObject("Price", scene))->AddComponent<Text>();
        menu->LiveryText = (new GameObject("LiveryText", scene))->AddComponent<Text>();
        menu->Uang = (new GameObject("Uang", scene))->AddComponent<Text>();

        auto* shopObj = new GameObject("Custom", scene);
        shop = shopObj->AddComponent<T_Shop>();
        shop->shopWindow = Hidden("Purchase Window");
        auto* moneyObj = new GameObject("Money", scene);
        money = moneyObj->AddComponent<T_Money>();
        money->totalMoneyText = moneyObj->AddComponent<Text>();
        // Money and menu share this panel: the purchase tests look at menu->Shop to see whether
        // the offer for more money came up.
        money->showOfferWindow = menu->Shop;
        shop->tMoney = money;
        // The index is the item number, so the lengths match the three bumpers and five rim sets
        // that Template builds.
        shop->FrontBumperPrice = {0, 1500, 2500};
        shop->RimsPrice = {0, 1000, 1500, 2000, 3000};
        for (int i = 0; i < 3; ++i) {
            shop->FrontBumperLocks.emplace_back(new GameObject("Lock " + std::to_string(i), scene));
            shop->FrontBumperPriceTexts.emplace_back((new GameObject("P", scene))->AddComponent<Text>());
        }
        // Rims get locks but no price texts here, so tests of displayed prices use the bumpers.
        for (int i = 0; i < 5; ++i)
            shop->RimsLocks.emplace_back(new GameObject("Rim lock " + std::to_string(i), scene));
        bumpers = (new GameObject("Front tab", scene))->AddComponent<T_FrontBumperSelection>();
        bumpers->tShop = shop;
        rims = (new GameObject("Rims tab", scene))->AddComponent<T_RingSelection>();
        rims->tShop = shop;
    }
    // Opens the menu (its start runs on the first frame).
    void Open() {
        // Preferences written before this call are in place when the components start. Those
        // written later are seen only by code that reads them again.
        world->ActivateScene(scene);
        Frame();
    }
    void TearDown() override { std::filesystem::remove_all(assets); }

    GameObject* Hidden(const std::string& name) {
        auto* g = new GameObject(name, scene);
        g->SetActive(false);
        return g;
    }
    // Ask again after a change of vehicle: the menu then shows a different copy, and a pointer
    // kept from before no longer refers to it.
    GameObject* Shown() { return MenuManager::ShowroomVehicle(); }

    // Builds one vehicle in the template scene, from which copies are instantiated. The same carID
    // goes into the view, the bumper and the rims, because stored choices are looked up by it.
    GameObject* Template(int carID) {
        Scene* t = world->templateScene();
        auto* root = new GameObject("Bus " + std::to_string(carID), t);
        root->SetTag("Player");
        root->AddComponent<VehicleView>()->carID = carID;
        auto* fb = root->AddComponent<T_FrontBumper>();
        fb->carID = carID;
        for (int k = 0; k < 3; ++k)
            fb->FrontBumpers.emplace_back(Child(root, "FrontBumper" + std::to_string(k)));
        auto* rings = root->AddComponent<T_Rings>();
        rings->carID = carID;
        // Adds the FL rim and then the FR rim to each set, under names such as "RimFL0".
        for (int k = 0; k < 5; ++k)
            for (const char* w : {"FL", "FR"})
                rings->Set(k)->emplace_back(Child(root, std::string("Rim") + w + std::to_string(k)));
        auto* camber = root->AddComponent<VehicleCamber>();
        // The camber tests find these children by name on the copy, so the names must stay in step
        // with theirs.
        camber->WheelFL = Child(root, "WheelFL")->transform();
        camber->WheelFR = Child(root, "WheelFR")->transform();
        camber->WheelRL = Child(root, "WheelRL")->transform();
        camber->WheelRR = Child(root, "WheelRR")->transform();
        camber->AirSus = Child(root, "Body")->transform();
        auto body = std::make_unique<Material>();
        body->SetName("Body " + std::to_string(carID));
        auto tex = std::make_unique<Texture2D>(4, 4);
        tex->SetName("Default " + std::to_string(carID));
        // Add takes over the texture and returns a base pointer, hence the cast. The name is set
        // beforehand, while the local pointer still holds the object.
        defaults.push_back(
            static_cast<Texture2D*>(Assets::Add("test/default" + std::to_string(carID), std::move(tex))));
        body->SetMainTexture(defaults.back());
        bodies.push_back(
            static_cast<Material*>(Assets::Add("test/body" + std::to_string(carID), std::move(body))));
        rimMats.push_back(static_cast<Material*>(
            Assets::Add("test/rims" + std::to_string(carID), std::make_unique<Material>())));
        auto* mats = root->AddComponent<VehicleMaterials>();
        // The same material object also goes into the menu's list, so a change made through the
        // menu reaches the template's material.
        mats->bodyMaterial = bodies.back();
        mats->rimsMaterial = rimMats.back();
        return root;
    }
    static GameObject* Child(GameObject* root, const std::string& name) {
        auto* g = new GameObject(name, root->scene());
        // With false the child keeps its local position and rotation relative to the root instead
        // of its place in the world.
        g->transform()->SetParent(root->transform(), false);
        return g;
    }
};

}  // namespace ew::test
