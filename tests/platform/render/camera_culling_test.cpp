// Projection, viewport mapping and frustum culling, including the mirrored projection.
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

// Camera projection, the visibility worked out for a frame and the order of cameras are checked in
// a small world without a window. The fixture makes one 16:9 camera at the origin, and Prop places
// cubes that share one mesh. The projection tests ask the camera directly and compare viewport,
// screen and world points. The visibility test has to call Frame after each change, because a
// renderer's answer describes the last frame rendered.
std::unique_ptr<Mesh> UnitCube() {
    auto m = std::make_unique<Mesh>();
    m->vertices = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                   {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    // The eight corners span the whole box, but the triangles cover just the two faces across z;
    // the tests here look at boxes, not at drawn faces.
    m->SetTriangles({0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7});
    return m;
}

class CameraTest : public test::TestWorld {
public:
    void SetUp() override {
        RegisterRenderTypes();
        // Quality is shared by the whole process, so a draw distance set by one test would carry
        // over to the next without this reset.
        Graphics::Quality() = RenderQuality{};
        cube = UnitCube();
        auto* go = Make("Camera");
        cam = go->AddComponent<Camera>();
        // The frustum cases depend on this ratio: 10 m ahead the view is 5.77 m high from its
        // middle, and times 16/9 that gives the half width of 10.26 m.
        cam->SetAspect(16.0f / 9.0f);
    }
    // The returned renderer belongs to its game object, and the props all point at the fixture's
    // single cube.
    MeshRenderer* Prop(const Vector3& at, int layer = 0) {
        auto* go = Make("Prop");
        go->SetLayer(layer);
        go->transform()->SetPosition(at);
        go->AddComponent<MeshFilter>()->sharedMesh = cube.get();
        return go->AddComponent<MeshRenderer>();
    }
    std::unique_ptr<Mesh> cube;
    Camera* cam = nullptr;
    // Built together with the fixture, before SetUp runs, so the base class must already have its
    // world by then.
    RenderWorld renderer{*world};
};

TEST_F(CameraTest, ViewportPointsFollowLeftHandedAxes) {
    // The camera at the origin looks along +z; +x is to its right, +y up.
    Vector3 centre = cam->WorldToViewportPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    // The z of a viewport point is the distance in front of the camera in metres, not a depth
    // between 0 and 1.
    EXPECT_NEAR(centre.z, 10.0f, 1e-4f);
    EXPECT_GT(cam->WorldToViewportPoint({2, 0, 10}).x, 0.5f);
    EXPECT_GT(cam->WorldToViewportPoint({0, 2, 10}).y, 0.5f);
    // Turning the camera 90 degrees clockwise (seen from above) makes +x its forward.
    cam->transform()->SetRotation(Quat::Euler(0, 90, 0));
    Vector3 ahead = cam->WorldToViewportPoint({10, 0, 0});
    EXPECT_NEAR(ahead.x, 0.5f, 1e-4f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-3f);
}

TEST_F(CameraTest, ScreenPointsRoundTrip) {
    // Moved and turned about two axes, so a mistake in inverting the view cannot hide behind
    // zeros.
    cam->transform()->SetPositionAndRotation({3, 4, -5}, Quat::Euler(20, 30, 0));
    const Vector3 point(1, 2, 8);
    Vector3 screen = cam->WorldToScreenPoint(point);
    // The way back needs the z that WorldToScreenPoint delivered: x and y alone describe a ray,
    // not a point.
    Vector3 back = cam->ScreenToWorldPoint(screen);
    EXPECT_NEAR(back.x, point.x, 1e-2f);
    EXPECT_NEAR(back.y, point.y, 1e-2f);
    EXPECT_NEAR(back.z, point.z, 1e-2f);
    Ray r = cam->ScreenPointToRay(screen);
    Vector3 toPoint = Vec3::Normalized(point - r.origin);
    // A dot product above 0.9999 allows an angle of about 0.8 degrees. Measuring from the ray's
    // own origin makes the check hold wherever along the line the ray starts.
    EXPECT_GT(Vec3::Dot(toPoint, r.direction), 0.9999f);
}

TEST_F(CameraTest, MirroredProjectionFlipsLeftAndRightAndResets) {
    const Vector3 right(2, 0, 10);
    EXPECT_GT(cam->WorldToViewportPoint(right).x, 0.5f);
    // Multiplied on the right, the scale acts before the projection and negates x in the camera's
    // space. The point at x = 2, z = 10 moves from about 0.60 across the viewport to about 0.40.
    cam->SetProjectionMatrix(cam->projectionMatrix() * glm::scale(Matrix4x4(1), Vector3(-1, 1, 1)));
    EXPECT_TRUE(cam->hasCustomProjection());
    EXPECT_LT(cam->WorldToViewportPoint(right).x, 0.5f);
    EXPECT_NEAR(cam->WorldToViewportPoint(right).y, 0.5f, 1e-5f);
    cam->ResetProjectionMatrix();
    EXPECT_GT(cam->WorldToViewportPoint(right).x, 0.5f);
    // A custom matrix stays put when the field of view changes; the reset one follows it.
    cam->SetProjectionMatrix(cam->projectionMatrix());
    Matrix4x4 fixed = cam->projectionMatrix();
    cam->fieldOfView = 30;
    // Compared exactly, since a custom matrix is kept as given and not computed again.
    EXPECT_EQ(cam->projectionMatrix(), fixed);
    cam->ResetProjectionMatrix();
    EXPECT_NE(cam->projectionMatrix(), fixed);
}

TEST_F(CameraTest, FrustumKeepsOnlyBoxesItTouches) {
    cam->farClipPlane = 100;
    // The planes are taken from the matrix at this moment, so the far plane has to be set before
    // this line.
    Frustum f = Frustum::FromMatrix(cam->ViewProjection());
    struct Case {
        const char* what;
        Vector3 centre;
        bool inside;
    } cases[] = {
        {"ahead", {0, 0, 10}, true},
        {"behind", {0, 0, -10}, false},
        {"far left", {-60, 0, 10}, false},
        {"straddles the left edge", {-10.5f, 0, 10}, true},  // half width there: 10.26 m
        {"past the far plane", {0, 0, 101}, false},
        {"just inside the far plane", {0, 0, 99.6f}, true},
        {"above the top", {0, 30, 10}, false},
    };
    // The boxes are 1 m across. The one at z = 101 begins at 100.5, past the far plane, while the
    // one at 99.6 begins at 99.1 and is kept although it sticks out.
    for (auto& c : cases) EXPECT_EQ(f.Intersects(Bounds(c.centre, Vector3(1))), c.inside) << c.what;
}

TEST_F(CameraTest, RenderersSeenThisFrameAreVisible) {
    MeshRenderer* front = Prop({0, 0, 10});
    MeshRenderer* back = Prop({0, 0, -10});
    // It stands well inside the view, so only the layer mask can hide it.
    MeshRenderer* hiddenLayer = Prop({1, 0, 10}, 5);
    MeshRenderer* tooFar = Prop({0, 0, 900});
    cam->cullingMask = ~(1 << 5);
    cam->farClipPlane = 1000;
    // The far prop at 900 m is still in front of the far plane at 1000, so only the draw distance
    // can hide it.
    Graphics::Quality().drawDistance = 500;
    EXPECT_FALSE(front->isVisible());  // nothing rendered yet
    Frame();
    EXPECT_TRUE(front->isVisible());
    EXPECT_FALSE(back->isVisible());
    EXPECT_FALSE(hiddenLayer->isVisible());
    EXPECT_FALSE(tooFar->isVisible());
    // Moving the prop behind the camera hides it from the next frame on.
    front->transform()->SetPosition({0, 0, -20});
    Frame();
    EXPECT_FALSE(front->isVisible());
    // With no enabled camera nothing is visible.
    back->transform()->SetPosition({0, 0, 10});
    Frame();
    EXPECT_TRUE(back->isVisible());
    cam->SetEnabled(false);
    Frame();
    EXPECT_FALSE(back->isVisible());
}

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCamera) {
    // The fixture's camera is enabled but has no tag yet, and that is not enough to be the main
    // one.
    EXPECT_EQ(Camera::main(), nullptr);
    auto* other = Make("Other")->AddComponent<Camera>();
    other->gameObject()->SetTag("MainCamera");
    other->SetEnabled(false);
    cam->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), cam);
    // Deactivating the object counts like disabling the camera, although the component's own
    // switch stays on.
    cam->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    other->SetEnabled(true);
    EXPECT_EQ(Camera::main(), other);
}

TEST_F(CameraTest, CamerasWithTargetsDrawFirstThenByDepth) {
    auto* late = Make("Late")->AddComponent<Camera>();
    late->depth = 5;
    auto* early = Make("Early")->AddComponent<Camera>();
    early->depth = -1;
    RenderTexture rt(64, 64);
    auto* map = Make("Map")->AddComponent<Camera>();
    // The highest depth of all, yet this camera is expected first: having a target outranks depth.
    map->depth = 10;
    map->targetTexture = &rt;
    std::vector<Camera*> order = renderer.OrderedCameras();
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], map);
    EXPECT_EQ(order[1], early);
    // The fixture's own camera takes part as well, its untouched depth falling between -1 and 5.
    EXPECT_EQ(order[2], cam);
    EXPECT_EQ(order[3], late);
    EXPECT_EQ(map->pixelWidth(), 64);
    EXPECT_EQ(rt.GetNativeTexturePtr(), 0u);  // headless: no GL object
}

}  // namespace
}  // namespace ew
