// A ray skips a height field only where it cannot meet it: checked against the library's own
// walk over the grid, and through world rays onto a turned terrain.
#include "platform/physics/terrain_ray_bounds.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <random>

#include "physics_fixture.h"
#include "platform/physics/terrain_collider.h"

namespace ew::test {
namespace {

struct CountHits : btTriangleRaycastCallback {
    int hits = 0;
    CountHits(const btVector3& a, const btVector3& b) : btTriangleRaycastCallback(a, b) {}
    btScalar reportHit(const btVector3&, btScalar f, int, int) override {
        ++hits;
        return f;
    }
};

// 16 x 16 cells of 2 x 3 m, gentle random ground with tall spikes on block edges and corners,
// where a block's range is easiest to get wrong.
class HeightGrid : public ::testing::Test {
public:
    static constexpr int n = 17;
    std::vector<float> h = std::vector<float>(n * n);
    float lo = INFINITY, hi = -INFINITY;
    std::unique_ptr<btHeightfieldTerrainShape> shape;
    TerrainRayBounds bounds;
    void SetUp() override {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> ground(0.0f, 1.0f);
        for (float& v : h) v = ground(rng);
        for (auto [x, z, v] :
             {std::tuple{4, 4, 9.0f}, {8, 3, 7.0f}, {16, 12, 8.0f}, {0, 8, 6.0f}, {12, 16, -5.0f}})
            h[static_cast<size_t>(z * n + x)] = v;
        for (float v : h) lo = std::min(lo, v), hi = std::max(hi, v);
        shape =
            std::make_unique<btHeightfieldTerrainShape>(n, n, h.data(), 1.0f, lo, hi, 1, PHY_FLOAT, false);
        shape->setLocalScaling(btVector3(2, 1, 3));
        bounds.Set(h.data(), n, 2, 3, (lo + hi) * 0.5f);
    }
    int Hits(const btVector3& a, const btVector3& b) const {
        CountHits cb(a, b);
        shape->performRaycast(&cb, a, b);
        return cb.hits;
    }
    // Shape frame: the grid is centred on the origin and its heights on (lo + hi) / 2.
    btVector3 At(float x, float y, float z) const { return {x - 16.0f, y - (lo + hi) * 0.5f, z - 24.0f}; }
};

TEST_F(HeightGrid, SkipsOnlyRaysThatCannotHit) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-6.0f, 38.0f), deep(0.0f, 54.0f), height(-7.0f, 11.0f),
        turn(0.0f, 6.2831853f), slope(-0.3f, 0.3f), length(0.5f, 20.0f);
    int skipped = 0, hit = 0;
    for (int i = 0; i < 20000; ++i) {
        const btVector3 a = At(across(rng), height(rng), deep(rng));
        const float t = turn(rng), l = length(rng);
        const btVector3 b = a + btVector3(std::cos(t), slope(rng), std::sin(t)) * l;
        const bool misses = bounds.Misses(a, b);
        const int hits = Hits(a, b);
        if (misses) {
            EXPECT_EQ(hits, 0) << "ray " << i << " was skipped but meets the ground";
        }
        skipped += misses;
        hit += hits > 0;
    }
    // Both kinds occur, so the comparison above saw skipped rays beside hitting ones.
    EXPECT_GT(skipped, 1000);
    EXPECT_GT(hit, 1000);
}

TEST_F(HeightGrid, RaysBesideSpikes) {
    struct Case {
        const char* name;
        btVector3 a, b;
        bool misses;
    } cases[] = {
        {"high above everything", At(-5, 12, 10), At(40, 12, 40), true},
        {"below the lowest sample", At(2, -6, 2), At(30, -6, 5), true},
        {"under the spike's top, beside it", At(4, 8.5f, 9), At(12, 8.5f, 13), false},
        {"over low ground, away from the spikes", At(26, 1.2f, 16), At(30, 1.2f, 20), true},
        {"over low ground, a spike on the next block's corner", At(0.5f, 1.2f, 0.5f), At(5.5f, 1.2f, 1),
         false},
        {"through the ground", At(10, -1, 10), At(20, 3, 20), false},
        {"wholly beside the grid", At(-40, 0, 0), At(-30, 0, 0), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bounds.Misses(c.a, c.b), c.misses) << c.name;
        if (c.misses) {
            EXPECT_EQ(Hits(c.a, c.b), 0) << c.name;
        }
    }
    TerrainRayBounds none;
    EXPECT_FALSE(none.Misses(At(0, 50, 0), At(1, 50, 1)));  // nothing known: the library decides
}

// World rays onto a terrain turned a quarter about up and raised: a level ray just under a hill's
// top meets it, one just over it meets nothing.
TEST_F(PhysicsTest, LevelRaysGrazeATurnedTerrain) {
    auto* terrain = Make("Terrain")->AddComponent<TerrainCollider>();
    terrain->transform()->SetPosition({100, 5, 0});
    terrain->transform()->SetRotation(Quat::Euler({0, 90, 0}));
    std::vector<float> h(33 * 33, 0.0f);
    h[static_cast<size_t>(16 * 33 + 16)] = 1.0f;  // one peak 10 m high in the middle
    terrain->SetHeights(33, {64, 10, 64}, h);
    physics->SyncTransforms();
    const Vector3 peak = terrain->transform()->TransformPoint({32, 10, 32});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(peak + Vector3(-10, -0.5f, 0), {1, 0, 0}, hit, 20.0f));
    EXPECT_NEAR(hit.point.x, peak.x - 0.1f, 0.02f);  // the cone's side, 2 m across per 10 m of height
    EXPECT_FALSE(Physics::Raycast(peak + Vector3(-10, 0.1f, 0), {1, 0, 0}, hit, 20.0f));
    EXPECT_FALSE(Physics::Raycast(peak + Vector3(-10, 0.1f, 0.3f), {1, 0, 0}, hit, 20.0f));
}

}  // namespace
}  // namespace ew::test
