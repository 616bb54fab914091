// Pooled particle effects: play when taken out, stop when parked, and park themselves after
// their time-out.
#include <gtest/gtest.h>

#include "platform/render/particle_system.h"
#include "platform/render/register_render.h"
#include "traffic/pool/particle_system_recycler.h"
#include "traffic/pool_fixture.h"

namespace ew::test {
namespace {

using VETRA::ParticleSystemRecycler;
using VETRA::RecyclerManager;

// Spawns a two-level particle effect from a pool and follows it until its recycler parks it again.
// EffectTemplate turns playOnAwake off for both systems, so any emission seen comes from the
// recycler's AutoPlay. The helpers check parent and child together, which shows that playing and
// stopping reach the whole effect.
class ParticleRecycler : public PoolFixture {
public:
    void SetUp() override {
        PoolFixture::SetUp();
        RegisterRenderTypes();
    }
    // An effect with a child effect; neither plays by itself.
    GameObject* EffectTemplate(float timeOut, bool autoPlay = true) {
        auto* t = new GameObject("Smoke", world->templateScene());
        t->AddComponent<ParticleSystem>()->playOnAwake = false;
        auto* child = new GameObject("Sparks", world->templateScene());
        child->transform()->SetParent(t->transform(), false);
        child->AddComponent<ParticleSystem>()->playOnAwake = false;
        auto* r = t->AddComponent<ParticleSystemRecycler>();
        r->TimeOut = timeOut;
        r->AutoPlay = autoPlay;
        return t;
    }
    static bool AllPlaying(GameObject* g) {
        // Passing true includes inactive objects. A parked effect is inactive, and without this
        // the loops could find nothing and pass trivially.
        for (auto* p : g->GetComponentsInChildren<ParticleSystem>(true))
            if (!p->isEmitting()) return false;
        return true;
    }
    static bool NoneEmitting(GameObject* g) {
        for (auto* p : g->GetComponentsInChildren<ParticleSystem>(true))
            if (p->isEmitting()) return false;
        return true;
    }
};

TEST_F(ParticleRecycler, ParksItselfTimeOutSecondsAfterEachSpawn) {
    auto* m = Registry({Pool("Smoke", 2, EffectTemplate(2.0f))});
    Frames(3);
    // The second round reuses the parked instance, so it shows that the time-out starts afresh
    // with each spawn.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameObject* g = RecyclerManager::Spawn("Smoke", Vector3(1, 2, 3), Quat::identity);
        ASSERT_NE(g, nullptr);
        EXPECT_TRUE(AllPlaying(g));
        // Stops at 1.9 s, just short of the 2 s time-out; the next 0.2 s carry it to 2.1.
        Seconds(1.9, 0.05);
        EXPECT_TRUE(g->activeSelf());
        Seconds(0.2, 0.05);
        EXPECT_FALSE(g->activeSelf());
        EXPECT_TRUE(NoneEmitting(g));
        EXPECT_EQ(m->Pools[0].PooledObjects.size(), 1u);
        EXPECT_EQ(m->Pools[0].ObjectCount(), 1);  // the same instance each round
    }
}

TEST_F(ParticleRecycler, NoTimeOutStaysOutAndNoAutoPlayStaysQuiet) {
    // A TimeOut of 0 means no limit, so the effect must still be out after five seconds.
    Registry({Pool("Smoke", 1, EffectTemplate(0.0f, false))});
    GameObject* g = RecyclerManager::Spawn("Smoke", Vec3::zero, Quat::identity);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(NoneEmitting(g));
    Seconds(5, 0.1);
    EXPECT_TRUE(g->activeSelf());
}

}  // namespace
}  // namespace ew::test
