#pragma once
// A headless game world with flat ground, a player's box, a disabled game-scene controller
// (for the lane side), and pools "Car1" ... "Car20" of simple cars on the traffic layer; cars
// can be built with wheels and the motor for real driving.
#include <fmt/format.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "scene/game_manager.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "traffic/car_ai_controller.h"
#include "traffic/car_controller.h"
#include "traffic/move_path.h"
#include "traffic/pool/object_pooling_extentions.h"
#include "traffic/pool/recycler_manager.h"
#include "traffic/traffic_manager.h"
#include "traffic/wheel_set.h"

namespace ew::test {

class TrafficWorld : public TestWorld {
public:
    std::filesystem::path assets;
    GameManager* gm = nullptr;
    GameObject* player = nullptr;
    VETRA::RecyclerManager* registry = nullptr;

    TrafficWorld() {
        static int counter = 0;
        assets = std::filesystem::temp_directory_path() /
                 ("ew_traffic_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(assets);
        InstallHeadlessGame(*world, assets.string());
        Scene* play = world->CreateScene("Play", true);
        world->SetActiveScene(play);
        auto* ground = Make("Ground");
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {6000, 1, 6000};
        auto* gc = Make("GameController");
        gc->SetTag("GameController");
        gm = gc->AddComponent<GameManager>();
        gm->SetEnabled(false);  // only its lane side is wanted
    }
    ~TrafficWorld() override {
        world.reset();
        std::filesystem::remove_all(assets);
    }

    GameObject* Player(const Vector3& at) {
        player = Make("Bus");
        player->SetTag("Player");
        player->transform()->SetPosition(at);
        auto* b = player->AddComponent<BoxCollider>();
        b->size = {2.5f, 3, 12};
        b->center = {0, 1.8f, 0};
        return player;
    }

    // A car like the traffic templates; with `driving` it has wheels, a wheel set and the motor.
    static GameObject* CarTemplate(World& w, const std::string& name, bool driving) {
        auto* car = new GameObject(name, w.templateScene());
        car->SetTag("Car");
        car->SetLayer(15);
        auto* rb = car->AddComponent<Rigidbody>();
        rb->mass = 1300;
        auto* box = car->AddComponent<BoxCollider>();
        box->size = {1.8f, 1.2f, 4.4f};
        box->center = {0, 0.9f, 0};
        rb->SetCenterOfMass({0, 0.3f, 0});
        if (driving) {
            auto* set = car->AddComponent<WheelSet>();
            for (int i = 0; i < 4; ++i) {
                auto* wo = new GameObject("Wheel", w.templateScene());
                wo->transform()->SetParent(car->transform(), false);
                wo->transform()->SetLocalPosition({i % 2 ? 0.8f : -0.8f, 0.42f, i < 2 ? 1.35f : -1.35f});
                auto* wc = wo->AddComponent<WheelCollider>();
                wc->radius = 0.32f;
                wc->suspensionDistance = 0.2f;
                set->wheels.emplace_back(wc);
            }
            car->AddComponent<CarController>()->wheelSet = set;
        }
        return car;
    }

    void Pools(bool driving = false, int maxItems = 20) {
        auto* host = Make("RecyclerManager");
        host->SetActive(false);
        registry = host->AddComponent<VETRA::RecyclerManager>();
        for (int k = 1; k <= 20; ++k) {
            VETRA::RecycleBin b;
            b.label = fmt::format("Car{}", k);
            b.MaxItems = maxItems;
            b.Prefab = CarTemplate(*world, b.label, driving);
            registry->Pools.push_back(b);
        }
        host->SetActive(true);
    }

    // A road whose markers are at these points; not yet active unless asked.
    TrafficManager* Road(const std::vector<Vector3>& markers, int ways, float spacing = 3, bool loop = false,
                         bool activate = true) {
        auto* o = Make("Road");
        o->SetActive(false);
        auto* tm = o->AddComponent<TrafficManager>();
        tm->numberOfWays = ways;
        tm->lineSpacing = spacing;
        tm->loopPath = loop;
        for (size_t i = 0; i < markers.size(); ++i) {
            auto* m = Make(fmt::format("P{}", i), o);
            m->transform()->SetPosition(markers[i]);
            tm->pathPoint.emplace_back(m->transform());
        }
        if (activate) o->SetActive(true);
        return tm;
    }

    // Cars with a driver now, in the order they were found.
    std::vector<GameObject*> LiveCars() const {
        std::vector<GameObject*> out;
        for (GameObject* g : GameObject::FindGameObjectsWithTag("Car"))
            if (g->GetComponent<CarAIController>()) out.push_back(g);
        return out;
    }
};

}  // namespace ew::test
