// Lifecycle order, recorded by a behaviour that logs every call it receives.
#include <gtest/gtest.h>

#include "platform/core/reflect.h"
#include "support/test_world.h"

namespace ew {
namespace {

std::vector<std::string>* g_calls = nullptr;
// Read by the label initializer while a Recorder is being constructed. It has to be set before
// AddComponent, since Awake and OnEnable may already be recorded inside that call.
std::string g_nextLabel = "R";
// FixedUpdate is recorded only on request: how many fixed steps fall in a frame depends on the
// time built up, so it would disturb traces that are about other calls.
bool g_recordFixed = false;

// It has to override the full set of lifecycle methods, because OnlyOverriddenMethodsAreDispatched
// expects its mask to equal kHasAll.
class Recorder : public Behaviour {
public:
    std::string label = g_nextLabel;
    std::function<void(Recorder*)> onUpdate;
    void Rec(const char* what) {
        if (g_calls) g_calls->push_back(label + "." + what);
    }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override { Rec("Start"); }
    void FixedUpdate() override {
        if (g_recordFixed) Rec("FixedUpdate");
    }
    void Update() override {
        Rec("Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
};

class Lifecycle : public test::TestWorld {
public:
    std::vector<std::string> calls;
    void SetUp() override {
        g_calls = &calls;
        g_recordFixed = false;
    }
    // The calls vector is destroyed before the TestWorld base, so a callback raised while the
    // world goes down must find a null pointer and not a dead vector.
    void TearDown() override { g_calls = nullptr; }
    Recorder* Add(GameObject* g, std::string label) {
        g_nextLabel = std::move(label);
        return g->AddComponent<Recorder>();
    }
    // Hands over the trace so far and leaves it empty, so the next check sees only the calls made
    // since this one.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using V = std::vector<std::string>;

TEST_F(Lifecycle, CreatedActiveRunsAwakeEnableThenStartBeforeFirstUpdate) {
    g_recordFixed = true;
    auto* g = Make("A");
    Add(g, "a");
    EXPECT_EQ(Take(), (V{"a.Awake", "a.OnEnable"}));
    // One frame of exactly one fixed step: Start comes before the first FixedUpdate and Update.
    world->Step(0.02);
    EXPECT_EQ(Take(), (V{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    world->Step(0.01);  // no fixed step due
    EXPECT_EQ(Take(), (V{"a.Update", "a.LateUpdate"}));
}

// Each case gets a fresh parent and an inactive child that carries recorder "c". The act function
// drives them, and what was recorded since its last Take must equal the expected trace.
TEST_F(Lifecycle, TableOfActivationCases) {
    struct Case {
        const char* name;
        std::function<void(Lifecycle&, GameObject*, GameObject*, Recorder*)> act;
        V expected;
    };
    std::vector<Case> cases = {
        {"created inactive: nothing until activated",
         [](Lifecycle& t, GameObject* parent, GameObject* g, Recorder*) {
             t.Take();
             t.Frame();
         },
         V{}},
        {"activated later: Awake, OnEnable, then Start next frame",
         [](Lifecycle& t, GameObject*, GameObject* g, Recorder*) {
             t.Take();
             g->SetActive(true);
             t.world->Step(0.01);
         },
         V{"c.Awake", "c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}},
        {"disabled and re-enabled: Start only once",
         [](Lifecycle& t, GameObject*, GameObject* g, Recorder* r) {
             g->SetActive(true);
             // Gets Awake, OnEnable and the one Start out of the way, so that only the effect of
             // the toggling remains in the trace.
             t.world->Step(0.01);
             t.Take();
             r->SetEnabled(false);
             t.world->Step(0.01);
             r->SetEnabled(true);
             t.world->Step(0.01);
         },
         V{"c.OnDisable", "c.OnEnable", "c.Update", "c.LateUpdate"}},
        {"parent deactivated: child disabled, no more updates",
         [](Lifecycle& t, GameObject* parent, GameObject* g, Recorder*) {
             g->SetActive(true);
             t.world->Step(0.01);
             t.Take();
             parent->SetActive(false);
             t.world->Step(0.01);
             // The child's own flag stays set while its state in the hierarchy follows the parent.
             EXPECT_FALSE(g->activeInHierarchy());
             EXPECT_TRUE(g->activeSelf());
         },
         V{"c.OnDisable"}},
        {"destroyed during Update: rest of frame still runs, OnDisable and OnDestroy at its end",
         [](Lifecycle& t, GameObject*, GameObject* g, Recorder* r) {
             g->SetActive(true);
             t.world->Step(0.01);
             t.Take();
             // Destroy is called from within Update, yet LateUpdate of the same frame still
             // follows. The second step below shows that nothing is dispatched after OnDestroy.
             r->onUpdate = [](Recorder* self) { Object::Destroy(self->gameObject()); };
             t.world->Step(0.01);
             r = nullptr;
             t.world->Step(0.01);
         },
         V{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}},
        {"enabled during another's Update: starts next frame, not this one",
         [](Lifecycle& t, GameObject* parent, GameObject* g, Recorder*) {
             auto* other = t.Add(parent, "p");
             t.world->Step(0.01);
             t.Take();
             // Awake and OnEnable run inside the SetActive call, hence between p.Update and
             // p.LateUpdate. The child's Start and first Update are left for a later step.
             other->onUpdate = [g](Recorder*) { g->SetActive(true); };
             t.world->Step(0.01);
             // Without this the cleanup frame after the case would run the closure again and
             // activate the child once more.
             other->onUpdate = nullptr;
         },
         V{"p.Update", "c.Awake", "c.OnEnable", "p.LateUpdate"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = Make("Parent");
        auto* g = Make("Child", parent);
        g->SetActive(false);
        auto* r = Add(g, "c");
        c.act(*this, parent, g, r);
        EXPECT_EQ(Take(), c.expected);
        // Destroying the parent takes the child with it, and the frame carries that out. The last
        // Take drops the calls this causes, so they do not show up in the next case.
        Object::Destroy(parent);
        Frame();
        Take();
    }
}

TEST_F(Lifecycle, NullRefUseIsReportedAndTheFrameGoesOn) {
    auto* g = Make("A");
    auto* a = Add(g, "a");
    auto* b = Add(Make("B"), "b");
    Ref<Transform> missing;
    a->onUpdate = [&](Recorder*) { missing->SetPosition({1, 2, 3}); };
    Frame();
    // The first behaviour has already failed once in the frame just run. Dropping its trace leaves
    // only the second frame to check, in which the other object must still be updated.
    Take();
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "NullReferenceException"));
    EXPECT_TRUE(log.Contains("on 'A'"));
    auto got = Take();
    EXPECT_NE(std::find(got.begin(), got.end(), "b.Update"), got.end());
    (void)b;
}

TEST_F(Lifecycle, OnlyOverriddenMethodsAreDispatched) {
    // The mask depends on which methods a type overrides, not on what they do, so an empty
    // override still counts.
    struct UpdateOnly : Behaviour {
        void Update() override {}
    };
    struct Nothing : Behaviour {};
    EXPECT_EQ(LifecycleMaskOf<UpdateOnly>(), unsigned(kHasUpdate));
    EXPECT_EQ(LifecycleMaskOf<Nothing>(), 0u);
    EXPECT_EQ(LifecycleMaskOf<Recorder>(), unsigned(kHasAll));
    auto* g = Make();
    g->AddComponent<Nothing>();
    g->AddComponent<UpdateOnly>();
    // Two components were added, but only one has an Update to call, so only that one takes a
    // place in the list.
    EXPECT_EQ(world->UpdateListSize(), 1u);
}

}  // namespace
}  // namespace ew
