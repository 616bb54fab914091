// Terrain height fields and patches, line ribbons and particle play state.
#include "platform/core/game_object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/register_render.h"
#include "platform/render/terrain.h"
#include "support/test_world.h"

namespace ew {
namespace {

TEST(TerrainDataTest, ResolutionIsAPowerOfTwoPlusOne) {
    struct Case {
        int asked, got;
    } cases[] = {{10, 33}, {33, 33}, {34, 65}, {1000, 1025}, {1025, 1025}, {99999, 4097}};
    // The request is rounded up to the next power of two plus one, so 34 becomes 65 and 1000
    // becomes 1025. The result is held between 33 and 4097.
    for (auto& c : cases) {
        TerrainData d;
        d.SetHeightmapResolution(c.asked);
        EXPECT_EQ(d.heightmapResolution(), c.got) << c.asked;
    }
}

TEST(TerrainDataTest, HeightsInterpolateAndSlopesFaceDownhill) {
    LogCapture log;
    TerrainData d;
    d.SetHeightmapResolution(33);
    d.SetSize({320, 100, 320});
    // A ramp rising along +x: fraction x / 32, so 100 m at the far edge.
    std::vector<std::vector<float>> h(33, std::vector<float>(33));
    // Rows are the outer index, so a height is h[y][x], while the calls below take x first.
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            h[static_cast<size_t>(y)][static_cast<size_t>(x)] = static_cast<float>(x) / 32.0f;
    d.SetHeights(0, 0, h);
    // Sample 16 of 32 is half the ramp, 50 m. The interpolated calls take fractions of the whole
    // terrain instead, so 0.25 along x is a quarter of the ramp, 25 m.
    EXPECT_NEAR(d.GetHeight(16, 3), 50.0f, 1e-4f);
    EXPECT_NEAR(d.GetInterpolatedHeight(0.25f, 0.5f), 25.0f, 1e-3f);
    Vector3 n = d.GetInterpolatedNormal(0.5f, 0.5f);
    EXPECT_LT(n.x, 0) << "the normal leans away from the rise";
    EXPECT_NEAR(n.z, 0, 1e-5f);
    // 100 m over 320 m: atan(100 / 320) = 17.35 degrees.
    EXPECT_NEAR(d.GetSteepness(0.5f, 0.5f), 17.35f, 0.05f);
    // Out-of-range writes are refused whole.
    const uint32_t v = d.heightsVersion();
    // Five samples starting at 30 would run to index 34, past the last one at 32. The unchanged
    // version shows that nothing was written, not even the part that would have fitted.
    d.SetHeights(30, 30, std::vector<std::vector<float>>(5, std::vector<float>(5, 1.0f)));
    EXPECT_EQ(d.heightsVersion(), v);
    EXPECT_NEAR(d.GetHeight(32, 32), 100.0f, 1e-4f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetHeights"));
}

TEST(TerrainDataTest, AlphamapsDefaultToTheFirstLayer) {
    TerrainData d;
    // The layers come first, because their number sets how many weights a cell has.
    d.terrainLayers.resize(4);
    d.SetAlphamapResolution(16);
    EXPECT_EQ(d.GetAlphamap(3, 3, 0), 1.0f);
    // The nesting is row, cell, layer: this is one row with one cell at x = 2, y = 1. Its
    // neighbour at x = 3 must keep the default weight.
    d.SetAlphamaps(2, 1, {{{0, 0.25f, 0.75f, 0}}});
    EXPECT_EQ(d.GetAlphamap(2, 1, 0), 0.0f);
    EXPECT_EQ(d.GetAlphamap(2, 1, 2), 0.75f);
    EXPECT_EQ(d.GetAlphamap(3, 1, 0), 1.0f);
    // A flat block writes the same cells, row by row, and refuses a block that does not fit.
    const float block[2 * 2 * 4] = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0.5f, 0.5f, 0, 0};
    // The layer index runs fastest, then x, then y. Cell (15, 14) starts at (0 * 2 + 1) * 4 = 4,
    // so its layer 2 is element 6 of the block, a 1.
    d.SetAlphamaps(14, 14, 2, 2, block);
    EXPECT_EQ(d.GetAlphamap(14, 14, 1), 1.0f);
    EXPECT_EQ(d.GetAlphamap(15, 14, 2), 1.0f);
    EXPECT_EQ(d.GetAlphamap(14, 15, 3), 1.0f);
    EXPECT_EQ(d.GetAlphamap(15, 15, 0), 0.5f);
    LogCapture log;
    const uint32_t v = d.alphaVersion();
    // Two cells from 15 would end at 16, one past the last cell of a 16-wide map.
    d.SetAlphamaps(15, 15, 2, 2, block);
    EXPECT_EQ(d.alphaVersion(), v);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetAlphamaps"));
}

class TerrainTest : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
};

TEST_F(TerrainTest, NearPatchesAreDetailedFarOnesCoarseAndHiddenOnesSkipped) {
    TerrainData d;
    d.SetHeightmapResolution(513);
    d.SetSize({2000, 200, 2000});
    GameObject* go = Terrain::CreateTerrainGameObject(&d);
    // The terrain extends from its position towards +x and +z, so half its size is taken off to
    // put the world origin in the middle.
    go->transform()->SetPosition({-1000, 0, -1000});
    auto* t = go->GetComponent<Terrain>();
    ASSERT_EQ(Terrain::activeTerrain(), t);
    // With 8 patches a side over 2000 m, a patch is 250 m wide and patch edges fall on x = 0 and z
    // = 0.
    EXPECT_EQ(t->patchesPerSide(), 8);
    auto* camGo = Make("Cam");
    camGo->transform()->SetPosition({0, 20, 0});
    auto* cam = camGo->AddComponent<Camera>();
    cam->farClipPlane = 5000;
    cam->SetAspect(1.5f);
    std::vector<Terrain::PatchDraw> patches;
    t->CollectPatches(camGo->transform()->Position(), Frustum::FromMatrix(cam->ViewProjection()), patches);
    ASSERT_FALSE(patches.empty());
    // Both start values fail the checks after the loop, so a view in which no near or no far patch
    // turns up cannot pass.
    int nearLod = 99, farLod = -1;
    for (auto& p : patches) {
        Bounds b = t->PatchBounds(p.patch);
        // The camera at z = 0 looks along +z. The one metre of slack leaves room for bounds that
        // end right at the camera's plane.
        EXPECT_GT(b.max().z, -1.0f) << "patches behind the camera are culled";
        // The patch's own centre height is used so that only x and z decide whether it lies just
        // ahead of the camera.
        if (b.Contains({0, b.center.y, 1})) nearLod = p.lod;
        // Patch rows start at 0, 250, 500 and 750 m, so this picks the last row only.
        if (b.min().z > 700) farLod = std::max(farLod, p.lod);
    }
    EXPECT_EQ(nearLod, 0);
    EXPECT_GT(farLod, 0);
    // 64 is the full 8 by 8 set; fewer means that culling took some away.
    EXPECT_LT(static_cast<int>(patches.size()), 64);
    EXPECT_NEAR(t->SampleHeight({0, 0, 0}), 0.0f, 1e-5f);
}

class LineTest : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
};

TEST_F(LineTest, RibbonBlendsWidthAndColourByLength) {
    auto* lr = Make("Gps")->AddComponent<LineRenderer>();
    lr->SetPositionCount(3);
    lr->SetPosition(0, {0, 0, 0});
    lr->SetPosition(1, {0, 0, 30});
    lr->SetPosition(2, {0, 0, 40});
    lr->SetPosition(7, {1, 1, 1});  // out of range: logged, ignored
    lr->startWidth = 2, lr->endWidth = 1;
    lr->startColor = Color::red(), lr->endColor = Color::blue();
    std::vector<LineRenderer::Vertex> v;
    lr->BuildVertices(v);
    // Each of the three points gives two vertices, one for either side of the ribbon.
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].side, -1.0f);
    EXPECT_EQ(v[1].side, 1.0f);
    // The blend goes by length, not by point number: 2 + (1 - 2) * 0.75 = 1.25, where the middle
    // one of three points would have given 1.5. Red falls from 1 to 0.25 in the same way.
    EXPECT_FLOAT_EQ(v[2].width, 1.25f);  // 30 of 40 m along
    EXPECT_FLOAT_EQ(v[2].color.r, 0.25f);
    EXPECT_FLOAT_EQ(v[5].width, 1.0f);
    EXPECT_EQ(v[3].direction, Vector3(0, 0, 1));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SetPosition(7)"));
    EXPECT_TRUE(lr->bounds().Contains({0, 0, 40}));
    // A single point has no length, so there is no ribbon to draw.
    lr->SetPositionCount(1);
    EXPECT_FALSE(lr->HasGeometry());
}

class ParticleTest : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
};

TEST_F(ParticleTest, PlayEmitsAtItsRateAndStopLetsParticlesDie) {
    auto* ps = Make("Smoke")->AddComponent<ParticleSystem>();
    // Switched off before the first frame, or the system would start by itself and the count of 0
    // below would not hold.
    ps->playOnAwake = false;
    ps->emission.rateOverTime = 20;
    ps->startLifetime = 0.5f;
    Frames(10, 0.1);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    Frames(4, 0.1);  // 0.4 s: 8 emitted, none old enough to die
    EXPECT_EQ(ps->particleCount(), 8);
    EXPECT_TRUE(ps->isEmitting());
    Frames(10, 0.1);  // steady state: rate x lifetime
    // 20 a second living 0.5 s gives 10. The margin allows for particles born or dying right at a
    // frame's edge.
    EXPECT_NEAR(ps->particleCount(), 10, 2);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_GT(ps->particleCount(), 0) << "live particles finish their life";
    // 0.6 s is longer than the 0.5 s lifetime, so even the youngest particle is gone.
    Frames(6, 0.1);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, NonLoopingStopsEmittingAfterItsDurationAndCapsCount) {
    auto* ps = Make("Burst")->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->duration = 1;
    ps->emission.rateOverTime = 100;
    ps->startLifetime = 10;
    ps->maxParticles = 50;
    // The system starts by itself here. One second at 100 a second would give 100 particles, and
    // with a 10 s life none has died after 3 s, so the 50 comes from the cap alone.
    Frames(30, 0.1);
    EXPECT_EQ(ps->particleCount(), 50);
    EXPECT_FALSE(ps->isEmitting());
    // Play and Stop reach particle systems below in the hierarchy.
    auto* child = Make("Sparks", ps->gameObject())->AddComponent<ParticleSystem>();
    child->playOnAwake = false;
    // Gives the child a frame to wake while its own start is switched off, so that only the
    // parent's Play() can have set it going.
    Frame();
    ps->Play();
    EXPECT_TRUE(child->isPlaying());
    // Unlike the plain Stop() in the test above, this also clears the live particles, so the count
    // is 0 without another frame.
    ps->Stop(true, true);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(child->isEmitting());
}

}  // namespace
}  // namespace ew
