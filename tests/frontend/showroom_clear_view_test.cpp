// The showroom keeps the vehicle on show in sight: a prop between the orbiting camera and the
// vehicle (the coach in the next bay, a tree, the terminal) is hidden, and shown again once the
// view is clear; a vehicle the garage swaps in is followed.
#include "frontend/showroom_clear_view.h"

#include <gtest/gtest.h>

#include <memory>

#include "frontend/camera_menu.h"
#include "platform/core/transform.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render.h"
#include "support/test_world.h"

namespace ew {
namespace {

std::unique_ptr<Mesh> UnitCube() {
    auto m = std::make_unique<Mesh>();
    m->vertices = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                   {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
    m->SetTriangles({0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7});
    m->RecalculateBounds();
    return m;
}

class ShowroomView : public test::TestWorld {
public:
    std::unique_ptr<Mesh> cube = UnitCube();
    GameObject* camera = nullptr;
    ShowroomClearView* clear = nullptr;
    MeshRenderer* coach = nullptr;  // in the next bay, 5 m to the side

    void SetUp() override {
        RegisterRenderTypes();
        Vehicle({0, 1.5f, 0});
        coach = Box("Coach", {5, 1.8f, 0}, {2.5f, 3.6f, 12.6f});
        camera = Make("Camera");
        camera->transform()->SetPosition({-15, 2.5f, 0});
        clear = camera->AddComponent<ShowroomClearView>();
        clear->props.emplace_back(coach->gameObject());
        Frame();
    }
    MeshRenderer* Box(const char* name, Vector3 at, Vector3 size) {
        GameObject* go = Make(name);
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(size);
        go->AddComponent<MeshFilter>()->sharedMesh = cube.get();
        return go->AddComponent<MeshRenderer>();
    }
    GameObject* Vehicle(Vector3 at) {
        GameObject* v = Make("Showroom Bus");
        v->SetTag("Player");
        v->transform()->SetPosition(at);
        GameObject* body = Make("Body", v);
        body->transform()->SetLocalScale({2.5f, 3.0f, 12});
        body->AddComponent<MeshFilter>()->sharedMesh = cube.get();
        body->AddComponent<MeshRenderer>();
        return v;
    }
};

TEST_F(ShowroomView, APropBetweenTheCameraAndTheVehicleIsHiddenUntilTheViewIsClear) {
    struct Case {
        const char* where;
        Vector3 eye;
        bool coachShows;
    };
    const Case cases[] = {
        {"beyond the coach, looking across it", {15, 2.5f, 0}, false},
        {"on the far side", {-15, 2.5f, 0}, true},
        {"in front", {0, 2.5f, 16}, true},
        {"behind", {0, 2.5f, -16}, true},
        {"diagonally past the coach's end", {12, 2.5f, 12}, false},
        {"inside the coach", {5, 1.8f, 3}, false},
        {"high above, looking down past its roof", {4, 14, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        camera->transform()->SetPosition(c.eye);
        Frame();
        EXPECT_EQ(coach->enabled(), c.coachShows);
    }
}

TEST_F(ShowroomView, NeverLetsThePropCoverTheVehicleWhileTheCameraTurnsByItself) {
    GameObject* target = Make("Showroom Target");
    target->transform()->SetPosition({0, 0.7f, 0});
    camera->transform()->SetPositionAndRotation({0, 3, -17}, Quat::Euler(10, 0, 0));
    auto* orbit = camera->AddComponent<CameraMenu>();
    orbit->target = target->transform();
    orbit->distance = orbit->lerpDistance = 17;
    orbit->AutoRotate = true;
    orbit->orbitingSpeed = 2;  // degrees a frame: a full turn in a few hundred frames
    // the clear view runs after the orbit has moved the camera in the same frame
    camera->AddComponent<ShowroomClearView>()->props.emplace_back(coach->gameObject());
    clear->SetEnabled(false);
    int hiddenFrames = 0, shownFrames = 0;
    const Bounds box = coach->bounds();
    for (int f = 0; f < 600; ++f) {
        Frame();
        const bool covers =
            ShowroomClearView::SegmentHitsBox(camera->transform()->Position(), {0, 1.5f, 0}, box);
        if (covers) {
            EXPECT_FALSE(coach->enabled()) << "frame " << f << ": the coach stands before the bus";
        }
        (coach->enabled() ? shownFrames : hiddenFrames)++;
    }
    EXPECT_GT(hiddenFrames, 0);
    EXPECT_GT(shownFrames, hiddenFrames) << "hidden from most of the orbit";
}

TEST_F(ShowroomView, FollowsTheVehicleTheGarageSwapsIn) {
    camera->transform()->SetPosition({15, 2.5f, 0});
    Frame();
    ASSERT_FALSE(coach->enabled());
    // the next vehicle stands beyond the coach: the view to it no longer crosses the coach
    Object::Destroy(GameObject::FindWithTag("Player"));
    Vehicle({10, 1.5f, 0});
    Frames(2);
    EXPECT_TRUE(coach->enabled());
}

TEST(ShowroomSegment, HitsOnlyBoxesItPassesThrough) {
    const Bounds box({0, 0, 0}, {2, 2, 2});
    struct Case {
        Vector3 a, b;
        bool hits;
    };
    const Case cases[] = {
        {{-5, 0, 0}, {5, 0, 0}, true},    // straight through
        {{-5, 2, 0}, {5, 2, 0}, false},   // above it
        {{-5, 0, 0}, {-2, 0, 0}, false},  // stops short
        {{0.5f, 0, 0}, {5, 5, 5}, true},  // starts inside
        {{-5, -5, 0}, {5, 5, 0}, true},   // through a corner region
        {{-5, 0, 3}, {5, 0, 3}, false},   // beside it, parallel
        {{0, 5, 0}, {0, -5, 0}, true},    // straight down, no x or z change
        {{1.5f, 5, 0}, {1.5f, -5, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShowroomClearView::SegmentHitsBox(c.a, c.b, box), c.hits)
            << c.a.x << "," << c.a.y << "," << c.a.z << " to " << c.b.x << "," << c.b.y << "," << c.b.z;
}

}  // namespace
}  // namespace ew
