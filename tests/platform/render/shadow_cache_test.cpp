// When the cached shadow map of the still casters must be drawn again, and which casters are
// drawn every frame instead; and the light's box, which must not move while the camera stays
// within a step, must cover what an unsnapped box would, and must keep its texel grid.
#include "platform/render/shadow_cache.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/render/shadow_box.h"

namespace ew {
namespace {

const void* MeshNo(uintptr_t i) {
    return reinterpret_cast<const void*>(i * 16);
}

Matrix4x4 At(float x, float z) {
    return glm::translate(Matrix4x4(1), Vector3(x, 0, z));
}

struct Caster {
    int id;
    Matrix4x4 world;
    const void* mesh;
};

// Three casters under a fixed light, frame by frame.
struct ShadowScene {
    Matrix4x4 light = glm::orthoRH_NO(-30.0f, 30.0f, -30.0f, 30.0f, 0.1f, 180.0f);
    std::vector<Caster> casters = {
        {1, At(0, 0), MeshNo(1)}, {2, At(10, 0), MeshNo(2)}, {3, At(0, 10), MeshNo(1)}};
    ShadowCache cache;

    // One frame: whether the map was drawn again, and how many casters went into it.
    std::pair<bool, int> Frame() {
        cache.BeginFrame(light);
        int settled = 0;
        for (const Caster& c : casters) settled += cache.Settled(c.id, c.world, c.mesh);
        return {cache.EndFrame(), settled};
    }
    // Frames until the casters have kept still long enough; returns the redraws seen meanwhile.
    int Settle() {
        int redraws = 0;
        for (int i = 0; i <= ShadowCache::kSettleFrames; ++i) redraws += Frame().first;
        return redraws;
    }
};

TEST(ShadowCacheTest, CastersGoIntoTheCachedMapOnceStillAndItIsDrawnOnlyWhenSomethingChanges) {
    ShadowScene t;
    auto [first, settledFirst] = t.Frame();
    EXPECT_TRUE(first);          // nothing drawn yet
    EXPECT_EQ(settledFirst, 0);  // new t.casters are drawn every frame until they have kept still
    EXPECT_EQ(t.Settle(), 1);    // once, when they all settle together
    auto [again, settled] = t.Frame();
    EXPECT_FALSE(again);
    EXPECT_EQ(settled, 3);
    // The same t.casters in another order change nothing.
    std::swap(t.casters[0], t.casters[2]);
    EXPECT_FALSE(t.Frame().first);
}

TEST(ShadowCacheTest, EachChangeOfTheStillCastersOrTheLightRedrawsOnce) {
    struct Case {
        const char* what;
        void (*change)(ShadowScene&);
        int settledAfter;  // casters in the cached map just after the change
    };
    const Case cases[] = {
        {"the light's box moved", [](ShadowScene& t) { t.light = glm::translate(t.light, Vector3(4, 0, 0)); },
         3},
        {"a caster removed (a chunk unloaded)", [](ShadowScene& t) { t.casters.pop_back(); }, 2},
        {"a still caster moved", [](ShadowScene& t) { t.casters[1].world = At(11, 0); }, 2},
        {"a caster drawn with another mesh", [](ShadowScene& t) { t.casters[0].mesh = MeshNo(9); }, 2},
        {"the cached map lost", [](ShadowScene& t) { t.cache.Invalidate(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShadowScene t;
        t.Frame();
        t.Settle();
        c.change(t);
        auto [redraw, settled] = t.Frame();
        EXPECT_TRUE(redraw);
        EXPECT_EQ(settled, c.settledAfter);
        EXPECT_FALSE(t.Frame().first);
    }
}

TEST(ShadowCacheTest, MovingCastersAreDrawnEveryFrameWithoutRedrawingTheCachedMap) {
    ShadowScene t;
    t.Frame();
    t.Settle();
    for (int i = 0; i < 10; ++i) {
        t.casters[2].world = At(0, 11.0f + static_cast<float>(i));  // a passenger walking
        auto [redraw, settled] = t.Frame();
        EXPECT_EQ(redraw, i == 0) << i;  // only when it left the still ones
        EXPECT_EQ(settled, 2);
    }
    // A caster added at a chunk change joins the map once it has kept still; the walker, still
    // walking, never does.
    t.casters.push_back({4, At(20, 20), MeshNo(3)});
    int redraws = 0;
    for (int i = 0; i <= ShadowCache::kSettleFrames; ++i) {
        t.casters[2].world = At(0, 20.0f + static_cast<float>(i));
        redraws += t.Frame().first;
    }
    EXPECT_EQ(redraws, 1);
    t.casters[2].world = At(0, 60);
    EXPECT_EQ(t.Frame().second, 3);
}

TEST(ShadowCacheSun, TheSunIsHeldUntilItHasTurnedAStep) {
    ShadowCache cache;
    const Vector3 start = Vec3::Normalized(Vector3(0.3f, 0.8f, 0.2f));
    EXPECT_EQ(cache.HeldSun(start), start);
    auto turned = [&](float radians) {
        return Vector3(glm::rotate(Matrix4x4(1), radians, Vector3(1, 0, 0)) * Vector4(start, 0));
    };
    EXPECT_EQ(cache.HeldSun(turned(ShadowCache::kSunStep * 0.5f)), start);
    const Vector3 far = turned(ShadowCache::kSunStep * 1.5f);
    EXPECT_EQ(cache.HeldSun(far), far);
}

TEST(ShadowBoxTest, StaysPutWithinAStepCoversTheUnsnappedBoxAndKeepsItsTexelGrid) {
    const Vector3 toSun = Vec3::Normalized(Vector3(-0.4f, 0.75f, 0.5f));
    const Vector3 fwd(0, 0, -1);
    const float distance = 60;
    const int base = 1024;
    const ShadowBox a = ShadowBox::Fit(Vector3(100, 2, 50), fwd, toSun, distance, base);
    EXPECT_EQ(a.size, base + base / ShadowBox::kStepDivisor);
    const float texel = distance / static_cast<float>(base);
    EXPECT_FLOAT_EQ(a.halfWidth * 2 / static_cast<float>(a.size), texel);  // the same ground a texel
    // Camera positions along a drive: the box moves in whole steps only, never sits off its
    // texel grid, and always holds the unsnapped box around the point ahead.
    int moves = 0;
    ShadowBox last = a;
    for (int i = 0; i < 200; ++i) {
        const Vector3 cam(100 + static_cast<float>(i) * 0.13f, 2, 50 - static_cast<float>(i) * 0.07f);
        const ShadowBox b = ShadowBox::Fit(cam, fwd, toSun, distance, base);
        moves += b.viewProjection != last.viewProjection;
        last = b;
        const Vector3 ideal = cam + fwd * (distance * 0.5f);
        // The ideal box's corners in light space lie inside the snapped box (clip -1..1).
        const Matrix4x4 axes = glm::lookAtRH(Vector3(0), -toSun, Vector3(0, 1, 0));
        const Vector3 right = Vector3(glm::inverse(axes)[0]), up = Vector3(glm::inverse(axes)[1]);
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                for (float sz : {-3.0f, 3.0f}) {
                    const Vector3 corner =
                        ideal + (right * sx + up * sy) * (distance * 0.5f) + toSun * sz * (distance * 0.5f);
                    const Vector4 clip = b.viewProjection * Vector4(corner, 1);
                    EXPECT_LE(std::abs(clip.x), 1.0f + 1e-4f) << i;
                    EXPECT_LE(std::abs(clip.y), 1.0f + 1e-4f) << i;
                    EXPECT_LE(std::abs(clip.z), 1.0f + 1e-4f) << i;
                }
        // A fixed world point lands on the same place within a texel in every box: the grid
        // moved by whole texels.
        const Vector4 pa = a.viewProjection * Vector4(100, 0, 40, 1),
                      pb = b.viewProjection * Vector4(100, 0, 40, 1);
        const float shift = (pb.x - pa.x) * 0.5f * static_cast<float>(b.size);
        EXPECT_NEAR(shift, std::round(shift), 0.02f) << i;
    }
    // 26 m of driving with 3.75 m steps: a few moves, not one a frame.
    EXPECT_GT(moves, 2);
    EXPECT_LT(moves, 30);
}

}  // namespace
}  // namespace ew
