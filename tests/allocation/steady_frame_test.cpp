// Heap allocations on the frame path: none once a scene is warm, and none when a pooled car is
// taken out again. This program counts every allocation (it replaces operator new), so these
// checks live on their own.
#include <gtest/gtest.h>

#include <array>

#include "navigation/graphway.h"
#include "navigation/graphway_connection.h"
#include "navigation/graphway_gps.h"
#include "navigation/graphway_node.h"
#include "navigation/register_navigation.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_messages.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"
#include "support/allocation_counter.h"
#include "support/test_car.h"
#include "support/test_world.h"
#include "traffic/pool/object_pooling_extentions.h"
#include "traffic/pool/recycler_manager.h"
#include "traffic/pool/register_pool.h"
#include "traffic/register_traffic.h"

namespace ew::test {
namespace {

// Hears every step of a resting contact, as a bumper or a cargo sensor does.
class StayListener : public Behaviour, public PhysicsMessages {
public:
    int stays = 0;
    size_t points = 0;
    void OnCollisionStay(const Collision& c) override {
        ++stays;
        points += c.contacts.size();
    }
};

class Drive : public Behaviour {
public:
    void FixedUpdate() override { GetComponent<CarController>()->Move(0.3f, 0, 0, 0.1f); }
};

class SteadyFrames : public TestWorld {
public:
    std::unique_ptr<PhysicsWorld> physics;
    std::unique_ptr<RenderWorld> renderer;
    std::unique_ptr<Mesh> mesh = std::make_unique<Mesh>();

    void SetUp() override {
        AllocationCounter::Install();
        RegisterPhysicsTypes();
        RegisterRenderTypes();
        RegisterPoolTypes();
        RegisterTrafficTypes();
        RegisterNavigationTypes();
        physics = std::make_unique<PhysicsWorld>(*world);
        renderer = std::make_unique<RenderWorld>(*world);
        auto* g = Make("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        g->AddComponent<BoxCollider>()->size = {4000, 1, 4000};
        mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
        mesh->SetTriangles({0, 1, 2});
    }
    void TearDown() override {
        renderer.reset();
        physics.reset();
    }
    void Prop(const Vector3& at) {
        auto* g = Make("Prop");
        g->transform()->SetPosition(at);
        g->AddComponent<MeshFilter>()->sharedMesh = mesh.get();
        g->AddComponent<MeshRenderer>();
    }
};

TEST_F(SteadyFrames, AWarmSceneAllocatesNothingFrameAfterFrame) {
    Make("Camera")->AddComponent<Camera>();
    for (int i = 0; i < 20; ++i) Prop({static_cast<float>(i % 5) * 3, 0, static_cast<float>(i / 5) * 3 + 5});
    // A crate resting on the ground, reporting its contact every step.
    auto* crate = Make("Crate");
    crate->transform()->SetPosition({-20, 0.5f, 0});
    crate->AddComponent<BoxCollider>();
    crate->AddComponent<Rigidbody>()->mass = 50;
    auto* listener = crate->AddComponent<StayListener>();
    // Cars driving in circles, and one parked.
    for (int i = 0; i < 3; ++i)
        AddTestCar({static_cast<float>(i) * 8, 0.05f, 30})->gameObject()->AddComponent<Drive>();
    AddTestCar({-30, 0.05f, 30});
    // A system whose closure is too big to be stored in place.
    std::array<float, 16> weights{};
    int ran = 0;
    world->AddSystem(Stage::PostUpdate, [weights, &ran] { ran += weights[0] == 0; });

    Frames(180);
    const int staysBefore = listener->stays;
    const long before = AllocationCounter::Count();
    Frames(120);
    EXPECT_EQ(AllocationCounter::Count() - before, 0) << "allocations in 120 warm frames";
    EXPECT_GT(listener->stays, staysBefore) << "the contact was reported all along";
    EXPECT_GT(listener->points, 0u);
    EXPECT_EQ(ran, 300);
}

TEST_F(SteadyFrames, APooledCarTakenOutAgainReusesItsPhysics) {
    CarController* prefab = AddTestCar({0, 0, 0}, "PooledCar");
    world->MoveToScene(prefab->gameObject(), world->templateScene());
    GameObject* host = Make("Recycler");
    host->SetActive(false);
    auto* registry = host->AddComponent<VETRA::RecyclerManager>();
    VETRA::RecycleBin bin;
    bin.label = "Car1";
    bin.MaxItems = 2;
    bin.Prefab = prefab->gameObject();
    registry->Pools.push_back(bin);
    host->SetActive(true);

    GameObject* car = VETRA::RecyclerManager::Spawn("Car1", {0, 0.05f, 0}, Quat::identity);
    ASSERT_NE(car, nullptr);
    Seconds(1, 0.02);
    const float restHeight = car->transform()->Position().y;
    VETRA::ObjectPoolingExtentions::Recycle(car);
    FixedStep();

    const long before = AllocationCounter::Count(), physicsBefore = AllocationCounter::PhysicsCount();
    GameObject* again = VETRA::RecyclerManager::Spawn("Car1", {50, 0.05f, 20}, Quat::identity);
    FixedStep();
    const long ours =
        (AllocationCounter::Count() - before) - (AllocationCounter::PhysicsCount() - physicsBefore);
    ASSERT_EQ(again, car) << "the parked car comes back";
    EXPECT_EQ(ours, 0) << "no new records, shapes or bodies";
    // The physics library's own broadphase entry for the body is all it takes.
    EXPECT_LE(AllocationCounter::PhysicsCount() - physicsBefore, 1);

    // It is the same car as before, where it was put: on its wheels, and it drives.
    Seconds(1, 0.02);
    auto* set = car->GetComponent<WheelSet>();
    EXPECT_EQ(set->GroundedCount(), 4);
    const Vector3 at = car->transform()->Position();
    EXPECT_NEAR(at.x, 50, 0.05f);
    EXPECT_NEAR(at.z, 20, 0.05f);
    EXPECT_NEAR(at.y, restHeight, 0.01f) << "rests on its wheels as it did the first time";
    auto* controller = car->GetComponent<CarController>();
    for (int i = 0; i < 100; ++i) {
        controller->Move(1, 0, 0, 0);
        FixedStep();
    }
    EXPECT_GT(controller->currentSpeed(), 3.0f);
    EXPECT_GT(car->transform()->Position().z, at.z + 2.0f);
}

TEST_F(SteadyFrames, TheGpsSearchingARouteEveryFrameAllocatesNothing) {
    // A road of twelve nodes, the vehicle at one end, the destination at the other.
    GameObject* graph = Make("Graph");
    GameObject* nodes = Make("Nodes", graph);
    GameObject* links = Make("Connections", graph);
    for (int i = 0; i < 12; ++i) {
        GameObject* n = Make("Node", nodes);
        n->transform()->SetPosition({static_cast<float>(i) * 50, 0, static_cast<float>(i % 2) * 10});
        n->AddComponent<GraphwayNode>()->SetNodeID(i);
        if (i > 0)
            Make("Connection", links)
                ->AddComponent<GraphwayConnection>()
                ->SetConnectionData(i - 1, i, GraphwayConnectionTypes::Bidirectional);
    }
    graph->AddComponent<Graphway>();
    GameObject* vehicle = Make("Bus");
    GameObject* destination = Make("Stop");
    destination->transform()->SetPosition({560, 0, 0});
    auto* gps = Make("Gps")->AddComponent<GraphwayGPS>();
    gps->startPoint = vehicle;
    gps->finishPoint = destination->transform();

    // The bus drives past the first node twice; the second time every buffer is warm.
    auto drive = [&] {
        for (int i = 0; i < 60; ++i) {
            vehicle->transform()->SetPosition({static_cast<float>(i), 0, 0});
            Frame();
        }
    };
    drive();
    ASSERT_TRUE(gps->waypoints.has_value());
    const int requests = gps->requestsMade();
    const long before = AllocationCounter::Count();
    drive();
    EXPECT_EQ(AllocationCounter::Count() - before, 0);
    EXPECT_GE(gps->requestsMade() - requests, 30) << "a fresh route all along";
    EXPECT_EQ(gps->waypoints->size(), 12u)
        << "from the node nearest the bus (the second) to the last, then the stop";
}

}  // namespace
}  // namespace ew::test
