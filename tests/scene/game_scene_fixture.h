/*
 * Gives tests a small playable scene. Each instance owns a temporary asset folder; a test writes
 * chunk files into it, builds the objects of a scene named Play, adds whatever else it needs, and
 * only then activates the scene. That order matters, because the controller wakes on activation
 * and works with the fields and files prepared by then. The bus built here is a template, so tests
 * reach the vehicle in play through the controller's player reference.
 */
#pragma once
// A small game scene built in code: the controller, eight city markers and a vehicle
// template, with chunk scene files written into a temporary asset folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "game/register_game.h"
#include "platform/app/engine.h"
#include "platform/data/player_prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scene/game_manager.h"
#include "scene/spawn_manager.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "vehicle/game_input.h"

namespace ew::test {

class GameScene : public TestWorld {
public:
    std::filesystem::path assets;
    GameManager* gm = nullptr;
    GameObject* controller = nullptr;
    std::vector<GameObject*> spawns;

    GameScene() {
        // The process id keeps test programs running side by side apart, and the counter keeps the
        // instances within one process apart.
        assets = std::filesystem::temp_directory_path() /
                 ("ew_game_scene_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++));
        std::filesystem::create_directories(assets / "scenes");
        test::InstallHeadlessGame(*world, assets.string());
    }
    ~GameScene() override {
        // The world goes first, while its asset folder still exists. Left to the base class it
        // would be destroyed after this body, when the files are already gone.
        world.reset();
        std::filesystem::remove_all(assets);
    }

    // A chunk scene with its data object and a sensor at each highway end.
    void WriteChunk(int n, bool withData = true) {
        // Chunks are 4000 long and numbered from 1, so chunk 1 starts at x = 0 and chunk 2 at x =
        // 4000.
        double x0 = (n - 1) * 4000.0;
        std::string name = "Terrain " + std::to_string(n);
        std::string objects;
        if (withData) {
            objects += R"({"id": 1, "name": ")" + name + R"( Data"},)";
            const char* kids[] = {"Crane", "Teleport1", "Teleport2", "Teleport3", "Teleport4", "Cinematic"};
            // In chunk 1 this puts Crane and Cinematic at x = 2000, Teleport1 and 2 at 51 and 52,
            // Teleport3 and 4 at 3947 and 3946. The ids run from 2 to 7, clear of the data
            // object's 1 and the sensors' 20 and 21.
            for (int i = 0; i < 6; ++i) {
                // Entry points 1 and 2 near the west end, 3 and 4 near the east end.
                double x = i == 0 ? x0 + 2000 : (i <= 2 ? x0 + 50 + i : (i <= 4 ? x0 + 3950 - i : x0 + 2000));
                objects += fmt::format(
                    R"({{"id": {}, "name": "{}", "parent": 1, "transform": {{"position": [{}, 1, {}],
                        "rotation": {{"euler": [0, {}, 0]}}}}}},)",
                    i + 2, kids[i], x, i * 10, i == 3 || i == 4 ? 270 : 90);
            }
        }
        objects += fmt::format(
            R"({{"id": 20, "name": "SensorEast", "tag": "Sensor", "transform": {{"position": [{}, 1, 0]}},
                "components": [{{"type": "BoxCollider", "fields": {{"isTrigger": true, "size": [4, 6, 20]}}}},
                               {{"type": "SceneLoader", "fields": {{"before": false, "sensorID": 1}}}}]}},
               {{"id": 21, "name": "SensorWest", "tag": "Sensor", "transform": {{"position": [{}, 1, 0]}},
                "components": [{{"type": "BoxCollider", "fields": {{"isTrigger": true, "size": [4, 6, 20]}}}},
                               {{"type": "SceneLoader", "fields": {{"before": true, "sensorID": 3}}}}]}})",
            x0 + 3990, x0 + 10);
        std::ofstream(assets / "scenes" / (name + ".scene.json"))
            << R"({"format": "eightway-scene", "version": 1, "objects": [)" << objects << "]}";
    }

    // The game scene's objects; Awake of the controller runs when `Go` activates them.
    void Build(std::vector<float> spawnX, LajurTraffic side = LajurTraffic::LajurKiri) {
        // spawnX must hold at least eight values, since the loop below reads indices 0 to 7
        // without a check.
        spawns.clear();
        Scene* play = world->CreateScene("Play", false);
        world->SetActiveScene(play);
        controller = new GameObject("GameManager", play);
        controller->SetTag("GameController");
        gm = controller->AddComponent<GameManager>();
        gm->lajurTraffic = side;
        Ref<Transform>* slots[] = {&gm->Spawn1, &gm->Spawn2, &gm->Spawn3, &gm->Spawn4,
                                   &gm->Spawn5, &gm->Spawn6, &gm->Spawn7, &gm->Spawn8};
        for (int i = 0; i < 8; ++i) {
            auto* s = new GameObject("Spawn" + std::to_string(i + 1), play);
            s->transform()->SetPosition({spawnX[i], 1, 0});
            *slots[i] = s->transform();
            spawns.push_back(s);
        }
        auto* ui = new GameObject("Canvas", play);
        gm->CanvasLoading = new GameObject("CanvasLoading", play);
        gm->CanvasLoading->transform()->SetParent(ui->transform());
        gm->loadingBar = gm->CanvasLoading->AddComponent<Image>();
        auto* fade = new GameObject("Fade", play);
        gm->screenFade = fade->AddComponent<Image>();
        gm->screenFade->color = Color(0, 0, 0, 0);
        gm->PanelLoadingMap = new GameObject("PanelLoadingMap", play);
        gm->PanelLoadingMap->SetActive(false);
        gm->Origin = (new GameObject("Origin", play))->AddComponent<Text>();
        gm->Destination = (new GameObject("Destination", play))->AddComponent<Text>();

        auto* bus = new GameObject("Bus", world->templateScene());
        bus->SetTag("Player");
        auto* body = bus->AddComponent<Rigidbody>();
        // The scene has no ground, so with gravity on the bus would fall away from where a test
        // puts it.
        body->useGravity = false;
        bus->AddComponent<BoxCollider>()->size = {2.5f, 3, 12};
        bus->AddComponent<SpawnManager>();
        gm->Vehicle.push_back(bus);
    }

    void Go() { world->ActivateScene(world->FindScene("Play")); }

    // Call it after Go, or after setting gm->player by hand; Build leaves that reference alone.
    GameObject* Player() { return gm->player.get(); }
    bool Loaded(const std::string& name) { return SceneManager::GetSceneByName(name).isLoaded; }
    // Frames until `done` holds or the limit passes.
    bool RunUntil(const std::function<bool()>& done, int limit = 100000) {
        // The condition is tested before each step, so one that already holds costs no frame, and
        // once more after the last step, so that step counts too.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world->Step(1.0 / 60.0);
        }
        return done();
    }

private:
    static inline int counter_ = 0;
};

}  // namespace ew::test
