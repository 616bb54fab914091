// Props marked static are drawn merged per cell: the merged mesh holds exactly the triangles of
// the parts it replaced (in world space, with their colours), whatever is not static or not
// mergeable is left alone, undoing and unloading leave nothing drawn twice or missing, and a
// merged cell is culled as one renderer.
#include "platform/render/static_batcher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"
#include "platform/render/static_batch.h"
#include "platform/render/static_geometry.h"
#include "platform/render/texture2d.h"
#include "support/test_world.h"

namespace ew {
namespace {

// A box whose two halves are separate sub-meshes sharing corner vertices, with normals, uvs and
// a vertex colour that is not white.
std::unique_ptr<Mesh> Box(int subMeshes) {
    auto m = std::make_unique<Mesh>();
    m->vertices = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};
    // The box is centred on the origin, so a corner's own direction serves as its outward normal.
    for (const Vector3& v : m->vertices) m->normals.push_back(Vec3::Normalized(v));
    for (const Vector3& v : m->vertices) m->uv.push_back({v.x * 0.5f + 0.5f, v.y * 0.5f + 0.5f});
    m->colors.assign(8, Color::white());
    // One tinted corner shows whether the merge multiplies the material's colour into the vertex
    // colour or overwrites it; with white corners both would look the same.
    m->colors[6] = Color(0.5f, 0.25f, 1, 1);
    // Each half is two side faces, 4 triangles; the box has no top or bottom. Corners 0, 3, 5 and
    // 6 are used by both halves, so a merge that takes one half must still renumber its vertices
    // correctly.
    const std::vector<uint32_t> front = {0, 3, 2, 0, 2, 1, 1, 2, 6, 1, 6, 5};
    const std::vector<uint32_t> back = {4, 5, 6, 4, 6, 7, 4, 7, 3, 4, 3, 0};
    if (subMeshes == 1) {
        std::vector<uint32_t> all = front;
        all.insert(all.end(), back.begin(), back.end());
        m->SetTriangles(all);
    } else {
        m->SetSubMeshCount(2);
        m->SetTriangles(front, 0);
        m->SetTriangles(back, 1);
    }
    return m;
}

// One corner of a drawn triangle, as the screen would get it, rounded for comparing.
using Corner = std::array<long, 9>;  // position, normal, colour
using Triangle = std::array<Corner, 3>;

// Rounds to whole steps of `unit`, so the small float differences between two ways of computing a
// corner do not matter: at 1e-3, both 1.2341 and 1.2344 become 1234.
long R(float v, float unit) {
    return std::lround(v / unit);
}

Corner CornerOf(const Matrix4x4& m, const Mesh& mesh, uint32_t i, const Color& tint) {
    const Vector3 p = Vector3(m * Vector4(mesh.vertices[i], 1));
    // Normals go through the plain 3x3 part of the matrix and are then normalised. The merge has
    // to turn them the same way, or the unevenly scaled part would not match.
    const Vector3 n = Vec3::Normalized(glm::mat3(m) * mesh.normals[i]);
    // A mesh without vertex colours counts as white, so the tint alone decides its colour.
    const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::white();
    return {R(p.x, 1e-3f),
            R(p.y, 1e-3f),
            R(p.z, 1e-3f),
            R(n.x, 1e-3f),
            R(n.y, 1e-3f),
            R(n.z, 1e-3f),
            R(c.r * tint.r, 1 / 255.0f),
            R(c.g * tint.g, 1 / 255.0f),
            R(c.b * tint.b, 1 / 255.0f)};
}

std::vector<Triangle> TrianglesOf(const Matrix4x4& m, const Mesh& mesh, int submesh, const Color& tint) {
    std::vector<Triangle> out;
    const auto& tris = mesh.GetTriangles(submesh);
    // The corners keep their order within the triangle, so a merge that flips the winding fails
    // the comparison.
    for (size_t i = 0; i + 2 < tris.size(); i += 3)
        out.push_back({CornerOf(m, mesh, tris[i], tint), CornerOf(m, mesh, tris[i + 1], tint),
                       CornerOf(m, mesh, tris[i + 2], tint)});
    return out;
}

class StaticBatcherTest : public test::TestWorld {
public:
    void SetUp() override {
        RegisterRenderTypes();
        // The quality settings are shared by the whole process, so they are reset before each
        // test; otherwise one test's values would carry over into the next.
        Graphics::Quality() = RenderQuality{};
        Graphics::Quality().drawDistance = 300;
        two = Box(2);
        one = Box(1);
        // Red and blue differ in nothing but colour, which lets them end up in one sub-mesh. The
        // other materials differ in texture or shader.
        red = Lit(Color(1, 0, 0, 1));
        blue = Lit(Color(0, 0.5f, 1, 1));
        picture = std::make_unique<Texture2D>(4, 4);
        textured = Lit(Color(1, 1, 1, 1));
        textured->SetMainTexture(picture.get());
        unlit = std::make_unique<Material>(Shader::Find("Unlit"));
        unlit->SetColor("_Color", Color(0, 1, 0, 1));
        glass = std::make_unique<Material>(Shader::Find("Standard/Transparent"));
        glass->SetColor("_Color", Color(0.6f, 0.8f, 1, 0.4f));
        cloud = std::make_unique<Material>(Shader::Find("Cloud"));
    }

    static std::unique_ptr<Material> Lit(const Color& c) {
        auto m = std::make_unique<Material>(Shader::Find("Standard"));
        m->SetColor("_Color", c);
        return m;
    }

    // A drawn part (under `parent` if given), marked static when `fixed`.
    MeshRenderer* Part(GameObject* parent, Vector3 at, Mesh* mesh, std::vector<Material*> mats,
                       bool fixed = true, Scene* scene = nullptr) {
        auto* go = new GameObject("Part", scene);
        // Passing false keeps the local values, so `at` is relative to the parent rather than a
        // place in the world.
        if (parent) go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition(at);
        if (fixed) go->AddComponent<StaticGeometry>();
        go->AddComponent<MeshFilter>()->SetMesh(mesh);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterials(mats);
        return r;
    }

    // Looks the batches up through the list of renderers, so the tests find merged meshes as the
    // drawing code would meet them.
    static std::vector<StaticBatch*> Batches() {
        std::vector<StaticBatch*> out;
        for (Renderer* r : Renderer::All())
            if (auto* b = r->GetComponent<StaticBatch>()) out.push_back(b);
        return out;
    }
    static bool MergedIn(const MeshRenderer* r, const StaticBatch* b) {
        return std::any_of(b->sources().begin(), b->sources().end(),
                           [&](const Ref<MeshRenderer>& s) { return s.get() == r; });
    }
    static bool Merged(const MeshRenderer* r) {
        for (StaticBatch* b : Batches())
            if (MergedIn(r, b)) return true;
        return false;
    }

    // The parts hold plain pointers to these meshes and materials, so the fixture keeps them alive
    // for the whole test.
    std::unique_ptr<Mesh> two, one;
    std::unique_ptr<Material> red, blue, textured, unlit, glass, cloud;
    std::unique_ptr<Texture2D> picture;
    RenderWorld renderer{*world};
};

TEST_F(StaticBatcherTest, MergedMeshHoldsTheWorldTrianglesOfItsPartsPerLook) {
    // Three props in one cell: turned, scaled unevenly, nested under a marked root, and with
    // looks that share a draw (red and blue differ only in colour) or do not.
    MeshRenderer* a = Part(nullptr, {10, 0, 10}, two.get(), {red.get(), textured.get()});
    a->transform()->SetRotation(Quat::Euler(0, 30, 0));
    auto* lamp = a->gameObject()->AddComponent<Light>();
    auto* root = Make("Root");
    root->AddComponent<StaticGeometry>();
    root->transform()->SetPosition({20, 0, 40});
    root->transform()->SetLocalScale(Vector3(2));
    // Not marked itself: it counts as static because its parent is. Its place in the world is (20,
    // 0, 40) + 2 * (3, 1, 0) = (26, 2, 40), in the same cell as the others.
    MeshRenderer* b = Part(root, {3, 1, 0}, two.get(), {blue.get(), unlit.get()}, false);
    b->transform()->SetLocalRotation(Quat::Euler(10, 45, 0));
    b->transform()->SetLocalScale({1, 2, 0.5f});
    MeshRenderer* c = Part(nullptr, {50, 5, 20}, one.get(), {red.get()});
    MeshRenderer* d = Part(nullptr, {40, 0, 50}, two.get(), {glass.get(), red.get()});
    // The frame lets the new parts wake and queue themselves; Flush() then finishes the merge at
    // once instead of spreading it over frames.
    Frame();
    StaticBatcher::Get().Flush();

    // What each source would have drawn, by what its material looks like once merged.
    enum Look { Plain, Textured, Unlit, Glass };
    // The shader kind is asked first, so only standard materials are split by whether they have a
    // texture.
    auto lookOf = [&](const Material* m) {
        if (m->shader()->kind() == ShaderKind::Unlit) return Unlit;
        if (m->shader()->kind() == ShaderKind::StandardTransparent) return Glass;
        return m->mainTexture() ? Textured : Plain;
    };
    std::map<Look, std::vector<Triangle>> expected, merged;
    // Switching a renderer off leaves its mesh, materials and transform readable, so the expected
    // triangles can still be worked out after the merge.
    for (MeshRenderer* r : {a, b, c, d}) {
        EXPECT_FALSE(r->enabled()) << "a merged part is not drawn by itself as well";
        const Mesh& mesh = *r->DrawnMesh();
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const Material* m = r->MaterialFor(s);
            // The lit shaders multiply the material's colour into the vertex colour.
            const Color tint = lookOf(m) == Unlit ? Color::white() : m->color();
            auto t = TrianglesOf(r->transform()->LocalToWorldMatrix(), mesh, s, tint);
            expected[lookOf(m)].insert(expected[lookOf(m)].end(), t.begin(), t.end());
        }
    }
    const std::vector<StaticBatch*> batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    auto* mr = batches[0]->GetComponent<MeshRenderer>();
    ASSERT_TRUE(mr->enabled());
    const Mesh& mesh = *batches[0]->mesh();
    // Seven source sub-meshes (two each from a, b and d, one from c) come down to four.
    ASSERT_EQ(mesh.subMeshCount(), 4) << "one sub-mesh per look: red and blue share one";
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        const Material* m = mr->MaterialFor(s);
        // Lit looks carry their colour in the vertices; the unlit shader does not read them.
        EXPECT_EQ(m->color(), lookOf(m) == Unlit ? Color(0, 1, 0, 1) : Color::white());
        // White is used as the tint because the colour must already be in the merged vertices. A
        // merged lit material that kept its own colour would apply it twice.
        auto t = TrianglesOf(mr->transform()->LocalToWorldMatrix(), mesh, s, Color::white());
        merged[lookOf(m)].insert(merged[lookOf(m)].end(), t.begin(), t.end());
    }
    // The merge may put the parts in another order. Sorting makes the comparison independent of
    // that, yet a triangle missing or drawn twice still shows.
    for (auto* list : {&expected, &merged})
        for (auto& [look, tris] : *list) std::sort(tris.begin(), tris.end());
    EXPECT_EQ(merged, expected);
    // Plain triangles: 4 from a's red half, 4 from b's blue half, 8 from the whole of c and 4 from
    // d's red half. This also guards against comparing two empty lists.
    EXPECT_EQ(expected[Plain].size(), 4u + 4u + 8u + 4u);
    EXPECT_TRUE(lamp->isActiveAndEnabled()) << "only the renderers are switched off";
}

TEST_F(StaticBatcherTest, WhatIsNotStaticOrCannotBeMergedIsLeftAlone) {
    // Two static props make the cell worth merging; each row adds one that must stay as it is.
    MeshRenderer* m1 = Part(nullptr, {5, 0, 5}, two.get(), {red.get(), blue.get()});
    MeshRenderer* m2 = Part(nullptr, {15, 0, 5}, one.get(), {blue.get()});
    struct Case {
        const char* what;
        std::function<MeshRenderer*()> make;
    };
    const Case cases[] = {
        {"not marked static (a door, a traffic light, a pooled car)",
         [&] {
             return Part(nullptr, {25, 0, 5}, one.get(), {red.get()}, false);
         }},
        {"drawn by a shader the merge does not know",
         [&] {
             // One sub-mesh has a material the merge could take. The part must still stay whole,
             // since its renderer can only be switched off for all its sub-meshes together.
             return Part(nullptr, {35, 0, 5}, two.get(), {red.get(), cloud.get()});
         }},
        {"its renderer switched off by the scene",
         [&] {
             MeshRenderer* r = Part(nullptr, {45, 0, 5}, one.get(), {red.get()});
             r->SetEnabled(false);
             return r;
         }},
        {"an inactive part under a static prop",
         [&] {
             // The parent is merged, so being under a marked prop is not enough: the child must
             // also be active.
             MeshRenderer* r = Part(m1->gameObject(), {0, 3, 0}, one.get(), {red.get()}, false);
             r->gameObject()->SetActive(false);
             return r;
         }},
        {"wider than a cell",
         [&] {
             MeshRenderer* r = Part(nullptr, {30, 0, 30}, one.get(), {red.get()});
             // The box is 2 m wide, so this makes it 80 m. The scale is set before the first
             // frame, while the part is not yet queued.
             r->transform()->SetLocalScale(Vector3(40));
             return r;
         }},
        {"alone in its cell",
         [&] {
             // Merging a single prop would save no draw, so a cell with one candidate is left as
             // it is.
             return Part(nullptr, {500, 0, 500}, one.get(), {red.get()});
         }},
    };
    std::vector<std::pair<MeshRenderer*, bool>> alone;
    for (const Case& c : cases) {
        MeshRenderer* r = c.make();
        // The flag is remembered because one of the rows starts switched off; the batcher must
        // leave it as found, not turn everything on.
        alone.emplace_back(r, r->enabled());
    }
    Frame();
    StaticBatcher::Get().Flush();
    EXPECT_TRUE(Merged(m1) && Merged(m2));
    for (size_t i = 0; i < alone.size(); ++i) {
        EXPECT_FALSE(Merged(alone[i].first)) << cases[i].what;
        EXPECT_EQ(alone[i].first->enabled(), alone[i].second) << cases[i].what;
    }
}

TEST_F(StaticBatcherTest, HidingOrDestroyingAMergedPropUndoesItsCell) {
    // Both rounds run in the same world, so the end of the loop has to empty the cell for the
    // second.
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        MeshRenderer* gone = Part(nullptr, {5, 0, 5}, one.get(), {red.get()});
        MeshRenderer* kept1 = Part(nullptr, {15, 0, 5}, one.get(), {blue.get()});
        MeshRenderer* kept2 = Part(nullptr, {25, 0, 5}, two.get(), {blue.get(), textured.get()});
        Frame();
        StaticBatcher::Get().Flush();
        ASSERT_TRUE(Merged(gone));
        if (destroy) {
            Object::Destroy(gone->gameObject());
            Frame();  // destruction comes at the end of the frame
        } else {
            // Hiding takes effect within this call. No frame runs before the checks below, so the
            // cell has to be undone right here.
            gone->gameObject()->SetActive(false);
        }
        // Then at once: the others draw themselves and the merged mesh no longer does.
        EXPECT_TRUE(kept1->enabled() && kept2->enabled());
        // The old batch must be gone as soon as the parts draw themselves again, or the kept props
        // would be drawn twice.
        EXPECT_TRUE(Batches().empty());
        // The two props left over are queued again and merged into a new batch that no longer
        // holds the third.
        Frame();
        StaticBatcher::Get().Flush();
        const std::vector<StaticBatch*> now = Batches();
        ASSERT_EQ(now.size(), 1u);
        EXPECT_TRUE(MergedIn(kept1, now[0]) && MergedIn(kept2, now[0]));
        EXPECT_EQ(now[0]->sources().size(), 2u);
        if (!destroy) {
            // This reads the renderer's own flag, which is restored although its object is still
            // inactive.
            EXPECT_TRUE(gone->enabled()) << "it draws itself again when shown";
            gone->gameObject()->SetActive(true);
            Frame();
            StaticBatcher::Get().Flush();
            EXPECT_TRUE(gone->isActiveAndEnabled());
            // The kept props already have their batch and it is not opened again for a latecomer,
            // which therefore has no partner to merge with.
            EXPECT_FALSE(Merged(gone)) << "alone in a merge of its own, it stays as it is";
        }
        // Clears the cell and lets the batcher deal with the removals, so the next round starts
        // without batches or waiting work.
        Object::Destroy(kept1->gameObject());
        Object::Destroy(kept2->gameObject());
        if (!destroy) Object::Destroy(gone->gameObject());
        Frame();
        StaticBatcher::Get().Flush();
    }
}

TEST_F(StaticBatcherTest, APropHiddenWhileItsCellIsBeingMergedIsLeftOut) {
    StaticBatcher::Get().frameBudgetMs = 0;  // one piece of work a frame: the merge takes several
    MeshRenderer* a = Part(nullptr, {5, 0, 5}, two.get(), {red.get(), textured.get()});
    MeshRenderer* b = Part(nullptr, {15, 0, 5}, two.get(), {blue.get(), textured.get()});
    MeshRenderer* c = Part(nullptr, {25, 0, 5}, one.get(), {red.get()});
    Frames(5);
    // After five frames the merge must have begun but not finished. If it were done by now, hiding
    // `b` would test the undoing of a batch instead.
    ASSERT_TRUE(Batches().empty());
    ASSERT_FALSE(StaticBatcher::Get().Idle());
    // `b` may already have been taken up by the merge under way, so its triangles must not reach
    // the finished mesh.
    b->gameObject()->SetActive(false);
    Frames(20);
    EXPECT_TRUE(StaticBatcher::Get().Idle());
    const std::vector<StaticBatch*> batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(MergedIn(a, batches[0]) && MergedIn(c, batches[0]));
    EXPECT_EQ(batches[0]->sources().size(), 2u);
    // 8 triangles from a and 8 from c make 16; any of b's 8 left behind would raise the count.
    EXPECT_EQ(batches[0]->mesh()->TriangleCount(),
              a->DrawnMesh()->TriangleCount() + c->DrawnMesh()->TriangleCount());
    // Its object is still inactive, but the flag must not stay off, or the prop would be invisible
    // once shown again.
    EXPECT_TRUE(b->enabled()) << "shown again, it draws itself";
}

TEST_F(StaticBatcherTest, AMergedCellIsCulledAsOne) {
    // Corners of one cell, one of them not casting shadows.
    MeshRenderer* parts[] = {Part(nullptr, {2, 0, 2}, one.get(), {red.get()}),
                             Part(nullptr, {62, 0, 2}, one.get(), {blue.get()}),
                             Part(nullptr, {2, 0, 62}, one.get(), {red.get()}),
                             Part(nullptr, {62, 0, 62}, one.get(), {textured.get()}),
                             Part(nullptr, {32, 0, 32}, one.get(), {red.get()})};
    MeshRenderer* noShadow = Part(nullptr, {40, 0, 40}, one.get(), {red.get()});
    // A renderer casts shadows as a whole, so parts that differ in this setting cannot share a
    // merged one.
    noShadow->castShadows = false;
    MeshRenderer* noShadow2 = Part(nullptr, {44, 0, 40}, one.get(), {blue.get()});
    noShadow2->castShadows = false;
    Frame();
    StaticBatcher::Get().Flush();
    const std::vector<StaticBatch*> batches = Batches();
    ASSERT_EQ(batches.size(), 2u) << "shadow casters and the others apart";
    // Five parts cast shadows and two do not, so the number of sources tells which batch is which.
    for (StaticBatch* b : batches)
        EXPECT_EQ(b->GetComponent<MeshRenderer>()->castShadows, b->sources().size() == 5u);

    auto* cam = Make("Camera")->AddComponent<Camera>();
    cam->SetAspect(16.0f / 9.0f);
    cam->fieldOfView = 20;
    // Culls into a fresh view each time, so that nothing from an earlier camera position is
    // counted.
    auto seen = [&] {
        RenderWorld::CameraView v;
        renderer.Cull(cam, v);
        return v.renderers;
    };
    struct View {
        const char* what;
        Vector3 at;
        float yaw;
        size_t batchesSeen;
    };
    // The narrow view runs along x = 2. At z = 40 it is about 22 m wide to either side, so it
    // misses the shadowless pair at x = 40 and 44 and sees one batch. From z = -400 the whole cell
    // lies straight ahead but past the 300 m draw distance.
    const View views[] = {
        {"one corner in a narrow view", {2, 1, -30}, 0, 1},  // only the first part's column
        {"the whole cell", {32, 40, -120}, 0, 2},
        {"looking away", {32, 1, -30}, 180, 0},
        {"beyond the draw distance", {32, 1, -400}, 0, 0},
    };
    for (const View& v : views) {
        cam->transform()->SetPosition(v.at);
        // Only the camera placed high up is tilted down, by 15 degrees, to bring the ground-level
        // cell into its narrow view.
        cam->transform()->SetRotation(Quat::Euler(v.at.y > 10 ? 15.0f : 0.0f, v.yaw, 0));
        const std::vector<Renderer*> r = seen();
        size_t n = 0;
        for (Renderer* x : r) n += x->GetComponent<StaticBatch>() ? 1 : 0;
        EXPECT_EQ(n, v.batchesSeen) << v.what;
        // The sources are switched off, so they must not appear next to their batch even when the
        // camera looks straight at them.
        for (MeshRenderer* p : parts)
            EXPECT_EQ(std::count(r.begin(), r.end(), p), 0)
                << v.what << ": a merged part is culled with its cell";
    }
}

TEST_F(StaticBatcherTest, WaitsForAFrameWithoutNewPropsAndLeavesWithItsScene) {
    Scene* chunk = world->CreateScene("Chunk", true);
    // Both props go into a scene of their own, so that it can be unloaded later while the world
    // stays.
    MeshRenderer* a = Part(nullptr, {5, 0, 5}, one.get(), {red.get()}, true, chunk);
    Frame();  // a wakes and is queued; the frame's merge waits
    MeshRenderer* b = Part(nullptr, {15, 0, 5}, one.get(), {blue.get()}, true, chunk);
    Frame();  // b arrives a frame later, as when a chunk wakes over several frames
    // The second prop came in during the last frame, so the merge is put off again; merging at
    // once would have left `a` without a partner.
    EXPECT_TRUE(Batches().empty());
    EXPECT_TRUE(a->enabled() && b->enabled());
    // No Flush() here: a frame in which nothing new arrives must be enough by itself.
    Frame();
    ASSERT_EQ(Batches().size(), 1u) << "merged by the world's own step, both in one mesh";
    EXPECT_EQ(Batches()[0]->sources().size(), 2u);
    // The batch object lives in the scene of its props, so unloading that scene removes the merged
    // mesh along with them.
    EXPECT_EQ(Batches()[0]->gameObject()->scene(), chunk);
    EXPECT_TRUE(StaticBatcher::Get().Idle());

    world->UnloadScene(chunk);
    Frame();
    EXPECT_TRUE(Batches().empty());
    // Undoing the batch would switch renderers back on just before they are destroyed, so the
    // count of dissolved batches must stay at 0.
    EXPECT_EQ(StaticBatcher::Get().stats().dissolved, 0) << "an unloading chunk is not taken apart first";
    // Nothing from the unloaded scene may remain queued, or later frames would work on props that
    // are gone.
    EXPECT_TRUE(StaticBatcher::Get().Idle());
}

}  // namespace
}  // namespace ew
