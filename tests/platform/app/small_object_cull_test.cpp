// Which meshes each quality level leaves out for being too small at their distance, and that the
// cull path applies it (with a camera's own floor for the map).
#include <gtest/gtest.h>

#include "platform/app/quality_settings.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/cull_grid.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

TEST(SmallObjectCull, EachLevelDrawsWhatAPlayerWouldSee) {
    // Half diagonals: a person about 1 m, a car 2.5 m, a van 4.5 m, a building 20 m.
    struct Case {
        float radius, distance;
        int level;
        bool drawn;
    } cases[] = {
        {1.0f, 30, 0, true},  // people at the stop, at every level
        {1.0f, 30, 2, true},   {1.0f, 99, 0, true},    {1.0f, 101, 0, false},  // a person far off at "Low"
        {1.0f, 170, 2, true},  {1.0f, 190, 2, false},  {1.0f, 190, 3, true},   // "High" leaves nothing out
        {1.5f, 101, 0, false},                                                 // the class's edge is in it
        {1.6f, 101, 0, true},  {2.5f, 200, 0, true},   {2.5f, 230, 0, false},  // a car ahead on the road
        {2.5f, 440, 2, true},  {4.5f, 270, 0, true},   {4.5f, 290, 0, false}, {4.5f, 700, 2, true},
        {20.0f, 299, 0, true}, {20.0f, 1400, 3, true},  // large things go only with the draw distance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "radius " << c.radius << " at " << c.distance << " m, level " << c.level);
        QualitySettings::SetQualityLevel(c.level);
        EXPECT_EQ(!CullGrid::TooSmallToSee(c.radius, c.distance, Graphics::Quality().smallObjectDistance),
                  c.drawn);
    }
}

TEST(SmallObjectCull, ACameraFloorHidesSmallThingsAtAnyDistance) {
    const float none[3] = {0, 0, 0};
    EXPECT_TRUE(CullGrid::TooSmallToSee(1.0f, 5, none, 1.5f));   // a person under the map camera
    EXPECT_FALSE(CullGrid::TooSmallToSee(2.5f, 5, none, 1.5f));  // a car stays on the map
    EXPECT_FALSE(CullGrid::TooSmallToSee(1.0f, 500, none, 0));   // no floor, no limits: drawn
}

class SmallObjectCullScene : public test::TestWorld {
public:
    void SetUp() override {
        RegisterRenderTypes();
        saved_ = Graphics::Quality();
        cube_ = std::make_unique<Mesh>();
        cube_->vertices = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                           {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
        cube_->SetTriangles({0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7});
        cam = Make("Camera")->AddComponent<Camera>();
        cam->SetAspect(16.0f / 9.0f);
        cam->farClipPlane = 2000;
    }
    void TearDown() override { Graphics::Quality() = saved_; }
    // A box of the given size (its half diagonal is half the size's length) `ahead` m in front.
    MeshRenderer* Box(Vector3 size, float ahead) {
        auto* go = Make("Box");
        go->transform()->SetPosition({0, 0, ahead});
        go->transform()->SetLocalScale(size);
        go->AddComponent<MeshFilter>()->sharedMesh = cube_.get();
        return go->AddComponent<MeshRenderer>();
    }
    Camera* cam = nullptr;

private:
    RenderQuality saved_;
    std::unique_ptr<Mesh> cube_;
    RenderWorld renderer_{*world};
};

TEST_F(SmallObjectCullScene, TheCullPathLeavesOutFarSmallMeshesAndTheMapsSmallOnes) {
    QualitySettings::SetQualityLevel(0);
    MeshRenderer* nearPerson = Box({0.5f, 1.8f, 0.5f}, 20);
    MeshRenderer* farPerson = Box({0.5f, 1.8f, 0.5f}, 120);
    MeshRenderer* farCar = Box({4.5f, 1.5f, 1.8f}, 120);
    Frame();
    EXPECT_TRUE(nearPerson->isVisible());
    EXPECT_FALSE(farPerson->isVisible());
    EXPECT_TRUE(farCar->isVisible());
    QualitySettings::SetQualityLevel(3);
    Frame();
    EXPECT_TRUE(farPerson->isVisible());
    cam->minObjectRadius = 1.5f;  // the map's filter
    Frame();
    EXPECT_FALSE(nearPerson->isVisible());
    EXPECT_FALSE(farPerson->isVisible());
    EXPECT_TRUE(farCar->isVisible());
}

}  // namespace
}  // namespace ew
