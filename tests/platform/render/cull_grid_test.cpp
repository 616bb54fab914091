// The cull grid against a plain walk over every renderer: after random moves, re-parenting,
// meshes arriving late, growth past a cell, lines, deactivation and destruction, every camera
// sees exactly what a test of every renderer would have found.
#include "platform/render/cull_grid.h"

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"
#include "platform/render/renderer.h"
#include "support/test_world.h"

namespace ew {
namespace {

// The cull grid is checked against a plain loop that applies the same rules to every renderer. The
// fixture's Reference is that loop, and Grid runs the real cull for the same camera, so a
// difference between the two sets means that the grid lost a renderer or kept a wrong one. Tests
// change objects, step the world with Frame where they follow such changes, then compare the sets
// from one or more camera poses. Two tests also query the grid directly, to see that it hands out
// few enough candidates.
std::unique_ptr<Mesh> Cube(float size) {
    const float h = size * 0.5f;
    auto m = std::make_unique<Mesh>();
    m->vertices = {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h},
                   {-h, -h, h},  {h, -h, h},  {h, h, h},  {-h, h, h}};
    m->SetTriangles({0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7});
    return m;
}

class CullGridTest : public test::TestWorld {
public:
    void SetUp() override {
        RegisterRenderTypes();
        Graphics::Quality() = RenderQuality{};
        // Much shorter than the far plane of 2000 m set below, so for the perspective views the
        // draw distance is what ends the view.
        Graphics::Quality().drawDistance = 300;
        small = Cube(2);
        medium = Cube(60);  // nearly a cell wide: its box reaches well past its cell
        offCentre = Cube(2);
        for (auto& v : offCentre->vertices) v += Vector3(0, 0, 150);  // drawn far from its origin
        auto* go = Make("Camera");
        cam = go->AddComponent<Camera>();
        cam->SetAspect(16.0f / 9.0f);
        cam->farClipPlane = 2000;
    }

    // What a walk over every enabled renderer finds for the camera.
    std::set<Renderer*> Reference() {
        std::set<Renderer*> out;
        RenderWorld::CameraView v;
        v.view = cam->worldToCameraMatrix();
        // The last column of the inverted view matrix is the camera's position in the world.
        v.position = Vector3(glm::inverse(v.view)[3]);
        const Frustum f = Frustum::FromMatrix(cam->projectionMatrix() * v.view);
        const float d = Graphics::Quality().drawDistance;
        for (Renderer* r : Renderer::All()) {
            // Renderers still waiting for a mesh are skipped before their bounds are asked for.
            if (!r->isActiveAndEnabled() || !r->HasGeometry()) continue;
            if (!(cam->cullingMask & (1 << r->gameObject()->layer()))) continue;
            const Bounds b = r->bounds();
            // The distance is measured to the box, not to its centre: a 60 m cube centred 320 m
            // straight ahead has its near face at 290 m and still counts with a limit of 300.
            if (b.SqrDistance(v.position) <= d * d && f.Intersects(b)) out.insert(r);
        }
        return out;
    }
    std::set<Renderer*> Grid() {
        RenderWorld::CameraView v;
        renderer.Cull(cam, v);
        // As sets, the two results are compared by membership alone; the order in which the cull
        // lists its renderers does not matter.
        return {v.renderers.begin(), v.renderers.end()};
    }

    // The filters hold plain pointers to these shared meshes, so editing one mesh affects every
    // prop that uses it.
    std::unique_ptr<Mesh> small, medium, offCentre;
    Camera* cam = nullptr;
    RenderWorld renderer{*world};
};

TEST_F(CullGridTest, EveryCameraSeesWhatAWalkOverEveryRendererSees) {
    // The fixed seed gives the same sequence on each run, so the step and view named in a failure
    // can be reached again.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-1500, 1500), unit(0, 1);
    std::vector<GameObject*> objects, parents;
    for (int i = 0; i < 20; ++i) {
        parents.push_back(Make("Parent"));
        // Values in braces are evaluated from left to right, which keeps the order of random draws
        // fixed; plain function arguments would not promise that.
        parents.back()->transform()->SetPosition({across(rng), 0, across(rng)});
    }
    std::vector<MeshFilter*> waitingForMesh;
    for (int i = 0; i < 600; ++i) {
        // Roughly three props in ten start under a parent. Their offsets are cut to a twentieth,
        // so they lie within 75 m of it on each axis.
        GameObject* parent = unit(rng) < 0.3f ? parents[rng() % parents.size()] : nullptr;
        auto* go = Make("Prop", parent);
        go->transform()->SetLocalPosition(
            {across(rng) * (parent ? 0.05f : 1), unit(rng) * 20, across(rng) * (parent ? 0.05f : 1)});
        // One draw picks the kind: a tenth are lines, a tenth wait for their mesh, a tenth are
        // drawn away from their origin, a fifth are medium cubes and the remaining half are small
        // ones.
        const float kind = unit(rng);
        if (kind < 0.1f) {
            auto* line = go->AddComponent<LineRenderer>();
            // The ends can lie up to 3000 m apart on each axis, so a line's box may cover a great
            // many cells.
            line->SetPositions({{across(rng), 0, across(rng)}, {across(rng), 0, across(rng)}});
        } else if (kind < 0.2f) {
            // The renderer first, the mesh later: nothing to bin by until it arrives.
            go->AddComponent<MeshRenderer>();
            waitingForMesh.push_back(go->AddComponent<MeshFilter>());
        } else {
            go->AddComponent<MeshFilter>()->sharedMesh = kind < 0.3f   ? offCentre.get()
                                                         : kind < 0.5f ? medium.get()
                                                                       : small.get();
            go->AddComponent<MeshRenderer>();
        }
        objects.push_back(go);
    }
    int compared = 0, seen = 0;
    for (int step = 0; step < 120; ++step) {
        for (int k = 0; k < 15; ++k) {
            // The thresholds share out the kinds of change: 40% are moves, 15% parent moves, 10%
            // each scaling and switching on or off. Once no filter is waiting, the draws meant for
            // a mesh arrival fall through to the line branch.
            const float op = unit(rng);
            GameObject* go = objects[rng() % objects.size()];
            if (op < 0.4f) {
                go->transform()->SetPosition({across(rng), unit(rng) * 20, across(rng)});
            } else if (op < 0.55f) {
                // This moves every child in the world without touching the children's own
                // transforms, a change the grid must notice all the same.
                parents[rng() % parents.size()]->transform()->SetPosition({across(rng), 0, across(rng)});
            } else if (op < 0.65f) {
                // Scaled by 60, a 2 m cube becomes 120 m wide, nearly two cells of 64 m; scaling
                // back has to bring it into the ordinary case again.
                go->transform()->SetLocalScale(
                    Vector3(unit(rng) < 0.5f ? 60.0f : 1.0f));  // wider than a cell, or not
            } else if (op < 0.75f) {
                go->SetActive(!go->activeSelf());
            } else if (op < 0.8f && !waitingForMesh.empty()) {
                waitingForMesh.back()->sharedMesh = small.get();
                waitingForMesh.pop_back();
            } else if (op < 0.85f) {
                // Does nothing when the object picked is not a line, so fewer lines change than
                // the odds suggest.
                if (auto* line = go->GetComponent<LineRenderer>())
                    line->SetPositions({{across(rng), 0, across(rng)}, {across(rng), 5, across(rng)}});
            } else if (op < 0.88f) {
                Object::Destroy(go);
                objects.erase(std::find(objects.begin(), objects.end(), go));
            } else {
                // Only the Parent objects are ever used as parents, so no prop hangs below another
                // prop and no loop can form.
                go->transform()->SetParent(parents[rng() % parents.size()]->transform(), true);
            }
        }
        Frame();
        // The camera moves three times with no Frame in between, so the cull must answer for the
        // pose at hand rather than for that of the last frame. The third view is orthographic,
        // which gives the frustum parallel sides.
        for (int view = 0; view < 3; ++view) {
            cam->transform()->SetPosition({across(rng), 10 + unit(rng) * 100, across(rng)});
            // The pitch runs from -10 to 50 degrees, from slightly above the horizon to steeply
            // down.
            cam->transform()->SetRotation(Quat::Euler(unit(rng) * 60 - 10, unit(rng) * 360, 0));
            cam->orthographic = view == 2;
            cam->orthographicSize = 150;
            const auto expected = Reference();
            // Fatal on purpose of scope: the test ends at the first difference, and the message
            // gives the step and view.
            ASSERT_EQ(Grid(), expected) << "step " << step << " view " << view;
            ++compared;
            seen += static_cast<int>(expected.size());
        }
    }
    EXPECT_EQ(compared, 360);
    EXPECT_GT(seen, 360) << "the views must see something for the comparison to mean anything";
}

TEST_F(CullGridTest, OnlyRenderersNearTheCameraAreLookedAt) {
    for (int i = 0; i < 1000; ++i) {
        auto* go = Make("Prop");
        // 40 columns and 25 rows, 100 m apart, with the first prop at the origin where the query
        // is centred.
        go->transform()->SetPosition(
            {static_cast<float>(i % 40) * 100.0f, 0, static_cast<float>(i / 40) * 100.0f});
        go->AddComponent<MeshFilter>()->sharedMesh = small.get();
        go->AddComponent<MeshRenderer>();
    }
    std::vector<Renderer*> near;
    CullGrid::Instance().Query({0, 0, 0}, 300, near);
    // A 300 m radius, padded by half a 64 m cell, around a corner of a 100 m lattice: all within
    // 300 m (11 props) and few more.
    EXPECT_LT(near.size(), 40u);
    int within = 0;
    for (Renderer* r : Renderer::All()) {
        const Vector3 p = r->transform()->Position();
        // Props at exactly 300 m stay in, such as the one three columns out. By column that makes
        // 4 + 3 + 3 + 1 = 11 within the circle.
        if (p.x * p.x + p.z * p.z > 300.0f * 300.0f) continue;
        ++within;
        // The grid may hand out too many renderers but must not leave out one within the radius.
        EXPECT_NE(std::find(near.begin(), near.end(), r), near.end())
            << "missed the prop at " << p.x << ", " << p.z;
    }
    EXPECT_EQ(within, 11);
}

TEST_F(CullGridTest, CellsOutsideTheViewAreNotLookedAt) {
    // A lattice round the camera, which looks along +x: nothing behind it or far to a side is handed out.
    for (int i = 0; i < 1600; ++i) {
        auto* go = Make("Prop");
        // 40 by 40 props, 20 m apart, reaching from -400 to 380 m on both axes, so the camera has
        // props on all sides.
        go->transform()->SetPosition(
            {static_cast<float>(i % 40 - 20) * 20.0f, 0, static_cast<float>(i / 40 - 20) * 20.0f});
        go->AddComponent<MeshFilter>()->sharedMesh = small.get();
        go->AddComponent<MeshRenderer>();
    }
    cam->transform()->SetPosition({0, 5, 0});
    cam->transform()->SetRotation(Quat::Euler(0, 90, 0));
    const Frustum f = Frustum::FromMatrix(cam->projectionMatrix() * cam->worldToCameraMatrix());
    std::vector<Renderer*> all, inView;
    CullGrid::Instance().Query({0, 5, 0}, 300, all);
    // The same query with a frustum added: cells outside it are dropped as a whole, while the
    // first call goes by distance alone.
    CullGrid::Instance().Query({0, 5, 0}, 300, inView, &f);
    int behind = 0;
    // Whole cells are rejected, not single props, so some props just behind the camera may come
    // along in a cell that touches the view. The limit of 130 m allows a little over two cells.
    for (Renderer* r : inView) behind += r->transform()->Position().x < -130 ? 1 : 0;
    EXPECT_EQ(behind, 0) << "a cell wholly behind the camera was handed out";
    EXPECT_LT(inView.size() * 2, all.size());
    // Dropping cells early must not change what the full cull finally finds.
    EXPECT_EQ(Grid(), Reference());
}

TEST_F(CullGridTest, AMoveWithinACellIsSeenAtItsNewHeight) {
    // The cell keeps the prop; its box must follow the prop up, or a camera looking at the new
    // height leaves the whole cell out.
    auto* go = Make("Prop");
    // From here on x and z stay between 20 and 50, inside one 64 m square counted from the origin,
    // so only the height changes much.
    go->transform()->SetPosition({32, 0, 32});
    go->AddComponent<MeshFilter>()->sharedMesh = small.get();
    auto* r = go->AddComponent<MeshRenderer>();
    cam->transform()->SetPosition({-150, 300, 32});
    cam->transform()->SetRotation(Quat::Euler(0, 90, 0));  // along +x, level with the new height
    Frame();
    EXPECT_EQ(Grid().count(r), 0u) << "the prop on the ground is below the view";
    // At 150 the prop is still out of view: it lies 150 m below the camera's line of sight, and at
    // that range the view reaches only about 110 m down. At 300 it is level with the camera.
    for (const Vector3& p : {Vector3(40, 150, 40), Vector3(20, 300, 50), Vector3(33, 300, 33)}) {
        go->transform()->SetPosition(p);
        Frame();
        EXPECT_EQ(Grid(), Reference()) << "at " << p.y;
    }
    // Matching an empty reference would prove little, so the last position is also required to be
    // seen.
    EXPECT_EQ(Grid().count(r), 1u);
}

TEST_F(CullGridTest, WhatTheCullKeepsOfAStillRendererFollowsItsMeshLayerAndFilter) {
    // Nothing here moves: the cull's kept bounds and layer must still see each change.
    auto* go = Make("Flag");
    // Straight ahead of the camera, which stays at the origin, and well within the draw distance.
    go->transform()->SetPosition({0, 0, 100});
    auto* filter = go->AddComponent<MeshFilter>();
    filter->sharedMesh = small.get();
    auto* r = go->AddComponent<MeshRenderer>();
    auto far = Cube(2);
    for (auto& v : far->vertices) v += Vector3(0, 0, 1000);  // drawn past the draw distance
    // The vertices were edited directly, so the bounds are worked out again before the mesh is
    // used.
    far->RecalculateBounds();
    struct Step {
        // The steps run in order and each starts from the state the one before left, so they
        // cannot be reordered or run alone.
        const char* what;
        std::function<void()> change;
        bool seen;
    };
    // The filter is changed both by writing its field and through SetMesh, and either way must be
    // noticed. Once the filter has been destroyed its pointer is no longer used; the next step
    // adds a new one.
    const Step steps[] = {
        {"in view", [] {}, true},
        {"a flip-book frame far away", [&] { filter->sharedMesh = far.get(); }, false},
        {"back to the near frame", [&] { filter->SetMesh(small.get()); }, true},
        {"its mesh edited far away",
         [&] {
             // The prop itself stays at z = 100, but its geometry now lies around 1100, far beyond
             // the 300 m limit.
             for (auto& v : small->vertices) v += Vector3(0, 0, 1000);
             small->MarkChanged();
         },
         false},
        {"edited back",
         [&] {
             // Subtracting the same amount restores the corners exactly, since 999 and 1001 are
             // represented without rounding in a float.
             for (auto& v : small->vertices) v -= Vector3(0, 0, 1000);
             small->MarkChanged();
         },
         true},
        {"a layer the camera leaves out", [&] { go->SetLayer(5); }, false},
        {"back in the default layer", [&] { go->SetLayer(0); }, true},
        {"its filter gone", [&] { Object::DestroyImmediate(filter); }, false},
        {"a filter again", [&] { go->AddComponent<MeshFilter>()->sharedMesh = small.get(); }, true},
        {"its mesh emptied", [&] { small->vertices.clear(); }, false},
    };
    cam->cullingMask = ~(1 << 5);
    for (const Step& s : steps) {
        s.change();
        Frame();
        // The fixed expectation comes first, because the comparison after it would also pass if
        // both sides were wrong in the same way.
        EXPECT_EQ(Grid().count(r), s.seen ? 1u : 0u) << s.what;
        EXPECT_EQ(Grid(), Reference()) << s.what;
    }
}

TEST_F(CullGridTest, PropsSpreadFarApartAreFoundWherePropsComeFirstOrLast) {
    // The index of cells grows as props appear farther out, and gives up its window when they
    // are absurdly far apart: every camera still sees what a walk over every renderer sees.
    const Vector3 places[] = {{0, 0, 0},     {3000, 0, 0}, {-2500, 0, 4000}, {20000, 0, -300},
                              {0, 0, -9000}, {5e6f, 0, 0}, {5e6f, 0, 120},   {-40, 0, 30}};
    // More occupied cells than a view's box holds, so queries walk the box, not the list.
    for (int i = 0; i < 13 * 13; ++i) {
        auto* go = Make("Lattice");
        // One prop for every 64 m on each axis, from -384 to 384, giving 169 props in cells of
        // their own.
        go->transform()->SetPosition(
            {static_cast<float>(i % 13 - 6) * 64.0f, 0, static_cast<float>(i / 13 - 6) * 64.0f});
        go->AddComponent<MeshFilter>()->sharedMesh = small.get();
        go->AddComponent<MeshRenderer>();
    }
    for (const Vector3& at : places) {
        for (int i = 0; i < 4; ++i) {
            auto* go = Make("Prop");
            // The camera is never turned in this test and looks along +z, so the offset of 60 m
            // puts each group in front of a camera standing at its place. At 5,000,000 m a float
            // still resolves half a metre, so the 20 m spacing survives.
            go->transform()->SetPosition(at + Vector3(static_cast<float>(i) * 20.0f, 0, 60));
            go->AddComponent<MeshFilter>()->sharedMesh = small.get();
            go->AddComponent<MeshRenderer>();
        }
        Frame();
        // Every place is visited after each new group, including places where nothing has been put
        // yet, so empty regions are queried too.
        for (const Vector3& look : places) {
            cam->transform()->SetPosition(look + Vector3(0, 10, 0));
            const auto expected = Reference();
            EXPECT_EQ(Grid(), expected) << "camera at " << look.x << ", " << look.z;
        }
    }
    cam->transform()->SetPosition(places[5] + Vector3(0, 10, 0));
    // The places at z = 0 and z = 120 share the same far x, so from there both groups of four are
    // in view, 60 m and 180 m ahead.
    EXPECT_EQ(Grid().size(), 8u) << "the two groups far out";
    cam->transform()->SetPosition({0, 10, 0});
    EXPECT_GT(Grid().size(), 20u) << "the lattice";
}

}  // namespace
}  // namespace ew
