// The traffic content of the built scenes: the car templates as the driver needs them, a bus
// template in a random livery, the pools and density groups of "Play", and the junction sets.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "navigation/graphway.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture.h"
#include "scene/game_manager.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "traffic/car_controller.h"
#include "traffic/horn_sensor.h"
#include "traffic/perempatan.h"
#include "traffic/pertigaan.h"
#include "traffic/pool/recycler_manager.h"
#include "traffic/random_texture_ai.h"
#include "traffic/traffic_light_manager.h"
#include "traffic/traffic_manager.h"
#include "traffic/wheel_set.h"

namespace ew::test {
namespace {

const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

class TrafficContent : public TestWorld {
public:
    // Runs ahead of each test body, so the template and scene paths used there resolve against the
    // built assets under kRoot.
    void SetUp() override { InstallHeadlessGame(*world, kRoot); }
};

TEST_F(TrafficContent, CarTemplatesCarryWhatTheDriverUses) {
    // The numbers 1 to 20 are the same ones the "Play" test looks up as pool labels Car1 to Car20,
    // so a new car has to be added to both loops.
    for (int n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        GameObject* t = TemplateLibrary::Load(fmt::format("templates/traffic/Car{}.json", n));
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->tag(), "Car");
        EXPECT_EQ(t->layer(), 15) << "the free-spot test looks at layer 15";
        EXPECT_NE(t->GetComponent<Rigidbody>(), nullptr);
        EXPECT_NE(t->GetComponent<BoxCollider>(), nullptr);
        EXPECT_NE(t->GetComponent<CarController>(), nullptr);
        EXPECT_NE(t->GetComponent<hornSensor>(), nullptr);
        auto* set = t->GetComponent<WheelSet>();
        ASSERT_NE(set, nullptr);
        int front = 0;
        // Each comparison adds 0 or 1, and an empty slot adds 0 without being dereferenced. Wheels
        // at local z 1.5, 1.5, -1.5 and -1.5 give front = 2.
        for (const auto& w : set->wheels) front += w && w->transform()->LocalPosition().z > 0;
        EXPECT_EQ(set->wheels.size(), 4u);
        EXPECT_EQ(front, 2);
        // Compares two booleans, so it fails both when Car15 or Car16 lacks the component and when
        // one of the other cars has it.
        EXPECT_EQ(t->GetComponent<RandomTextureAI>() != nullptr, n == 15 || n == 16) << "buses wear liveries";
    }
}

TEST_F(TrafficContent, ATrafficBusShowsARandomLivery) {
    GameObject* t = TemplateLibrary::Load("templates/traffic/Car15.json");
    ASSERT_NE(t, nullptr);
    GameObject* bus = World::Get().Instantiate(t, {0, 0, 0}, Quat::identity);
    // The copy gets a frame before its livery is read; the checks below look at this copy, not at
    // the template.
    Frame();
    auto* livery = bus->GetComponent<RandomTextureAI>();
    ASSERT_GE(livery->chosen, 0);
    Material* body = livery->vehicleMaterial.get();
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->mainTexture(), nullptr);
    // The dot after the number ends the match: with chosen = 1 the search is for "Livery-1.",
    // which "Livery-12." does not satisfy.
    EXPECT_NE(body->mainTexture()->path.find(fmt::format("Livery-{}.", livery->chosen)), std::string::npos);
    int slots = 0;
    // Slots are matched by pointer, so a lookalike material with the same texture would not count;
    // one slot holding this very object is enough.
    for (MeshRenderer* r : bus->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->sharedMaterials) slots += m.get() == body;
    EXPECT_GT(slots, 0) << "the body is painted with it";
}

TEST_F(TrafficContent, PlayHasPoolsDensityGroupsTheGraphAndTheGps) {
    ASSERT_TRUE(SceneManager::LoadScene("Play").isLoaded);
    Frame();
    auto* rm = VETRA::RecyclerManager::Instance();
    ASSERT_NE(rm, nullptr);
    for (int n = 1; n <= 20; ++n) EXPECT_GE(rm->LabetoPoolid(fmt::format("Car{}", n)), 0) << n;
    auto* gm = GameObject::FindWithTag("GameController")->GetComponent<GameManager>();
    // Filled only by the loop below. A missing group ends the test at its ASSERT, so no unset
    // count reaches the comparisons.
    int counts[3];
    GameObject* groups[] = {gm->TrafficLow.get(), gm->TrafficMedium.get(), gm->TrafficHight.get()};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(groups[i], nullptr);
        counts[i] = static_cast<int>(groups[i]->GetComponentsInChildren<TrafficManager>(true).size());
        // Two points are the least that give a path a direction.
        for (TrafficManager* tm : groups[i]->GetComponentsInChildren<TrafficManager>(true))
            EXPECT_GE(tm->pathPoint.size(), 2u);
    }
    // Each group is counted by itself, not on top of the lighter ones: Normal holds 2 + 8 = 10
    // managers of its own, and Heavy 2 + 16 = 18, not 26.
    EXPECT_EQ(counts[0], 2) << "Light: the two highways";
    EXPECT_EQ(counts[1], 2 + 8) << "Normal: and the main streets";
    EXPECT_EQ(counts[2], 2 + 16) << "Heavy: and the side streets";
    ASSERT_TRUE(Graphway::instance);
    EXPECT_GT(Graphway::instance->nodes.size(), 1000u);
}

TEST_F(TrafficContent, EveryChunkHasBothJunctionSetsWithLampsAndStopLines) {
    for (int c = 1; c <= 8; ++c) {
        SCOPED_TRACE(c);
        const std::string name = fmt::format("Terrain {}", c);
        ASSERT_TRUE(SceneManager::LoadScene(name).isLoaded);
        std::vector<TrafficLightManager*> managers;
        // The search starts from this scene's own roots, so managers elsewhere in the world do not
        // enter the count.
        for (GameObject* g : World::Get().FindScene(name)->GetRootGameObjects())
            for (TrafficLightManager* m : g->GetComponentsInChildren<TrafficLightManager>(true))
                managers.push_back(m);
        // Has to stop the test on failure, because managers[0] is read next.
        ASSERT_EQ(managers.size(), 1u);
        for (GameObject* set : {managers[0]->PerempatanKiri.get(), managers[0]->PerempatanKanan.get()}) {
            ASSERT_NE(set, nullptr);
            auto fours = set->GetComponentsInChildren<Perempatan>(true);
            auto threes = set->GetComponentsInChildren<Pertigaan>(true);
            ASSERT_EQ(fours.size(), 1u);
            ASSERT_EQ(threes.size(), 1u);
            for (GameObject* red :
                 {fours[0]->Merah1.get(), fours[0]->Merah4.get(), threes[0]->Merah3.get()}) {
                ASSERT_NE(red, nullptr);
                bool stop = false;
                // Tag and trigger flag must meet on the same collider. A tagged solid box beside
                // an untagged trigger leaves stop false, while one matching box is enough whatever
                // the others are.
                for (BoxCollider* b : red->GetComponentsInChildren<BoxCollider>(true))
                    stop |= b->gameObject()->CompareTag("LampuMerah") && b->isTrigger;
                EXPECT_TRUE(stop) << "a red lamp carries the body that holds its lane";
            }
        }
    }
}

}  // namespace
}  // namespace ew::test
