// Terrain generation: the noise particulars, the creation steps and their edge cases.
#include "world/terrain_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/app/quality_settings.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/register_render.h"
#include "platform/render/terrain.h"
#include "support/test_world.h"
#include "world/perlin_noise.h"
#include "world/register_world.h"

namespace ew {
namespace {

// The table must hold at least 512 entries, because a corner lookup such as P[P[Y + 1] + X + 1]
// can reach index 255 + 255 + 1 = 511. The copied half lets that index be used without wrapping it
// first.
TEST(PerlinNoise, PermutationIsAShuffledTableCopiedTwice) {
    PerlinNoise a(3), b(3), c(4);
    const auto& p = a.Permutation();
    // 256 distinct values with a minimum of 0 and a maximum of 255 can only be the numbers 0..255,
    // each once, so these three checks together prove a permutation.
    std::set<int> seen(p.begin(), p.begin() + 256);
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 255);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(p[i], p[256 + i]) << i;
    EXPECT_EQ(a.Permutation(), b.Permutation());
    EXPECT_NE(a.Permutation(), c.Permutation());
    // An unshuffled table would score 256 here. The seed is fixed, so the count is the same on
    // each run and the bound cannot fail by chance.
    int fixedPoints = 0;
    for (int i = 0; i < 256; ++i) fixedPoints += p[i] == i;
    EXPECT_LT(fixedPoints, 16);  // shuffled, not left in order
}

TEST(PerlinNoise, GradientTables) {
    struct G1 {
        int h;
        float x, expected;
    };
    // The low three bits plus one give the slope and bit 3 flips its sign: h = 7 gives 8 * 0.5 =
    // 4, and h = 15 gives -8 * 0.25 = -2.
    for (auto c :
         {G1{0, 0.5f, 0.5f}, G1{7, 0.5f, 4.0f}, G1{8, 0.5f, -0.5f}, G1{15, 0.25f, -2.0f}, G1{3, -1, -4}})
        EXPECT_FLOAT_EQ(PerlinNoise::Grad1(c.h, c.x), c.expected) << "h=" << c.h;
    // Worked case for h = 5 at (1, 2): bit 2 makes u = y = 2 and v = x = 1, bit 0 negates u and
    // bit 1 is clear, so the result is -2 + 2 * 1 = 0.
    struct G2 {
        int h;
        float x, y, expected;
    };
    // u = y if h&4 else x; v the other one; bit 0 negates u, bit 1 negates 2v
    for (auto c : {G2{0, 1, 2, 5}, G2{1, 1, 2, 3}, G2{2, 1, 2, -3}, G2{3, 1, 2, -5}, G2{4, 1, 2, 4},
                   G2{5, 1, 2, 0}, G2{6, 1, 2, 0}, G2{7, 1, 2, -4}})
        EXPECT_FLOAT_EQ(PerlinNoise::Grad2(c.h, c.x, c.y), c.expected) << "h=" << c.h;
    struct G3 {
        int h;
        float expected;
    };  // at (1, 2, 4)
    // Each result is the sum of two signed coordinates: h = 4 gives x + z = 1 + 4 = 5, and h = 13
    // gives -y + z = -2 + 4 = 2. The last case, 16 + 4, must match h = 4, since only the low four
    // bits of the hash select a gradient.
    for (auto c : {G3{0, 3}, G3{1, 1}, G3{3, -3}, G3{4, 5}, G3{8, 6}, G3{11, -6}, G3{12, 3}, G3{13, 2},
                   G3{14, 1}, G3{15, -6}, G3{16 + 4, 5}})
        EXPECT_FLOAT_EQ(PerlinNoise::Grad3(c.h, 1, 2, 4), c.expected) << "h=" << c.h;
}

TEST(PerlinNoise, ZeroOnLatticeSmoothBetweenAndBounded) {
    PerlinNoise n(11);
    // The steps run from -3 to 286, so they cover negative coordinates as well as ones past 255,
    // where the cell index wraps.
    for (int i = -3; i < 300; i += 17) {
        EXPECT_FLOAT_EQ(n.Noise1D(static_cast<float>(i)), 0.0f);
        EXPECT_FLOAT_EQ(n.Noise2D(static_cast<float>(i), static_cast<float>(i * 3)), 0.0f);
        EXPECT_FLOAT_EQ(n.Noise3D(static_cast<float>(i), 2.0f, static_cast<float>(-i)), 0.0f);
    }
    float lo = 1e9f, hi = -1e9f;
    // The samples reach about x = 742 and y = 346, beyond the 256-cell period on both axes, so the
    // wrap is crossed during the continuity and range checks.
    for (int i = 0; i < 20000; ++i) {
        float x = i * 0.0371f, y = i * 0.0173f;
        float v = n.Noise2D(x, y);
        lo = std::min(lo, v), hi = std::max(hi, v);
        // continuity: a tiny step moves the value a tiny amount
        EXPECT_NEAR(n.Noise2D(x + 1e-3f, y), v, 0.01f);
        EXPECT_LE(std::abs(n.Noise1D(x)), 1.6f);
        EXPECT_LE(std::abs(n.Noise3D(x, y, x - y)), 1.3f);
    }
    // Noise that returned a constant zero would satisfy the lattice, continuity and upper-bound
    // checks; these two lines demand that it really swings both ways.
    EXPECT_LT(lo, -0.3f);
    EXPECT_GT(hi, 0.3f);
    EXPECT_LE(hi, 1.1f);
    EXPECT_GE(lo, -1.1f);
}

TEST(PerlinNoise, FractalSumsOctavesWithHalvingWeight) {
    PerlinNoise n(5);
    float x = 1234.5f, y = 987.25f;
    // The last three arguments are octaves, scale and amplitude. With one octave and amplitude 1
    // the sum must collapse to a single plain noise sample at the scaled position.
    float one = n.FractalNoise2D(x, y, 1, 1200, 1);
    EXPECT_FLOAT_EQ(one, n.Noise2D(x / 1200, y / 1200));
    float three = n.FractalNoise2D(x, y, 3, 1200, 0.4f);
    // Octave k samples at 2^k times the frequency with weight 1 / 2^k, and the amplitude
    // multiplies the finished sum. The total is not divided by the sum of weights, 1.75 here.
    float byHand = 0.4f * (n.Noise2D(x / 1200, y / 1200) + n.Noise2D(2 * x / 1200, 2 * y / 1200) / 2 +
                           n.Noise2D(4 * x / 1200, 4 * y / 1200) / 4);
    EXPECT_NEAR(three, byHand, 1e-6f);
    EXPECT_FLOAT_EQ(n.FractalNoise2D(x, y, 3, 1200, 0), 0.0f);
    // The one- and three-dimensional forms follow the same rule; in the 3-D case below, z = 7
    // doubles to 14 for the second octave along with x and y.
    EXPECT_NEAR(n.FractalNoise1D(x, 2, 300, 1), n.Noise1D(x / 300) + n.Noise1D(2 * x / 300) / 2, 1e-6f);
    EXPECT_NEAR(
        n.FractalNoise3D(x, y, 7, 2, 300, 2),
        2 * (n.Noise3D(x / 300, y / 300, 7.0f / 300) + n.Noise3D(2 * x / 300, 2 * y / 300, 14.0f / 300) / 2),
        1e-5f);
}

// Within a cell, 2-D noise blends the gradients of its four corners, each hashed row first
// (P[P[Y + dy] + X + dx]), by the fade of fy and then of fx, and scales the blend by 0.507. The
// corner at column dx, row dy is written cDXDY here.
TEST(PerlinNoise, Noise2DBlendsTheFourNamedCornersAndScalesBy0507) {
    PerlinNoise n(21);
    const auto& P = n.Permutation();
    struct Point {
        float x, y;
    };
    // The points include the awkward cells: 255.9 lies in column 255, whose right-hand corners
    // index past 255, and -3.6 lies left of the origin.
    for (Point p : {Point{0.3f, 0.8f}, Point{5.75f, 2.2f}, Point{17.1f, 40.6f}, Point{255.9f, 3.35f},
                    Point{-3.6f, 9.45f}, Point{130.5f, 77.25f}}) {
        SCOPED_TRACE(std::to_string(p.x) + ", " + std::to_string(p.y));
        // Taking the floor before the cast matters for negative input: -3.6 floors to -4, and -4 &
        // 255 is 252, while a bare cast would give -3 and the wrong cell, 253.
        const int X = static_cast<int>(std::floor(p.x)) & 255, Y = static_cast<int>(std::floor(p.y)) & 255;
        // Measured from the floor, the fraction stays in 0..1 for negative input too: -3.6 - (-4)
        // = 0.4.
        const float fx = p.x - std::floor(p.x), fy = p.y - std::floor(p.y);
        const int c00 = P[P[Y] + X], c01 = P[P[Y + 1] + X], c10 = P[P[Y] + X + 1], c11 = P[P[Y + 1] + X + 1];
        // The left edge of the cell is interpolated over y. Each gradient takes the offset from
        // its own corner, hence fy - 1 for the corner one row up; using fy for both would break
        // the match at the far edge.
        const float left =
            PerlinNoise::Grad2(c00, fx, fy) +
            PerlinNoise::Fade(fy) * (PerlinNoise::Grad2(c01, fx, fy - 1) - PerlinNoise::Grad2(c00, fx, fy));
        const float right = PerlinNoise::Grad2(c10, fx - 1, fy) +
                            PerlinNoise::Fade(fy) * (PerlinNoise::Grad2(c11, fx - 1, fy - 1) -
                                                     PerlinNoise::Grad2(c10, fx - 1, fy));
        // The two edge values are then interpolated over x, and the 0.507 scale is applied once,
        // to the finished blend.
        const float blend = left + PerlinNoise::Fade(fx) * (right - left);
        EXPECT_NEAR(n.Noise2D(p.x, p.y), blend * 0.507f, 1e-6f);
    }
    // At fx = fy = 0.5 the blend is the plain mean of the corners' gradients.
    const int c00 = P[P[0] + 0], c01 = P[P[1] + 0], c10 = P[P[0] + 1], c11 = P[P[1] + 1];
    // Offsets to the four corners of cell (0, 0) are plus or minus 0.5. Since the mean needs no
    // call to Fade, the ratio below tests the scale on its own.
    const float mean = (PerlinNoise::Grad2(c00, 0.5f, 0.5f) + PerlinNoise::Grad2(c01, 0.5f, -0.5f) +
                        PerlinNoise::Grad2(c10, -0.5f, 0.5f) + PerlinNoise::Grad2(c11, -0.5f, -0.5f)) /
                       4;
    // The mean is the divisor in the next check, so a zero must stop the test here.
    ASSERT_NE(mean, 0.0f) << "pick another seed: this cell's centre says nothing about the scale";
    EXPECT_NEAR(n.Noise2D(0.5f, 0.5f) / mean, 0.507f, 1e-5f);
}

// Neighbouring cells share the corners of their common edge, so the noise does not jump where
// one cell ends and the next begins: a corner hashed with the wrong row or column would.
TEST(PerlinNoise, Noise2DIsContinuousAcrossCellEdges) {
    PerlinNoise n(8);
    float worstX = 0, worstY = 0;
    for (int edge = 1; edge < 60; ++edge)
        for (float t : {0.13f, 0.5f, 0.71f}) {
            // The position along the edge is kept off whole numbers. The noise is zero at lattice
            // points, so near one a jump could be too small to notice.
            const float e = static_cast<float>(edge), a = static_cast<float>(edge % 7) + t;
            // The two samples are 2e-4 apart, so the 2e-3 limit below tolerates an average slope
            // of up to 10 across the edge but not a step.
            worstX = std::max(worstX, std::abs(n.Noise2D(e - 1e-4f, a) - n.Noise2D(e + 1e-4f, a)));
            worstY = std::max(worstY, std::abs(n.Noise2D(a, e - 1e-4f) - n.Noise2D(a, e + 1e-4f)));
        }
    EXPECT_LT(worstX, 2e-3f) << "a jump across the edges between columns of cells";
    EXPECT_LT(worstY, 2e-3f) << "a jump across the edges between rows of cells";
}

// Texture weights on ground that falls gently along one axis: layer 0 follows the normal's x,
// layer 3 its z, and the height-driven layer 1 changes along the axis the ground falls along.
TEST(TerrainWeights, LayersFollowTheirOwnAxes) {
    for (bool alongX : {true, false}) {
        SCOPED_TRACE(alongX ? "falls along x" : "falls along z");
        GeneratedTerrain t;
        t.heightmapResolution = 65;
        t.size = {640, 300, 640};
        t.heights.resize(65 * 65);
        for (int z = 0; z < 65; ++z)
            for (int x = 0; x < 65; ++x)  // 65 m down to 64 m: layer 1 = clamp01(65 - h) spans 0..1
                t.heights[static_cast<size_t>(z) * 65 + x] =
                    (65.0f - static_cast<float>(alongX ? x : z) / 64.0f) / 300.0f;
        // The weight map has a different resolution from the 65-sample height grid, so a weight
        // cell and a height sample with the same index are not the same place.
        t.alphamapResolution = 32;
        t.alphamapLayers = 4;
        TerrainGenerator::ComputeAlphamaps(t);
        // The normal leans 1/640 towards the way down: layer 0 = clamp01(n.x * 65) ~ 0.1 or 0,
        // layer 3 = h * clamp01(n.z) ~ 0.1 or 0.
        for (int y = 0; y < 32; y += 3)
            for (int x = 0; x < 32; x += 3) {
                SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
                // The sign tests are exact: on ground that falls along one axis, the layer tied to
                // the other axis has to be zero, not merely small.
                ASSERT_EQ(t.Alpha(x, y, 0) > 0, alongX);
                ASSERT_EQ(t.Alpha(x, y, 3) > 0, !alongX);
                // Constant across the slope.
                const int ax = alongX ? x : 7, ay = alongX ? 7 : y;
                for (int l = 0; l < 4; ++l) ASSERT_NEAR(t.Alpha(x, y, l), t.Alpha(ax, ay, l), 1e-6f);
            }
        // Index 0 is the high end and 31 the low end of the slope; the fixed index 5 is on the
        // level axis, where the weights do not change.
        const float top = alongX ? t.Alpha(0, 5, 1) : t.Alpha(5, 0, 1);
        const float bottom = alongX ? t.Alpha(31, 5, 1) : t.Alpha(5, 31, 1);
        EXPECT_LT(top, 0.05f) << "65 m up: layer 1 is 0 there";
        EXPECT_GT(bottom, 0.3f) << "near 64 m: layer 1 is almost 1 there";
    }
}

// Shared set-up for the generator tests: registers the world types and builds generators whose
// noise records and scatter list stay at their defaults, which gives flat ground with nothing
// placed on it.
class TerrainGen : public test::TestWorld {
public:
    void SetUp() override { RegisterWorldTypes(); }
    // This overload hides the base class's Make, which takes an object name, so the tests that
    // need a plain object have to spell out test::TestWorld::Make.
    TerrainGenerator* Make(int size, int textures = 4) {
        auto* g = test::TestWorld::Make("Generator")->AddComponent<TerrainGenerator>();
        g->terrainSize = size;
        // This is an entry value only. StartCreation reads it as the texture and base map size and
        // then overwrites the field with the height grid's resolution.
        g->heightMapSize = 64;
        g->textures.resize(textures);
        return g;
    }
};

TEST_F(TerrainGen, FewerThanFourTexturesOnlyWarns) {
    // Three is the largest count that is still refused, and zero covers an empty list.
    for (int n : {0, 3}) {
        // Without clearing the log, the warning from the first pass would satisfy the check in the
        // second.
        log.Clear();
        auto* g = Make(256, n);
        g->StartCreation();
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "It includes minimum 4 textures for ground")) << n;
        EXPECT_EQ(g->terrains.get(), nullptr);
        EXPECT_EQ(g->terrainData(), nullptr);
        EXPECT_EQ(g->heightMapSize, 64);  // nothing was touched
    }
}

TEST_F(TerrainGen, ResolutionsFollowTerrainSize) {
    struct Case {
        int size, entry, heightmap, detail, alphamap;
    };
    // The expected height grid is half the terrain size taken to the nearest power of two, plus
    // one: 3000 gives 1500, then 1024, then 1025; 100 gives 50, then 64, then 65. The detail size
    // is the plain half. Entries of 8 and 2100 fall outside the clamp and come out as 16 and 2048.
    for (auto c : {Case{3000, 8, 1025, 1500, 16}, Case{256, 300, 129, 128, 300},
                   Case{100, 2100, 65, 50, 2048}, Case{1000, 64, 513, 500, 64}}) {
        auto* g = Make(c.size);
        g->heightMapSize = c.entry;  // entry value: texture and base maps, clamped to 16..2048
        // The level has to be set before StartCreation, which turns it into a detail distance: 2 *
        // 30 = 60.
        QualitySettings::SetQualityLevel(2, false);
        g->StartCreation();
        ASSERT_NE(g->terrainData(), nullptr);
        EXPECT_EQ(g->heightMapSize, c.heightmap) << c.size;
        // The component's own fields keep the unclamped entry, for example 8, while the generated
        // terrain below carries the clamped 16.
        EXPECT_EQ(g->alphaMapSize, c.entry);
        EXPECT_EQ(g->baseMapRes, c.entry);
        EXPECT_EQ(g->detailMapSize, c.detail);
        EXPECT_EQ(g->detailObjectDistance, 60);
        const GeneratedTerrain& t = *g->terrainData();
        EXPECT_EQ(t.heightmapResolution, c.heightmap);
        EXPECT_EQ(t.size, Vector3(c.size, 300, c.size));
        EXPECT_EQ(t.alphamapResolution, c.alphamap);
        EXPECT_EQ(t.baseMapResolution, t.alphamapResolution);
        // The detail resolution in the generated data is 1024 for each of these sizes and does not
        // follow detailMapSize.
        EXPECT_EQ(t.detailResolution, 1024);
        EXPECT_EQ(t.detailResolutionPerPatch, 32);
        EXPECT_FLOAT_EQ(t.heightmapPixelError, 5);
        EXPECT_FLOAT_EQ(t.basemapDistance, 1000);
        EXPECT_EQ(t.layers.size(), 4u);
        // With the terrain at the origin, world positions and terrain coordinates coincide, which
        // the ray and scatter tests rely on.
        EXPECT_EQ(g->terrains->transform()->Position(), Vec3::zero);
    }
}

// The created object is drawn and solid: a Terrain with the generated heights and layers, and
// a TerrainCollider a ray from above meets at the generated height. Its detail distance is
// 30 m per step of the engine's quality level.
TEST_F(TerrainGen, TheCreatedTerrainIsDrawnAndSolid) {
    RegisterRenderTypes();
    RegisterPhysicsTypes();
    PhysicsWorld physics(*world);
    // Level 0 is included as the edge case where the detail distance comes out as zero.
    for (int level : {0, 1, 2, 3}) {
        SCOPED_TRACE(level);
        QualitySettings::SetQualityLevel(level, false);
        auto* g = Make(512);
        g->ground = {7, 4, 300, 0.15f};
        g->mountain = {9, 3, 600, 0.6f};
        g->StartCreation();
        ASSERT_TRUE(g->terrains);
        EXPECT_EQ(g->detailObjectDistance, level * 30);
        auto* drawn = g->terrains->GetComponent<Terrain>();
        ASSERT_NE(drawn, nullptr);
        EXPECT_FLOAT_EQ(drawn->detailObjectDistance, static_cast<float>(level * 30));
        EXPECT_FLOAT_EQ(drawn->heightmapPixelError, 5);
        EXPECT_FLOAT_EQ(drawn->basemapDistance, 1000);
        // Pointer equality: the drawn component must refer to the generator's own asset and not to
        // an equal copy.
        ASSERT_EQ(drawn->terrainData.get(), g->terrainAsset());
        const TerrainData& d = *g->terrainAsset();
        const GeneratedTerrain& t = *g->terrainData();
        EXPECT_EQ(d.heightmapResolution(), t.heightmapResolution);
        EXPECT_EQ(d.size(), t.size);
        EXPECT_EQ(d.alphamapLayers(), 4);
        EXPECT_EQ(d.alphamapResolution(), t.alphamapResolution);
        for (int k = 0; k < 9; ++k) {
            // The multipliers differ, so x and z part ways after k = 0 and an asset filled with
            // its axes swapped would show. For size 512 the grid is 257 wide, so k = 8 samples x =
            // 248 and z = 424 % 257 = 167.
            const int x = k * 31 % t.heightmapResolution, z = k * 53 % t.heightmapResolution;
            EXPECT_NEAR(d.GetHeight(x, z), t.HeightAt(x, z), 1e-3f);
            EXPECT_NEAR(d.GetAlphamap(k, 2 * k, k % 4), t.Alpha(k, 2 * k, k % 4), 1e-6f);
        }
        auto* solid = g->terrains->GetComponent<TerrainCollider>();
        ASSERT_NE(solid, nullptr);
        // The collider was created during this pass, so transforms are synchronised before the
        // rays are cast.
        physics.SyncTransforms();
        // The points lie inside the 512 m square and are not symmetric in x and z. Rays start at
        // 400 m, above the 300 m height range, so they begin outside the ground.
        for (Vector3 p : {Vector3(100, 0, 200), Vector3(333, 0, 45), Vector3(480, 0, 470)}) {
            RaycastHit hit;
            ASSERT_TRUE(Physics::Raycast(p + Vector3(0, 400, 0), Vector3(0, -1, 0), hit))
                << p.x << ", " << p.z;
            EXPECT_NEAR(hit.point.y, t.SampleHeight(p.x, p.z), 0.05f);
            EXPECT_NEAR(drawn->SampleHeight(p), t.SampleHeight(p.x, p.z), 0.05f);
        }
        // The next pass builds the same ground at the same place. A terrain left behind could
        // answer its rays and hide a missing collider.
        Object::DestroyImmediate(g->terrains.get());
        Frame();
    }
}

TEST_F(TerrainGen, ZeroAmplitudesGiveFlatGroundAtThirtyMetres) {
    auto* g = Make(256);
    g->textures[0].tileSize = 7;
    g->StartCreation();
    const GeneratedTerrain& t = *g->terrainData();
    // With no noise the base level remains: 0.1 of the 300 m height range, which is 30 m.
    for (int z = 0; z < t.heightmapResolution; z += 5)
        for (int x = 0; x < t.heightmapResolution; x += 3) ASSERT_FLOAT_EQ(t.HeightAt(x, z), 30.0f);
    // The texture record holds a single tile size, which the layer uses on both axes.
    EXPECT_EQ(t.layers[0].tileSize, Vector2(7, 7));
    // Flat at 30 m with R = 129: layer 0 = 0, layer 1 = 1, layer 2 = 1, layer 3 = 0, normalised.
    for (int y = 0; y < t.alphamapResolution; y += 7)
        for (int x = 0; x < t.alphamapResolution; x += 5) {
            // The raw weights 0, 1, 1, 0 add up to 2, and dividing by that sum gives 0, 0.5, 0.5,
            // 0.
            ASSERT_FLOAT_EQ(t.Alpha(x, y, 0), 0.0f);
            ASSERT_FLOAT_EQ(t.Alpha(x, y, 1), 0.5f);
            ASSERT_FLOAT_EQ(t.Alpha(x, y, 2), 0.5f);
            ASSERT_FLOAT_EQ(t.Alpha(x, y, 3), 0.0f);
        }
    HeightmapPicture pic = g->GetTerrainHeightmap();
    EXPECT_EQ(pic.width, 129);
    EXPECT_EQ(pic.height, 129);
    // The picture stores heights as fractions of the full range, so 30 / 300 = 0.1. The ground is
    // flat, so any index would do.
    EXPECT_FLOAT_EQ(pic.grey[77], 0.1f);
}

TEST_F(TerrainGen, MountainsNeverLowerTheGroundAndWeightsSumToOne) {
    auto* flat = Make(512);
    // Both generators share the size and ground record, so their height arrays line up sample by
    // sample and any difference comes from the mountain record.
    flat->ground = {7, 4, 300, 0.15f};
    flat->StartCreation();
    auto* hilly = Make(512);
    hilly->ground = {7, 4, 300, 0.15f};
    hilly->mountain = {9, 3, 600, 0.6f};
    hilly->StartCreation();
    const auto& a = flat->terrainData()->heights;
    const auto& b = hilly->terrainData()->heights;
    ASSERT_EQ(a.size(), b.size());
    int raised = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        ASSERT_GE(b[i], a[i]) << i;
        raised += b[i] > a[i];
    }
    // More than a tenth of the 257 * 257 = 66049 samples must rise, which a mountain pass that
    // adds almost nothing would fail.
    EXPECT_GT(raised, static_cast<int>(a.size() / 10));
    EXPECT_LT(raised, static_cast<int>(a.size()));  // negative mountain values count as zero
    float lo = *std::min_element(a.begin(), a.end()), hi = *std::max_element(a.begin(), a.end());
    // Heights are fractions here, so 0.05 means a spread of over 15 m.
    EXPECT_GT(hi - lo, 0.05f);  // the ground noise really rolls

    const GeneratedTerrain& t = *hilly->terrainData();
    for (int y = 0; y < t.alphamapResolution; y += 11)
        for (int x = 0; x < t.alphamapResolution; x += 13) {
            float sum = 0;
            for (int l = 0; l < 4; ++l) {
                ASSERT_GE(t.Alpha(x, y, l), 0.0f);
                sum += t.Alpha(x, y, l);
            }
            ASSERT_NEAR(sum, 1.0f, 1e-5f);
        }
    // Same records, same terrain.
    auto* again = Make(512);
    again->ground = hilly->ground;
    again->mountain = hilly->mountain;
    again->StartCreation();
    // Exact equality is intended: the heights depend on the records alone, with no random state
    // carried over from the earlier generators.
    EXPECT_EQ(again->terrainData()->heights, b);
}

TEST_F(TerrainGen, ScatterFiltersByHeightAndSlopeWindows) {
    GameObject* tree = test::TestWorld::Make("Tree");
    // One scatter record with its expected outcome: expectSome says whether anything is placed,
    // expectAll whether the full amount is.
    struct Case {
        const char* what;
        ObjectPrototypeData rec;
        bool expectSome, expectAll;
    };
    // Slopes are in degrees and heights are fractions of 300 m, so 0.2 is a 60 m floor and 0.05 a
    // 15 m ceiling. Despite its name, rotate = true turns the object onto the ground normal, and
    // false gives it a random yaw that is itself tested against the slope window.
    auto rec = [&](bool rotate, int s0, int s1, float h0, float h1) {
        ObjectPrototypeData r;
        r.prefab = tree;
        r.amount = 120;
        r.seed = 42;
        r.allowRotate = rotate;
        r.initialSlope = s0, r.finalSlope = s1;
        r.initialHeight = h0, r.finalHeight = h1;
        return r;
    };
    // The window -1..181 admits any rotation angle, since those lie in 0..180, and so leaves the
    // height limits to decide. The lower slope limit is exclusive, which is why an upright object
    // at angle 0 needs a start of -1 to pass.
    std::vector<Case> cases = {
        {"random yaw inside 0..30 keeps only small turns", rec(false, 0, 30, 0, 1), true, false},
        {"ground at 30 m lies below a 60 m floor", rec(false, -1, 181, 0.2f, 1), false, false},
        {"ground at 30 m lies above a 15 m ceiling", rec(false, -1, 181, 0, 0.05f), false, false},
        {"turned onto the flat normal: angle 0 is not above 0", rec(true, 0, 90, 0, 1), false, false},
        {"turned onto the flat normal inside -1..90", rec(true, -1, 90, 0, 1), true, true},
    };
    for (auto& c : cases) {
        auto* g = Make(256);
        g->objects = {c.rec};
        g->StartCreation();
        Transform* terrain = g->terrains->transform();
        // Placed objects become children of the terrain. The amount is a number of tries: a
        // rejected one is not replaced, so the count may fall short or be zero.
        int n = terrain->ChildCount();
        EXPECT_EQ(n > 0, c.expectSome) << c.what << " placed " << n;
        if (c.expectAll)
            EXPECT_EQ(n, c.rec.amount) << c.what;
        else
            EXPECT_LT(n, c.rec.amount) << c.what;
        for (Transform* ch : terrain->Children()) {
            EXPECT_FLOAT_EQ(ch->Position().y, 30.0f);
            EXPECT_GE(ch->Position().x, 0.0f);
            EXPECT_LE(ch->Position().x, 256.0f);
            // The ground is flat, so the object's whole rotation is the angle that was filtered.
            // The small margin covers rounding in the quaternion.
            EXPECT_LT(Quat::Angle(ch->Rotation(), Quat::identity),
                      static_cast<float>(c.rec.finalSlope) + 1e-3f);
            EXPECT_EQ(ch->LocalScale(), Vec3::one);
        }
    }
}

TEST_F(TerrainGen, ScatterIsRepeatableAndScalesWithinRange) {
    GameObject* rock = test::TestWorld::Make("Rock");
    // Each call builds a new generator and terrain from an identical record and reads back that
    // terrain's children, as position and scale in turn.
    auto place = [&] {
        auto* g = Make(256);
        ObjectPrototypeData r;
        r.prefab = rock;
        r.amount = 50;
        r.seed = 9;
        // The window -1..360 accepts any rotation, so all 50 tries should be placed and the result
        // should hold 50 * 2 = 100 vectors.
        r.initialSlope = -1, r.finalSlope = 360;
        r.randomScale = true;
        r.minimumScaleRange = 0.5f, r.maximumScaleRange = 2.0f;
        g->objects = {r};
        g->StartCreation();
        std::vector<Vector3> out;
        for (Transform* ch : g->terrains->transform()->Children()) {
            Vector3 s = ch->LocalScale();
            for (float v : {s.x, s.y, s.z}) {
                EXPECT_GE(v, 0.5f);
                EXPECT_LE(v, 2.0f);
            }
            out.push_back(ch->Position());
            out.push_back(s);
        }
        return out;
    };
    auto first = place();
    EXPECT_EQ(first.size(), 100u);
    // The second run must match to the last bit, order included, so placement has to draw from the
    // record's seed and not from shared random state.
    EXPECT_EQ(place(), first);
    // Index 1 is the first object's scale; equal x and y would suggest one random value used for
    // all axes.
    EXPECT_NE(first[1].x, first[1].y);  // three independent values
}

}  // namespace
}  // namespace ew
