// Collision prevention: a capsule of radius 0.5 swept along the walker's forward axis.
#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "scene/waypoint_fixture.h"

namespace ew::test {
namespace {

class WaypointCollision : public WaypointFixture {
public:
    std::unique_ptr<PhysicsWorld> physics;
    void SetUp() override {
        WaypointFixture::SetUp();
        physics = std::make_unique<PhysicsWorld>(*world);
    }
    void TearDown() override { physics.reset(); }
    // A 1 m box whose near face is `gap` ahead of the origin along +z.
    GameObject* Obstacle(float gap) {
        GameObject* g = Make("Obstacle");
        g->transform()->SetPosition(Vector3(0, 0, gap + 0.5f));
        g->AddComponent<BoxCollider>();
        return g;
    }
};

TEST_F(WaypointCollision, SpeedAndStoppingByObstacleDistance) {
    struct Case {
        const char* name;
        bool smooth;
        float gap;  // < 0: no obstacle
        bool moving;
        float speed;  // movementSpeed while it checks, units/s
    };
    // Prevention distance 4, cruising speed 5.
    const Case cases[] = {
        {"smooth, 2 ahead: half speed", true, 2.0f, true, 2.5f},
        {"smooth, 0.5 ahead: stops", true, 0.5f, false, 0.625f},
        {"smooth, none: full speed", true, -1, true, 5.0f},
        {"hard, 3 ahead: stops", false, 3.0f, false, 5.0f},
        {"hard, 6 ahead: beyond the distance", false, 6.0f, true, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* obstacle = c.gap >= 0 ? Obstacle(c.gap) : nullptr;
        auto* path = Path({Vector3(0, 0, 0), Vector3(0, 0, 30)});
        auto* m = Walker(path, Vector3(0, 0, 0), [&](WaypointMover* w) {
            w->preventCollisionDistance = 4;
            w->smoothCollisionPreventing = c.smooth;
        });
        // First frame: checked from the start point, then arrival there and the first step
        // along +z. A stopped walker stays put; a moving one moves at the checked speed.
        float z0 = m->transform()->Position().z;
        Frame(kDt);
        EXPECT_EQ(m->isMoving(), c.moving);
        EXPECT_NEAR(m->movementSpeed, c.speed, 0.05f);
        float moved = m->transform()->Position().z - z0;
        EXPECT_NEAR(moved, c.moving ? c.speed * kDt : 0.0f, 0.002f);
        world->DestroyImmediate(m->gameObject());
        world->DestroyImmediate(path->gameObject());
        if (obstacle) world->DestroyImmediate(obstacle);
        Frame(kDt);
    }
}

TEST_F(WaypointCollision, ClearedObstacleRestoresTheCruisingSpeed) {
    GameObject* obstacle = Obstacle(2.0f);
    auto* m = Walker(Path({Vector3(0, 0, 0), Vector3(0, 0, 30)}), Vector3(0, 0, 0), [](WaypointMover* w) {
        w->preventCollisionDistance = 4;
        w->smoothCollisionPreventing = true;
    });
    Frames(3, kDt);
    EXPECT_LT(m->movementSpeed, 5.0f);
    world->DestroyImmediate(obstacle);
    Frames(2, kDt);
    EXPECT_EQ(m->movementSpeed, 5.0f);
}

TEST_F(WaypointCollision, TheWalkersOwnColliderDoesNotStopIt) {
    auto* m = Walker(Path({Vector3(0, 0, 0), Vector3(0, 0, 30)}), Vector3(0, 0, 0), [](WaypointMover* w) {
        w->preventCollisionDistance = 4;
        w->gameObject()->AddComponent<CapsuleCollider>();
    });
    Run(1);
    EXPECT_TRUE(m->isMoving());
    EXPECT_GT(m->transform()->Position().z, 4.0f);
}

}  // namespace
}  // namespace ew::test
