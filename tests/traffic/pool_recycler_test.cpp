// Pools: capacity, pre-allocation over frames, labels, taking and parking.
#include <gtest/gtest.h>

#include "traffic/car_ai_controller.h"
#include "traffic/move_path.h"
#include "traffic/pool/object_pooling_extentions.h"
#include "traffic/pool_fixture.h"

namespace ew::test {
namespace {

using VETRA::ObjectPoolingExtentions;
using VETRA::RecyclerManager;

// Exercises the pool registry through its static Spawn and the Recycle helper: limits,
// pre-allocation, label lookup, the order of steps when taking and parking, and replacing or
// clearing pools. Tests build a registry from bins, take instances out, park them, and compare the
// bin's ObjectCount, which includes instances in use, with PooledObjects, which holds the parked
// ones. The probe on each template shows which callbacks ran, and the captured log shows which
// misuses are reported and which stay silent.
class Pools : public PoolFixture {};

TEST_F(Pools, CapacityZeroHandsOutAndPreAllocatesNothing) {
    auto* m = Registry({Pool("Car1", 0, Template("Car"), 5)});
    // One frame more than the five instances asked for, so a pre-allocation that ignored the zero
    // limit would show.
    Frames(6);
    EXPECT_EQ(m->Pools[0].ObjectCount(), 0);
    EXPECT_EQ(RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// Records the pool's count in Update and LateUpdate, to see when in the frame instances appear.
class CountWatcher : public Behaviour {
public:
    VETRA::RecycleBin* pool = nullptr;
    std::vector<int> seen;
    void Update() override { seen.push_back(pool->ObjectCount()); }
    void LateUpdate() override { seen.push_back(pool->ObjectCount()); }
};

TEST_F(Pools, PreAllocationMakesOnePerFrameAtTheEndOfTheFrameUpToMaxItems) {
    GameObject* parent = Make("Parked");
    // Asks for ten instances but allows three, so MaxItems has to end the pre-allocation early.
    auto pool = Pool("Car1", 3, Template("Car"), 10);
    pool.PoolParent = parent->transform();
    auto* m = Registry({pool});
    EXPECT_EQ(m->Pools[0].ObjectCount(), 1);  // the routine's first step runs as the registry comes up
    auto* w = Make("Watcher")->AddComponent<CountWatcher>();
    // Points into the Pools vector, so that vector must not be resized while the watcher runs.
    w->pool = &m->Pools[0];
    Frames(5);
    // Counts seen in Update/LateUpdate of frames 1..5: each frame adds one after LateUpdate.
    EXPECT_EQ(w->seen, (std::vector<int>{1, 1, 2, 2, 3, 3, 3, 3, 3, 3}));
    ASSERT_EQ(m->Pools[0].PooledObjects.size(), 3u);
    for (auto& r : m->Pools[0].PooledObjects) {
        GameObject* g = r.get();
        ASSERT_NE(g, nullptr);
        EXPECT_FALSE(g->activeSelf());
        EXPECT_EQ(g->transform()->Parent(), parent->transform());
        EXPECT_EQ(g->transform()->Position(), Vec3::zero);
        // A new instance is parked through the normal path, so it has had one OnRecycle before
        // anyone uses it.
        EXPECT_EQ(g->GetComponent<PoolProbe>()->recycles, 1);
    }
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(Pools, LabelsAreMatchedWithoutCaseAndTheEarlierPoolKeepsADuplicate) {
    GameObject* a = Template("A");
    GameObject* b = Template("B");
    // The faulty pools stay in the list at indices 1 and 2 and are merely not reachable by label,
    // which is why Pools[2] can be checked for zero instances below.
    auto* m = Registry({Pool("Car1", 3, a), Pool("", 2, b), Pool("CAR1", 2, b)});
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning, "[RecyclerManager] Empty label detected, please specify a label for your Pools"));
    EXPECT_TRUE(log.Contains(
        LogLevel::Warning,
        "[RecyclerManager] Duplicated label detected (CAR1). Please provide diferent label names "
        "in your pools, duplicated pool will be ignored."));
    // Three spellings and a limit of three: each spawn must come from pool 0 and together they use
    // it up.
    for (const char* label : {"car1", "CAR1", "Car1"}) {
        SCOPED_TRACE(label);
        EXPECT_EQ(m->LabetoPoolid(label), 0);
        GameObject* g = RecyclerManager::Spawn(label, Vec3::zero, Quat::identity);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->Name().substr(0, 1), "A");
        EXPECT_EQ(m->IdinstanceToPoolid(g->GetInstanceID()), 0);
    }
    EXPECT_EQ(m->Pools[2].ObjectCount(), 0);
}

TEST_F(Pools, UnregisteredLabelIsAnErrorAndYieldsNothing) {
    Registry({Pool("Car1", 2, Template("Car"))});
    EXPECT_EQ(RecyclerManager::Spawn("Car9", Vec3::zero, Quat::identity), nullptr);
    // The message shows the label in lower case although 'Car9' was asked for, as labels are
    // folded before the lookup.
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "Trying to get a Pool with label: 'car9' That doesn't exists!"));
}

TEST_F(Pools, TwoRequestsInOneFrameTakeTheParkedOneThenANewOne) {
    auto* m = Registry({Pool("Car1", 5, Template("Car"), 1)});
    // Available without running a frame, because the first pre-allocation step happens while the
    // registry comes up.
    GameObject* parked = m->Pools[0].PooledObjects.back().get();
    GameObject* first = RecyclerManager::Spawn("Car1", Vector3(1, 0, 0), Quat::identity);
    GameObject* second = RecyclerManager::Spawn("Car1", Vector3(2, 0, 0), Quat::identity);
    EXPECT_EQ(first, parked);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(m->Pools[0].ObjectCount(), 2);
}

TEST_F(Pools, TakingPlacesActivatesThenTellsTheObject) {
    Registry({Pool("Car1", 2, Template("Car"))});
    Quaternion turn = Quat::Euler(0, 90, 0);
    GameObject* g = RecyclerManager::Spawn("Car1", Vector3(5, 1, 7), turn);
    ASSERT_NE(g, nullptr);
    auto* probe = g->GetComponent<PoolProbe>();
    EXPECT_TRUE(g->activeInHierarchy());
    EXPECT_EQ(probe->spawns, 1);
    EXPECT_TRUE(probe->activeAtSpawn);
    // The position was recorded inside OnSpawn, so it proves that the object was placed before it
    // was told.
    EXPECT_EQ(probe->positionAtSpawn, Vector3(5, 1, 7));
    EXPECT_NEAR(Quat::Angle(g->transform()->Rotation(), turn), 0, 1e-3);
    // Created parked: OnRecycle ran once while it was still active, before it was deactivated.
    EXPECT_EQ(probe->recycles, 1);
    EXPECT_TRUE(probe->activeAtRecycle);
}

TEST_F(Pools, ExhaustedPoolYieldsNothingSilently) {
    auto* m = Registry({Pool("Car1", 1, Template("Car"))});
    EXPECT_NE(RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity), nullptr);
    // The limit counts instances in use, so with one out of one taken the result is null. Callers
    // have to expect that, since nothing is logged.
    EXPECT_EQ(RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity), nullptr);
    EXPECT_EQ(m->Pools[0].ObjectCount(), 1);
    EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0);
}

TEST_F(Pools, ParkingTwiceLeavesOneEntry) {
    auto* m = Registry({Pool("Car1", 3, Template("Car"))});
    GameObject* g = RecyclerManager::Spawn("Car1", Vector3(3, 0, 3), Quat::identity);
    ObjectPoolingExtentions::Recycle(g);
    // The object is already parked, so this call must neither add a second entry nor run OnRecycle
    // again. A double entry could hand the same object to two users.
    ObjectPoolingExtentions::Recycle(g);
    EXPECT_EQ(m->Pools[0].PooledObjects.size(), 1u);
    EXPECT_EQ(g->GetComponent<PoolProbe>()->recycles, 2);  // once when created, once now
    EXPECT_FALSE(g->activeSelf());
    EXPECT_EQ(g->transform()->Position(), Vec3::zero);
    EXPECT_TRUE(ObjectPoolingExtentions::IsOnPool(g));  // parked, still from a pool
}

TEST_F(Pools, ParkedCarsAreBareAndComeBackBare) {
    Registry({Pool("Car1", 1, Template("Car"))});
    GameObject* g = RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity);
    // These two are added while the object is in use and are not on the template, so parking has
    // to strip them.
    g->AddComponent<MovePath>();
    g->AddComponent<CarAIController>();
    ObjectPoolingExtentions::Recycle(g);
    EXPECT_EQ(g->GetComponent<MovePath>(), nullptr);
    EXPECT_EQ(g->GetComponent<CarAIController>(), nullptr);
    // Taken out again in the same frame and after it: the old ones do not come back.
    EXPECT_EQ(RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity), g);
    EXPECT_EQ(g->GetComponent<MovePath>(), nullptr);
    Frame();
    EXPECT_EQ(g->GetComponent<MovePath>(), nullptr);
    EXPECT_EQ(g->GetComponent<CarAIController>(), nullptr);
    EXPECT_EQ(g->Components().size(), 2u);  // the transform and the probe
}

TEST_F(Pools, ObjectsNoPoolHandedOutAreLeftAlone) {
    auto* m = Registry({Pool("Car1", 2, Template("Car"))});
    GameObject* stranger = Make("Stranger");
    // Neither an object from outside the pools nor null may be touched or cause a failure.
    ObjectPoolingExtentions::Recycle(stranger);
    ObjectPoolingExtentions::Recycle(nullptr);
    EXPECT_TRUE(stranger->activeSelf());
    EXPECT_FALSE(ObjectPoolingExtentions::IsOnPool(stranger));
    EXPECT_EQ(RecyclerManager::GetRecycleBin(stranger), nullptr);
    GameObject* g = RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity);
    EXPECT_EQ(RecyclerManager::GetRecycleBin(g), &m->Pools[0]);
}

TEST_F(Pools, WithoutARegistryEveryAccessReportsTheError) {
    EXPECT_EQ(RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity), nullptr);
    ObjectPoolingExtentions::Recycle(Make("X"));
    // One error from Spawn and one from Recycle, so both paths check for a registry.
    EXPECT_EQ(log.Count("No RecyclerManager instance found in the scene"), 2);
}

TEST_F(Pools, AccessorFindsTheRegistryOfTheNewScene) {
    auto* first = Registry({Pool("Car1", 1, Template("Car"))});
    EXPECT_EQ(RecyclerManager::Instance(), first);
    // The accessor is static and outlives a scene, so once the first registry is destroyed it must
    // look for a new one and not return the old pointer.
    world->DestroyImmediate(first->gameObject());
    auto* second = Registry({Pool("Bus", 1, Template("Bus"))});
    EXPECT_EQ(RecyclerManager::Instance(), second);
    EXPECT_NE(RecyclerManager::Spawn("bus", Vec3::zero, Quat::identity), nullptr);
}

TEST_F(Pools, ClearingWithDestroyForgetsTheParkedInstances) {
    auto* m = Registry({Pool("Car1", 3, Template("Car"), 3)});
    // One instance exists from start-up and the frames add the other two, so all three are parked
    // before one is taken.
    Frames(3);
    GameObject* inUse = RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity);
    m->Pools[0].ClearRecycleBin(true);
    Frame();
    // Clearing destroys the two parked instances and lowers the count from 3 to 1. The one in use
    // survives and still counts towards the limit, which leaves room for exactly two more.
    EXPECT_EQ(m->Pools[0].ObjectCount(), 1);
    EXPECT_TRUE(m->Pools[0].PooledObjects.empty());
    EXPECT_TRUE(inUse->activeSelf());
    // Room again for two new instances.
    EXPECT_NE(RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity), nullptr);
    EXPECT_NE(RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity), nullptr);
    EXPECT_EQ(RecyclerManager::Spawn("Car1", Vec3::zero, Quat::identity), nullptr);
}

}  // namespace
}  // namespace ew::test
