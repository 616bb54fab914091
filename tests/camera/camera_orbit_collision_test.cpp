// The orbit view stops in front of obstacles, never against the vehicle's own body.
#include <cmath>

#include "camera/camera_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "vehicle/vehicle_controller.h"

namespace ew::test {
namespace {

class OrbitCollision : public CameraTest {
public:
    std::unique_ptr<PhysicsWorld> physics;
    GameObject* bus = nullptr;

    void SetUp() override {
        CameraTest::SetUp();
        physics = std::make_unique<PhysicsWorld>(*world);
        GameObject* ground = Make("Ground");
        // The box is 1 m thick and centred half a metre down, so its top face lies at y = 0.
        ground->transform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {400, 1, 400};
        bus = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, 0});
        bus->SetTag("Player");
    }
    // The physics goes first, while the world it was built on still exists.
    void TearDown() override { physics.reset(); }

    // A wall across the view's way back, its near face `faceZ` metres behind the bus.
    GameObject* Wall(float faceZ, int layer = 0) {
        GameObject* w = Make("Wall");
        // The box is 1 m deep, so its centre lies half a metre behind the near face: 18 gives a
        // centre at z = -18.5. It stands from y = 0 to 20, high enough to cross the raised line of
        // sight.
        w->transform()->SetPosition({0, 10, -faceZ - 0.5f});
        w->AddComponent<BoxCollider>()->size = {60, 20, 1};
        w->SetLayer(layer);
        return w;
    }
};

TEST_F(OrbitCollision, TheViewIsPulledInFrontOfWhatStandsBehind) {
    constexpr float kPitch = 10, kDistance = 30, kNear = 0.3f, kFov = 60;
    // The sphere has to cover the lens at the near plane: 0.3 * tan(30°) + 0.05 is about 0.223 m.
    const float radius = kNear * std::tan(kFov * 0.5f * Mathf::Deg2Rad) + 0.05f;
    // The wall is upright but the way back rises by 10 degrees, so horizontal distances are
    // divided by this cosine. A face at 18 m stops the sphere's centre 17.777 m back, about 18.05
    // m along the line; the plain ray to 12 m measures about 12.19 m.
    const float cosP = std::cos(kPitch * Mathf::Deg2Rad);
    struct Row {
        const char* what;
        bool lens, collisions;
        float wallFace;  // metres behind the bus; 0 for none
        int wallLayer;
        float expected;  // distance from the bus to the rig along the view's way back
    } rows[] = {
        {"nothing behind: out to the distance less the near plane", true, true, 0, 0, kDistance - kNear},
        {"wall at 18 m: the lens sphere stops at its face", true, true, 18, 0, (18 - radius) / cosP},
        {"wall at 12 m", true, true, 12, 0, (12 - radius) / cosP},
        {"collisions off: straight through", true, false, 12, 0, kDistance},
        {"wall on the ignore-raycast layer", true, true, 12, kLayerIgnoreRaycast, kDistance - kNear},
        {"no lens: a ray to the wall's face", false, true, 12, 0, 12 / cosP},
        {"no lens, nothing behind", false, true, 0, 0, kDistance},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        GameObject* wall = r.wallFace > 0 ? Wall(r.wallFace, r.wallLayer) : nullptr;
        CameraController* cam = MakeRig(false);
        if (r.lens) AddLens(Make("Lens", cam->gameObject()), kFov, kNear);
        cam->cameraCollisions = r.collisions;
        cam->mode = CameraController::Mode::Orbit;
        // Restart the views so they see the lens and the vehicle.
        cam->gameObject()->SetActive(false);
        cam->gameObject()->SetActive(true);
        Frame();
        // Set only after a frame has passed, so that starting the view cannot overwrite these
        // values. Both distances are set together so the view has nothing to ease towards.
        cam->Orbit.rotationXAxis = kPitch;
        cam->Orbit.rotationYAxis = 0;
        cam->Orbit.distance = cam->Orbit.m_orbitDistance = kDistance;
        Frame();
        const Vector3 o = bus->transform()->Position() + bus->transform()->Up() * kOrbitPivotHeight;
        const Vector3 b = Quat::Euler(kPitch, 0, 0) * Vec3::back;
        const Vector3 p = cam->transform()->Position();
        // The dot product measures how far out the rig is along the line, and the cross product
        // below how far it strays to the side.
        EXPECT_NEAR(glm::dot(p - o, b), r.expected, 0.02f);
        EXPECT_NEAR(glm::length(glm::cross(p - o, b)), 0, 0.01f) << "on the line out from the bus";
        // Removed at once, so that neither this rig nor its wall is still there when the next row
        // runs.
        Object::DestroyImmediate(cam->gameObject());
        if (wall) Object::DestroyImmediate(wall);
    }
}

}  // namespace
}  // namespace ew::test
