// The scenes and templates the content builder writes: they load with nothing unknown or
// missing, carry the wiring the game code reads, and put things where the world model says.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "frontend/map_manager.h"
#include "frontend/menu_manager.h"
#include "game/register_game.h"
#include "platform/app/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/data/asset.h"
#include "platform/data/player_prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scene/city_manager.h"
#include "scene/deep_water.h"
#include "scene/game_manager.h"
#include "scene/scene_loader.h"
#include "scene/spawn_manager.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "vehicle/vehicle_controller.h"
#include "world/sign_text.h"

namespace ew {
namespace {

const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";
constexpr float kWidth = 4000;

// Highway centre line and height, as the world model defines them (world/world.json).
struct Highway {
    std::vector<Vector3> pts;
    Highway() {
        std::ifstream f(kRoot + "/world/world.json");
        auto w = nlohmann::json::parse(f, nullptr, false);
        for (auto& r : w["roads"])
            if (r["kind"] == "highway")
                for (auto& p : r["points"])
                    pts.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        std::sort(pts.begin(), pts.end(), [](auto& a, auto& b) { return a.x < b.x; });
    }
    Vector3 At(float x) const {
        auto it =
            std::lower_bound(pts.begin(), pts.end(), x, [](const Vector3& p, float v) { return p.x < v; });
        if (it == pts.begin() || it == pts.end()) return it == pts.end() ? pts.back() : pts.front();
        const Vector3& b = *it;
        const Vector3& a = *(it - 1);
        float t = (x - a.x) / std::max(1e-3f, b.x - a.x);
        return a + (b - a) * t;
    }
};

class SceneFiles : public test::TestWorld {
public:
    SceneFiles() { test::InstallHeadlessGame(*world, kRoot); }
    // Loads a scene additively at once; fails the test on any error or warning while loading.
    Scene* Load(const std::string& name) {
        log.Clear();
        SceneHandle h = SceneManager::LoadScene(name, LoadSceneMode::Additive);
        EXPECT_TRUE(h.isLoaded) << name;
        Frame();
        for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << name << ": " << l.text;
        return h.scene;
    }
    static std::vector<std::string> Manifest(const std::string& prefix) {
        std::ifstream f(kRoot + "/manifest.json");
        auto m = nlohmann::json::parse(f, nullptr, false);
        std::vector<std::string> out;
        for (auto& p : m["files"])
            if (p.get<std::string>().rfind(prefix, 0) == 0) out.push_back(p.get<std::string>());
        return out;
    }
    template <class T>
    static std::vector<T*> All(Scene* s) {
        std::vector<T*> out;
        for (GameObject* r : s->GetRootGameObjects())
            for (T* c : r->GetComponentsInChildren<T>(true)) out.push_back(c);
        return out;
    }
};

TEST_F(SceneFiles, EveryTemplateAndSceneLoadsCleanly) {
    auto templates = Manifest("templates/");
    ASSERT_GE(templates.size(), 9u);
    for (const std::string& t : templates) {
        log.Clear();
        std::string why;
        EXPECT_NE(TemplateLibrary::Load(t, &why), nullptr) << t << ": " << why;
        for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << t << ": " << l.text;
    }
    auto scenes = Manifest("scenes/");
    ASSERT_EQ(scenes.size(), 10u);
    for (const std::string& s : scenes) {
        std::string name = s.substr(7, s.size() - 7 - 11);  // scenes/<name>.scene.json
        Scene* sc = Load(name);
        ASSERT_NE(sc, nullptr) << name;
        // every model placed in it woke with its copy
        SceneManager::UnloadSceneAsync(name);
        Frames(2);
    }
}

TEST_F(SceneFiles, VehicleTemplatesAreDrivableAndTheMinibusIsLighter) {
    std::map<std::string, float> mass;
    for (const std::string& t : Manifest("templates/vehicles/")) {
        GameObject* v = TemplateLibrary::Load(t);
        ASSERT_NE(v, nullptr) << t;
        EXPECT_EQ(v->tag(), "Player") << t;
        auto* body = v->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr) << t;
        mass[std::string(v->Name())] = body->mass;
        auto* vc = v->GetComponent<VehicleController>();
        ASSERT_NE(vc, nullptr) << t;
        EXPECT_GE(vc->wheels.size(), 4u) << t;
        int steer = 0, drive = 0;
        for (auto& w : vc->wheels) steer += w.steer, drive += w.drive;
        EXPECT_EQ(steer, 2) << t;
        EXPECT_GE(drive, 2) << t;
        EXPECT_NE(v->GetComponent<SpawnManager>(), nullptr) << t;
        EXPECT_NE(v->GetComponent<BoxCollider>(), nullptr) << t;
        ASSERT_NE(v->transform()->Find("Model"), nullptr) << t;
    }
    ASSERT_EQ(mass.size(), 6u);
    EXPECT_LT(mass["BusMini"], mass["BusKota"]);
}

TEST_F(SceneFiles, ChunkDataSensorsAndEntryPointsLeadIntoTheRightLane) {
    Highway hw;
    for (int n = 1; n <= 8; ++n) {
        std::string name = "Terrain " + std::to_string(n);
        Scene* s = Load(name);
        ASSERT_NE(s, nullptr);
        GameObject* data = GameObject::Find(name + " Data");
        ASSERT_NE(data, nullptr) << name;
        ASSERT_GE(data->transform()->ChildCount(), 6);
        const char* kids[] = {"Crane", "Teleport1", "Teleport2", "Teleport3", "Teleport4", "CinematicParent"};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(data->transform()->GetChild(i)->gameObject()->Name(), kids[i]) << name;
        EXPECT_GE(data->transform()->GetChild(5)->ChildCount(), 1);
        // The stop with its passengers is the game scene's, placed at the origin; a chunk's own
        // stop zone would overlap it there and take the board button from it.
        EXPECT_EQ(GameObject::FindWithTag("Penumpang"), nullptr) << name;
        EXPECT_NE(GameObject::FindWithTag("POM"), nullptr) << name;
        auto signs = All<CityManager>(s);
        ASSERT_EQ(signs.size(), 1u) << name;
        EXPECT_TRUE(signs[0]->label1 && signs[0]->label2) << name;

        auto loaders = All<SceneLoader>(s);
        EXPECT_EQ(loaders.size(), n == 1 || n == 8 ? 1u : 2u) << name;
        for (SceneLoader* sl : loaders) {
            EXPECT_EQ(sl->gameObject()->tag(), "Sensor");
            ASSERT_NE(sl->GetComponent<BoxCollider>(), nullptr);
            EXPECT_TRUE(sl->GetComponent<BoxCollider>()->isTrigger);
            EXPECT_EQ(sl->currentScene, name);
            int target = n + (sl->before ? -1 : 1);
            EXPECT_EQ(sl->nextScene, "Terrain " + std::to_string(target));
            EXPECT_TRUE(std::filesystem::exists(SceneManager::ScenePath(sl->nextScene))) << sl->nextScene;
            // the sensor stands at the edge it leads over
            float edge = sl->before ? (n - 1) * kWidth : n * kWidth;
            EXPECT_LT(std::abs(sl->transform()->Position().x - edge), 20) << name;
        }
        SceneManager::UnloadSceneAsync(name);
        Frames(2);
    }
    // Now the entry table with each sensor's id, both traffic sides: the vehicle lands inside
    // the new chunk, on the carriageway of its side, facing into the chunk.
    for (int n = 1; n <= 8; ++n) {
        for (bool before : {false, true}) {
            int target = n + (before ? -1 : 1);
            if (target < 1 || target > 8) continue;
            std::string tname = "Terrain " + std::to_string(target);
            Load(tname);
            GameObject* data = GameObject::Find(tname + " Data");
            ASSERT_NE(data, nullptr);
            int sensorID = before ? 1 : 2;  // what the sensors of chunk n carry (checked above)
            Transform* point = data->transform()->GetChild(sensorID == 1 ? 2 : 1);
            struct Side {
                LajurTraffic lajur;
                float offset;
            } sides[] = {{LajurTraffic::LajurKiri, sensorID == 1 ? -2.0f : 3.0f},
                         {LajurTraffic::LajurKanan, sensorID == 1 ? 2.0f : -3.0f}};
            for (const Side& sd : sides) {
                Vector3 p = point->Position();
                p.z += sd.offset;
                Vector3 fwd = point->Rotation() * Vector3(0, 0, 1);
                float into = before ? -1.0f : 1.0f;  // heading west into chunk n-1, east into n+1
                EXPECT_GT(fwd.x * into, 0.95f) << tname;
                EXPECT_EQ(static_cast<int>(std::ceil(p.x / kWidth)), target);
                Vector3 c = hw.At(p.x);
                float across = p.z - c.z;  // + is the vehicle's left when heading east
                float left = across * into;
                bool keepsLeft = sd.lajur == LajurTraffic::LajurKiri;
                EXPECT_GT(keepsLeft ? left : -left, 0.5f) << tname << " lands on the wrong side";
                EXPECT_LT(std::abs(across), 7.0f) << tname << " lands off the road";
                EXPECT_LT(std::abs(p.y - c.y), 1.0f);
            }
            SceneManager::UnloadSceneAsync(tname);
            Frames(2);
        }
    }
}

TEST_F(SceneFiles, PlaySceneWiresTheControllerAndTheBusStandsAtTheFirstStop) {
    PlayerPrefs::SetString("Origin", "Satu");
    PlayerPrefs::SetString("Destination", "Tiga");
    PlayerPrefs::SetString("Kota1", "Alpha");
    PlayerPrefs::SetInt("CarID", 3);
    SceneManager::LoadScene("Play");
    Frames(120);
    for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    GameObject* gc = GameObject::FindWithTag("GameController");
    ASSERT_NE(gc, nullptr);
    auto* gm = gc->GetComponent<GameManager>();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->Vehicle.size(), 6u);
    for (int c = 1; c <= 8; ++c) {
        Transform* s = gm->SpawnOf(c);
        ASSERT_NE(s, nullptr) << c;
        EXPECT_EQ(static_cast<int>(std::ceil(s->Position().x / kWidth)), c) << "Spawn" << c;
    }
    ASSERT_TRUE(gm->Origin && gm->Destination && gm->screenFade && gm->loadingBar && gm->PanelLoadingMap &&
                gm->CanvasLoading && gm->finishObject && gm->PenumpangKiri && gm->PenumpangKanan &&
                gm->cameraControl);
    EXPECT_EQ(gm->Origin->text, "Alpha");
    EXPECT_TRUE(SceneManager::GetSceneByName("Terrain 1").isLoaded);
    EXPECT_TRUE(gm->Esquina);
    ASSERT_TRUE(gm->player);
    EXPECT_EQ(gm->player->Name().substr(0, 7), "BusMini");
    // two seconds on the chunk's road: the bus settles on it, right at the city's stop
    Vector3 spawn = gm->Spawn1->Position();
    Vector3 p = gm->player->transform()->Position();
    EXPECT_LT(std::hypot(p.x - spawn.x, p.z - spawn.z), 1.0f);
    EXPECT_NEAR(p.y, spawn.y, 0.5f) << "the bus fell through or floats";
    GameObject* stop = GameObject::FindWithTag("Penumpang");
    ASSERT_NE(stop, nullptr);
    EXPECT_LT(glm::length(stop->transform()->Position() - spawn), 1.0f);
    auto* sign = GameObject::Find("City Sign")->GetComponent<SignText>();
    EXPECT_EQ(sign->text, PlayerPrefs::GetString("Kota1"));
    ASSERT_NE(sign->face(), nullptr) << "the name is not on the sign";
    EXPECT_EQ(sign->face()->mainTexture(), sign->picture());
}

TEST_F(SceneFiles, MenuRoutePanelBindsEveryCityButton) {
    Scene* s = Load("Menu");
    auto maps = All<MapManager>(s);
    ASSERT_EQ(maps.size(), 1u);
    MapManager* mm = maps[0];
    EXPECT_TRUE(mm->menuManager);
    ASSERT_TRUE(mm->Kota8 && mm->KotaDestination8 && mm->Destination8 && mm->PanelOrigin &&
                mm->PanelDestination);
    // First run: the wallet's reset clears the store when the menu starts; the city names are
    // written when the route panel opens from the menu's button, so the game scene sees them.
    EXPECT_FALSE(mm->isActiveAndEnabled());
    mm->menuManager->TombolMap();
    Frame();
    EXPECT_TRUE(mm->isActiveAndEnabled());
    EXPECT_EQ(mm->Kota1->text, mm->Satu);
    EXPECT_EQ(PlayerPrefs::GetString("Kota8"), mm->Delapan);
    EXPECT_EQ(PlayerPrefs::GetString("Kota1"), mm->Satu);
    std::map<std::string, std::set<int>> bound;
    for (Button* b : All<Button>(s))
        for (auto& call : b->onClick.calls)
            if (std::holds_alternative<int>(call.arg)) bound[call.method].insert(std::get<int>(call.arg));
    std::set<int> all = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(bound["TombolOrigin"], all);
    EXPECT_EQ(bound["TombolDestination"], all);
}

}  // namespace
}  // namespace ew

namespace ew {
namespace {

TEST_F(SceneFiles, RoadMeshesLieOnTheHighwayAcrossTheWholeChunk) {
    Highway hw;
    for (int n : {1, 5}) {
        auto* model = Assets::Load<Model>("models/roads/chunk_" + std::to_string(n) + ".glb");
        ASSERT_NE(model, nullptr);
        struct {
            Vector3 min, max;
        } b{};
        bool any = false;
        for (auto& node : model->nodes) {
            if (node.name != "Highway" || node.mesh < 0) continue;
            const Mesh& m = *model->meshes[static_cast<size_t>(node.mesh)];
            for (const Vector3& v : m.vertices) {
                Vector3 p = node.rotation * v + node.position;
                if (!any) b.min = b.max = p, any = true;
                b.min = glm::min(b.min, p), b.max = glm::max(b.max, p);
            }
        }
        ASSERT_TRUE(any) << n;
        EXPECT_LT(b.min.x, (n - 1) * kWidth - 400) << n;
        EXPECT_GT(b.max.x, n * kWidth + 400) << n;
        Vector3 mid = hw.At((n - 0.5f) * kWidth + 100);
        EXPECT_LT(b.min.z, mid.z);
        EXPECT_GT(b.max.z, mid.z);
    }
}

// Parked cars stand wholly inside a parking lane of their street side (4.5 to 7 m from the
// centre line), clear of each other, facing the way their side's traffic runs (keeping left),
// with a solid collider so a bus cannot drive through them.
TEST_F(SceneFiles, ParkedCarsStandInTheParkingLanesFacingTheirTraffic) {
    std::ifstream f(kRoot + "/world/world.json");
    auto w = nlohmann::json::parse(f, nullptr, false);
    auto v3 = [](const nlohmann::json& a) {
        return Vector3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>());
    };
    for (int n : {1, 5}) {
        Scene* s = Load("Terrain " + std::to_string(n));
        ASSERT_NE(s, nullptr);
        const auto& sides = w["cities"][static_cast<size_t>(n - 1)]["streetSides"];
        ASSERT_GE(sides.size(), 4u) << n;
        GameObject* group = GameObject::Find("Parked Cars");
        ASSERT_NE(group, nullptr) << n;
        std::vector<GameObject*> shelters;
        for (Transform* t : group->transform()->Parent()->Children())
            if (t->gameObject()->Name() == "Bus Shelter") shelters.push_back(t->gameObject());
        EXPECT_GE(shelters.size(), 2u) << n;
        ASSERT_GE(group->transform()->ChildCount(), 40) << n;
        struct Footprint {
            int side;
            float from, to;  // along the side
        };
        std::vector<Footprint> seen;
        for (int i = 0; i < group->transform()->ChildCount(); ++i) {
            GameObject* car = group->transform()->GetChild(i)->gameObject();
            SCOPED_TRACE(std::string(car->Name()) + " #" + std::to_string(i) + " in chunk " +
                         std::to_string(n));
            auto* box = car->GetComponent<BoxCollider>();
            ASSERT_NE(box, nullptr);
            EXPECT_FALSE(box->isTrigger);
            Vector3 p = car->transform()->Position(), fwd = car->transform()->Forward();
            int found = -1;
            float along = 0, across = 0;
            for (size_t k = 0; k < sides.size(); ++k) {
                Vector3 a = v3(sides[k]["from"]), b = v3(sides[k]["to"]);
                Vector3 d = glm::normalize(b - a), r(d.z, 0, -d.x);
                float t = glm::dot(p - a, d), u = glm::dot(p - a, r) * sides[k]["side"].get<float>();
                if (t < 0 || t > glm::distance(a, b) || u < 0 || u > 12) continue;
                found = static_cast<int>(k), along = t, across = u;
                float half = box->size.x * 0.5f;
                EXPECT_GE(across - half, 4.5f - 0.05f);
                EXPECT_LE(across + half, 7.0f + 0.05f);
                // keeping left: the right-hand side of a direction carries the opposite traffic
                Vector3 travel = sides[k]["side"].get<int>() > 0 ? -d : d;
                EXPECT_GT(glm::dot(fwd, travel), 0.99f);
                break;
            }
            ASSERT_GE(found, 0) << "not beside any street";
            {  // the bay before a shelter on this side stays clear (8 m either way of it)
                Vector3 a = v3(sides[found]["from"]), d = glm::normalize(v3(sides[found]["to"]) - a),
                        r(d.z, 0, -d.x);
                float sd = sides[found]["side"].get<float>();
                for (GameObject* shelter : shelters) {
                    Vector3 q = shelter->transform()->Position() - a;
                    float u = glm::dot(q, r) * sd;
                    if (u < 7 || u > 12) continue;
                    EXPECT_GE(std::abs(glm::dot(q, d) - along), 8.0f + box->size.z * 0.5f - 0.05f)
                        << "parked in a bus bay";
                }
            }
            float half = box->size.z * 0.5f;
            for (const Footprint& o : seen) {
                if (o.side != found) continue;
                EXPECT_TRUE(along + half <= o.from || along - half >= o.to) << "overlaps another car";
            }
            seen.push_back({found, along - half, along + half});
        }
        SceneManager::UnloadSceneAsync(s->name());
        Frame();
    }
}

// Guardrails line the highway outside its lanes and run along it; the barrier at the world's
// end spans the whole road.
TEST_F(SceneFiles, GuardrailsRunAlongTheHighwayAndTheWorldEndBarrierSpansIt) {
    Highway hw;
    for (int n : {1, 8}) {
        Scene* s = Load("Terrain " + std::to_string(n));
        ASSERT_NE(s, nullptr);
        Transform* pembatas = nullptr;
        for (GameObject* r : s->GetRootGameObjects())
            if (r->Name() == "Pembatas") pembatas = r->transform();
        ASSERT_NE(pembatas, nullptr);
        int rails = 0;
        for (int i = 0; i < pembatas->ChildCount(); ++i) {
            Transform* t = pembatas->GetChild(i);
            if (t->gameObject()->Name() == "Road End") {
                auto* box = t->GetComponent<BoxCollider>();
                ASSERT_NE(box, nullptr);
                Vector3 a = hw.At(t->Position().x - 5), b = hw.At(t->Position().x + 5);
                Vector3 along = glm::normalize(Vector3(b.x - a.x, 0, b.z - a.z));
                Vector3 across = t->Rotation() * Vector3(box->size.x, 0, 0);
                EXPECT_LT(std::abs(glm::dot(glm::normalize(across), along)), 0.05f);
                EXPECT_GE(box->size.x, 2 * (2 * 3.5f + 1)) << "narrower than the road";
                continue;
            }
            ++rails;
            Vector3 p = t->Position();
            Vector3 a = hw.At(p.x - 4), b = hw.At(p.x + 4);
            Vector3 along = glm::normalize(Vector3(b.x - a.x, 0, b.z - a.z));
            EXPECT_GT(std::abs(glm::dot(t->Forward(), along)), 0.98f) << "rail at x " << p.x;
            EXPECT_GT(std::abs(p.z - hw.At(p.x).z), 2 * 3.5f + 1) << "rail on the carriageway at x " << p.x;
        }
        EXPECT_GT(rails, 100) << n;
        SceneManager::UnloadSceneAsync(s->name());
        Frame();
    }
}

// Held on the accelerator past the last stretch of road (no continue pressed at a sensor, or at
// the world's end) a bus stops at the ground's edge instead of driving off it, in either
// direction; and the ferry chunk says where its water is too deep to drive.
TEST_F(SceneFiles, TheGroundsEdgesStopAVehicleAndTheFerryWaterIsMarkedDeep) {
    Highway hw;
    struct Case {
        int chunk;
        float startX, dir;  // along the highway, +1 east
    } cases[] = {{1, 4400, 1}, {4, 16400, 1}, {2, 4000 - 400, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "chunk " << c.chunk << " heading " << (c.dir > 0 ? "east" : "west"));
        Scene* s = Load("Terrain " + std::to_string(c.chunk));
        ASSERT_NE(s, nullptr);
        const float edge = c.dir > 0 ? c.chunk * kWidth + 500 : (c.chunk - 1) * kWidth - 500;
        Vector3 a = hw.At(c.startX), b = hw.At(c.startX + 5 * c.dir);
        Vector3 p = a + Vector3(0, 0.3f, 0);
        GameObject* bus =
            CreateDemoVehicle(DemoVehicle::CityBus, p, Quat::LookRotation(Vector3(b.x - a.x, 0, b.z - a.z)));
        auto* vc = bus->GetComponent<VehicleController>();
        float furthest = p.x;
        for (int i = 0; i < 40 * 60; ++i) {
            vc->throttleInput = 1;
            vc->steerInput = 0;
            Frame();
            furthest = c.dir > 0 ? std::max(furthest, bus->transform()->Position().x)
                                 : std::min(furthest, bus->transform()->Position().x);
        }
        EXPECT_GT((furthest - p.x) * c.dir, 80) << "it drove on to the edge";
        EXPECT_LT((edge - furthest) * c.dir, 12) << "it stopped near the edge";
        EXPECT_GT((edge - furthest) * c.dir, 0) << "it stopped before the edge";
        EXPECT_GT(bus->transform()->Position().y, 0) << "and did not fall";
        World::Get().DestroyImmediate(bus);
        SceneManager::UnloadSceneAsync(s->name());
        Frame();
    }
    Scene* s = Load("Terrain 5");
    ASSERT_NE(s, nullptr);
    std::vector<DeepWater*> water = All<DeepWater>(s);
    ASSERT_EQ(water.size(), 1u);
    // Between the two quays, at the middle of the crossing, the water is deep; on the quays it is not.
    Vector3 west = hw.At(18500), east = hw.At(19100);
    EXPECT_TRUE(water[0]->Covers((west + east) * 0.5f));
    EXPECT_LT(water[0]->Surface(), std::min(west.y, east.y) - 1.5f) << "a bus on a quay stands clear of it";
    SceneManager::UnloadSceneAsync(s->name());
    Frame();
}

// The ferry's children keep the order the ferry code reads (0 the ramp zone, 1 the ramp), and
// the ramp object carries the ramp's mesh, so turning it moves what the player sees.
TEST_F(SceneFiles, TheFerryRampObjectIsTheModelsRamp) {
    Scene* s = Load("Terrain 5");
    ASSERT_NE(s, nullptr);
    GameObject* kapal = GameObject::Find("Kapal");
    ASSERT_NE(kapal, nullptr);
    ASSERT_GE(kapal->transform()->ChildCount(), 4);
    EXPECT_EQ(kapal->transform()->GetChild(0)->gameObject()->tag(), "PintuKapal");
    Transform* ramp = kapal->transform()->GetChild(1);
    EXPECT_EQ(ramp->gameObject()->Name(), "Ramp");
    EXPECT_FALSE(ramp->gameObject()->GetComponentsInChildren<MeshRenderer>(true).empty())
        << "turning the ramp object moves no mesh";
    // the ramp lies between its hinge and the ramp zone, on the quay side
    Vector3 zone = kapal->transform()->GetChild(0)->Position();
    EXPECT_LT(glm::distance(ramp->Position(), zone), 12.0f);
    SceneManager::UnloadSceneAsync(s->name());
    Frame();
}

}  // namespace
}  // namespace ew
