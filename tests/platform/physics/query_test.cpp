// Raycasts, sweeps and overlaps: what they hit, in which order, and what masks and the trigger
// choice leave out.
#include "physics_fixture.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/terrain_collider.h"

namespace ew::test {
namespace {

class Queries : public PhysicsTest {
public:
    BoxCollider *wallA, *wallB, *zone, *ignored;
    void SetUp() override {
        PhysicsTest::SetUp();
        // Along +z from the origin: a zone at 5, an "Ignore Raycast" wall at 8, walls at 10 and 20.
        zone = Zone("Zone", {0, 0, 5}, {2, 2, 1});
        ignored = Box("Ignored", {0, 0, 8}, {2, 2, 1});
        ignored->gameObject()->SetLayer(2);
        wallA = Box("WallA", {0, 0, 10}, {2, 2, 1});
        wallA->gameObject()->SetLayer(4);
        wallB = Box("WallB", {0, 0, 20}, {2, 2, 1});
        physics->SyncTransforms();
    }
};

TEST_F(Queries, RaycastMasksAndTriggerChoice) {
    struct Case {
        const char* name;
        int mask;
        QueryTriggerInteraction q;
        bool globalHitsTriggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {"default: triggers hit, Ignore Raycast skipped", Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::UseGlobal, true, "Zone", 4.5f},
        {"global setting off", Physics::DefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, false,
         "WallA", 9.5f},
        {"Ignore overrides the global setting", Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Ignore, true, "WallA", 9.5f},
        {"Collide overrides the global setting", Physics::DefaultRaycastLayers,
         QueryTriggerInteraction::Collide, false, "Zone", 4.5f},
        {"all layers include Ignore Raycast", Physics::AllLayers, QueryTriggerInteraction::Ignore, true,
         "Ignored", 7.5f},
        {"mask without layer 4", Physics::DefaultRaycastLayers & ~(1 << 4), QueryTriggerInteraction::Ignore,
         true, "WallB", 19.5f},
        {"mask with only layer 4", 1 << 4, QueryTriggerInteraction::Collide, true, "WallA", 9.5f},
        {"empty mask", 0, QueryTriggerInteraction::Collide, true, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Physics::queriesHitTriggers = c.globalHitsTriggers;
        RaycastHit hit;
        bool got = Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, c.mask, c.q);
        ASSERT_EQ(got, c.expected != nullptr);
        if (!got) continue;
        EXPECT_EQ(hit.collider->gameObject()->Name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1, 1e-3f);
        EXPECT_EQ(hit.transform, hit.collider->transform());
        EXPECT_EQ(hit.rigidbody, nullptr);
    }
    Physics::queriesHitTriggers = true;
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 9.0f, Physics::DefaultRaycastLayers,
                                  QueryTriggerInteraction::Ignore))
        << "max distance stops short of the wall";
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100.0f)) << "no direction, no hit";
}

TEST_F(Queries, RaycastAllIsNearestFirstAndHitsBodiesWithTheirRigidbody) {
    Rigidbody* car = Body("Car", {0, 0, 15}, {2, 2, 2});
    car->useGravity = false;
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Collide);
    std::vector<std::string> names;
    for (auto& h : hits) names.push_back(std::string(h.collider->gameObject()->Name()));
    EXPECT_EQ(names, (std::vector<std::string>{"Zone", "WallA", "Car", "WallB"}));
    ASSERT_EQ(hits.size(), 4u);
    EXPECT_EQ(hits[2].rigidbody, car);
    EXPECT_NEAR(hits[2].distance, 14, 1e-3f);
}

TEST_F(Queries, SphereAndCapsuleSweepsStopAtFirstTouch) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, hit, 100, Physics::DefaultRaycastLayers,
                                    QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, wallA);
    EXPECT_NEAR(hit.distance, 9.0f, 0.02f);
    // Off to the side by 1.3: a ray misses the 2-wide wall, a 0.5 sphere grazes it.
    EXPECT_FALSE(Physics::Raycast({1.3f, 0, 0}, {0, 0, 1}, 15.0f, 1 << 4));
    EXPECT_TRUE(Physics::SphereCast({1.3f, 0, 0}, 0.5f, {0, 0, 1}, hit, 15, 1 << 4));
    // A capsule standing upright 3 m above the wall's top reaches it with its lower cap only when
    // long enough.
    EXPECT_FALSE(Physics::CapsuleCast({0, 2.6f, 0}, {0, 4, 0}, 0.5f, {0, 0, 1}, hit, 15, 1 << 4));
    ASSERT_TRUE(Physics::CapsuleCast({0, 1.2f, 0}, {0, 4, 0}, 0.5f, {0, 0, 1}, hit, 15, 1 << 4));
    EXPECT_NEAR(hit.distance, 9.0f, 0.3f);
}

TEST_F(Queries, SweepsLeavingWhatTheyTouchAtTheStartAreNotStoppedByIt) {
    RaycastHit hit;
    Box("Ground", {0, -0.5f, -50}, {20, 1, 20})->gameObject()->SetLayer(4);
    physics->SyncTransforms();
    // Resting on the ground and sweeping up and back, as the orbit camera does from a vehicle
    // standing on the road: the ground is not in the way.
    EXPECT_FALSE(Physics::SphereCast({0, 0.3f, -50}, 0.3f, Vec3::Normalized({0, 0.3f, -1}), hit, 8, 1 << 4));
    // Sweeping down into it from the same start is stopped at once.
    ASSERT_TRUE(Physics::SphereCast({0, 0.3f, -50}, 0.3f, Vec3::down, hit, 8, 1 << 4));
    EXPECT_NEAR(hit.distance, 0.0f, 0.02f);
}

TEST_F(Queries, OverlapSphereUsesExactShapesMasksAndTriggerChoice) {
    auto names = [](std::vector<Collider*> v) {
        std::vector<std::string> out;
        for (Collider* c : v) out.push_back(std::string(c->gameObject()->Name()));
        std::sort(out.begin(), out.end());
        return out;
    };
    using S = std::vector<std::string>;
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7}, 1.6f)), (S{"Ignored", "Zone"}));
    EXPECT_EQ(
        names(Physics::OverlapSphere({0, 0, 7}, 1.6f, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
        (S{"Ignored"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 7}, 1.6f, ~(1 << 2))), (S{"Zone"}));
    // The corner region of a wall's bounding box is outside its shape once it is turned.
    wallB->transform()->SetRotation(Quat::Euler(0, 45, 0));
    physics->SyncTransforms();
    EXPECT_TRUE(Physics::OverlapSphere({0.8f, 0, 20.8f}, 0.2f).empty());
    EXPECT_EQ(names(Physics::OverlapSphere({0.7f, 0, 19.3f}, 0.2f)), (S{"WallB"}));
}

TEST_F(Queries, ACollidersMadeThisFrameIsFoundAtOnce) {
    Box("Fresh", {0, 0, 2}, {1, 1, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->gameObject()->Name(), "Fresh");
}

TEST_F(Queries, MeshAndTerrainGround) {
    // A 20 x 20 ramp mesh rising 2 m along x, and a terrain slope beside it.
    auto* ramp = Make("Ramp")->AddComponent<MeshCollider>();
    ramp->transform()->SetPosition({100, 0, 0});
    ramp->SetMesh({{0, 0, 0}, {20, 2, 0}, {20, 2, 20}, {0, 0, 20}}, {0, 2, 1, 0, 3, 2});
    auto* terrain = Make("Terrain")->AddComponent<TerrainCollider>();
    terrain->transform()->SetPosition({200, 0, 0});
    std::vector<float> h(5 * 5);
    for (int z = 0; z < 5; ++z)
        for (int x = 0; x < 5; ++x) h[static_cast<size_t>(z * 5 + x)] = static_cast<float>(x) / 4.0f;
    terrain->SetHeights(5, {40, 8, 40}, h);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({110, 10, 10}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({230, 20, 20}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 6.0f, 1e-2f);
    EXPECT_NEAR(terrain->terrainData->HeightAt(30, 20), 6.0f, 1e-4f);

    // Damaged data: logged, no crash, nothing to hit.
    auto* broken = Make("Broken")->AddComponent<MeshCollider>();
    broken->transform()->SetPosition({300, 0, 0});
    broken->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 7});
    EXPECT_FALSE(Physics::Raycast({300.2f, 5, 0.1f}, {0, -1, 0}, 10.0f));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "triangle index 7"));
    terrain->SetHeights(5, {1, 1, 1}, {1, 2, 3});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "3 heights for resolution 5"));
}

}  // namespace
}  // namespace ew::test

namespace ew::test {
namespace {

// Short rays onto very large boxes (a ground slab) hit where the surface is.
TEST_F(PhysicsTest, ShortRaysOntoLargeBoxesAreExact) {
    for (float size : {10.0f, 400.0f, 6000.0f}) {
        SCOPED_TRACE(size);
        BoxCollider* slab = Box("Slab", {0, -0.5f, 0}, {size, 1, size});
        for (float y : {0.5f, 0.2f, 0.05f}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast({1.05f, y, 3.9f}, {0, -1, 0}, hit, 0.8f));
            EXPECT_NEAR(hit.distance, y, 1e-4f);
            EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
        }
        EXPECT_FALSE(Physics::Raycast({1.05f, -0.2f, 3.9f}, {0, -1, 0}, 0.8f))
            << "a ray from inside does not hit";
        Object::DestroyImmediate(slab->gameObject());
    }
}

}  // namespace
}  // namespace ew::test
