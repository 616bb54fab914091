// Refs, lookups, transforms and Instantiate.
#include <gtest/gtest.h>

#include "platform/core/reflect.h"
#include "support/test_world.h"

namespace ew {
namespace {

// Holds references one and two levels below a component, so the Instantiate test can check that
// remapping goes into nested structs and vectors as well as plain fields.
struct Wiring {
    Ref<GameObject> target;
    std::vector<Ref<Transform>> points;
    static void Reflect(TypeBuilder<Wiring>& t) {
        t.Field("target", &Wiring::target).Field("points", &Wiring::points);
    }
};

class Linker : public Behaviour {
public:
    float speed = 1;
    Ref<GameObject> self, child, outside;
    Ref<Linker> peer;
    Wiring wiring;
    EventBinding onHit;
    int runtimeOnly = 0;  // not registered: Instantiate must not copy it
    // Also left out of Reflect. Hit adds instead of assigning, so a call delivered twice shows up
    // as double the number.
    int hits = 0;
    void Hit(int n) { hits += n; }
    static void Reflect(TypeBuilder<Linker>& t) {
        t.Field("speed", &Linker::speed)
            .Field("self", &Linker::self)
            .Field("child", &Linker::child)
            .Field("outside", &Linker::outside)
            .Field("peer", &Linker::peer)
            .Field("wiring", &Linker::wiring)
            .Field("onHit", &Linker::onHit)
            .Method("Hit", &Linker::Hit);
    }
};

class ObjectModel : public test::TestWorld {
public:
    // gtest runs this before each test of the fixture, so the same type is registered under the
    // same name again and again within one process.
    void SetUp() override { TypeRegistry::Register<Linker>("ObjectModelLinker"); }
};

// Compares by component with a tolerance, because rotations built from Euler degrees leave
// rounding errors in the results. A failure is reported at a line in here, not at the caller.
void ExpectVec(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(ObjectModel, RefReadsNullAfterEndOfFrameDestroyAndNeverAliasesANewObject) {
    auto* a = Make("A");
    Ref<GameObject> ref(a);
    // A second handle, to a component this time, checks that components go null together with
    // their object.
    Ref<Transform> tref(a->transform());
    Object::Destroy(a);
    EXPECT_TRUE(ref) << "destruction waits for the end of the frame";
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_FALSE(tref);
    EXPECT_THROW(tref->Position(), NullReferenceError);
    // The freed slot is reused, but the old handle still reads null.
    auto* b = Make("B");
    EXPECT_FALSE(ref);
    // A fresh handle to the new object must resolve, so the null read above comes from the old
    // handle and not from b.
    EXPECT_EQ(Ref<GameObject>(b).get(), b);
}

TEST_F(ObjectModel, FindSeesActiveObjectsOnlyInCreationOrder) {
    auto* first = Make("Stop");
    auto* second = Make("Stop");
    auto* parent = Make("City");
    auto* nested = Make("Stop", parent);
    first->SetTag("Penumpang");
    second->SetTag("Penumpang");
    EXPECT_EQ(GameObject::Find("Stop"), first);
    first->SetActive(false);
    EXPECT_EQ(GameObject::Find("Stop"), second);
    EXPECT_EQ(GameObject::Find("City/Stop"), nested);
    // second is the one active root named Stop here: first is switched off and nested has a
    // parent.
    EXPECT_EQ(GameObject::Find("/Stop"), second);
    EXPECT_EQ(GameObject::FindWithTag("Penumpang"), second);
    // first still carries the tag but is inactive, so the count is 1 and not 2.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Penumpang").size(), 1u);
    // nested stays switched on itself; an inactive parent is enough to hide it from Find.
    parent->SetActive(false);
    EXPECT_EQ(GameObject::Find("City/Stop"), nullptr);
    second->SetTag("Untagged");
    EXPECT_EQ(GameObject::FindWithTag("Penumpang"), nullptr);
    EXPECT_EQ(GameObject::Find("Nobody"), nullptr);
    // Template objects are invisible to lookups.
    new GameObject("Hidden", world->templateScene());
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);
}

TEST_F(ObjectModel, TagIndexSurvivesManyRemovals) {
    std::vector<GameObject*> objs;
    for (int i = 0; i < 100; ++i) {
        objs.push_back(Make("Car"));
        objs.back()->SetTag("Car");
    }
    // Stops at 99 to leave the last object alive. After Frame the other 99 pointers in objs dangle
    // and must not be dereferenced.
    for (int i = 0; i < 99; ++i) Object::Destroy(objs[i]);
    Frame();
    EXPECT_EQ(GameObject::FindWithTag("Car"), objs[99]);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Car").size(), 1u);
    EXPECT_EQ(GameObject::Find("Car"), objs[99]);
}

TEST_F(ObjectModel, ReparentingKeepsWorldPoseUnlessAskedOtherwise) {
    auto* parent = Make("P");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quat::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    auto* child = Make("C");
    child->transform()->SetPosition({10, 0, 5});
    // Keeping the world pose means computing a new local one. The offset from the parent is (0, 0,
    // 5); undoing the yaw gives (-5, 0, 0), and dividing by the scale of 2 gives (-2.5, 0, 0).
    child->transform()->SetParent(parent->transform());
    ExpectVec(child->transform()->Position(), {10, 0, 5});
    // Local z forward of the parent points along world +x after a +90 yaw.
    ExpectVec(child->transform()->LocalPosition(), {-2.5f, 0, 0});
    ExpectVec(child->transform()->LossyScale(), {1, 1, 1});

    auto* other = Make("O");
    other->transform()->SetLocalPosition({1, 0, 0});
    // Passing false keeps the local numbers and lets the world pose change: (1, 0, 0) doubles to
    // (2, 0, 0), the yaw turns it to (0, 0, -2), and the parent adds (10, 0, 0).
    other->transform()->SetParent(parent->transform(), false);
    ExpectVec(other->transform()->LocalPosition(), {1, 0, 0});
    ExpectVec(other->transform()->Position(), {10, 0, -2});

    // Moving the parent moves the children.
    parent->transform()->Translate({0, 3, 0}, Space::World);
    ExpectVec(child->transform()->Position(), {10, 3, 5});
    EXPECT_EQ(parent->transform()->Find("O"), other->transform());
    EXPECT_EQ(parent->transform()->GetChild(0), child->transform());
    // The parent has two children, and an index past the end gives null instead of failing.
    EXPECT_EQ(parent->transform()->GetChild(5), nullptr);
}

TEST_F(ObjectModel, TranslateAndRotateInSelfAndWorldSpace) {
    auto* g = Make();
    Transform* t = g->transform();
    t->SetRotation(Quat::Euler(0, 90, 0));
    t->Translate({0, 0, 1});  // forward in its own space = world +x
    ExpectVec(t->Position(), {1, 0, 0});
    t->Translate({0, 0, 1}, Space::World);
    ExpectVec(t->Position(), {1, 0, 1});
    // Without a space argument the turn is about its own axes: 90 plus 90 degrees of yaw make
    // forward point along -z.
    t->Rotate({0, 90, 0});
    ExpectVec(t->Forward(), {0, 0, -1});
    // The roll leaves forward at +z but lays the object's own up axis along -x. A yaw about that
    // axis would turn forward to the vertical instead of to +x.
    t->SetRotation(Quat::Euler(0, 0, 90));
    t->Rotate({0, 90, 0}, Space::World);  // yaw about world up, not the rolled up axis
    ExpectVec(t->Forward(), {1, 0, 0});
    // The position is still (1, 0, 1), so the target lies straight along +z.
    t->LookAt(Vector3(1, 0, 2));
    ExpectVec(t->Forward(), {0, 0, 1});
}

TEST_F(ObjectModel, InstantiateCopiesRegisteredFieldsAndRemapsInternalReferences) {
    auto* outsideObj = Make("World");
    auto* tmpl = new GameObject("Bus", world->templateScene());
    auto* wheel = new GameObject("Wheel", world->templateScene());
    wheel->transform()->SetParent(tmpl->transform(), false);
    wheel->transform()->SetLocalPosition({1, 0, 2});
    auto* root = tmpl->AddComponent<Linker>();
    auto* inner = wheel->AddComponent<Linker>();
    root->speed = 7;
    root->self = tmpl;
    root->child = wheel;
    root->outside = outsideObj;
    root->peer = inner;
    root->wiring.target = wheel;
    // One point inside the template and one outside it in the same vector: the first must be
    // remapped to the copy, the second kept as it is.
    root->wiring.points = {wheel->transform(), outsideObj->transform()};
    root->onHit.calls.push_back({RefBase(inner), "Hit", ArgKind::Int, ArgValue(3)});
    root->runtimeOnly = 99;

    GameObject* copy = world->Instantiate(tmpl, Vector3(100, 0, 0), Quat::identity);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FALSE(tmpl->activeInHierarchy());
    auto* c = copy->GetComponent<Linker>();
    Transform* cw = copy->transform()->Find("Wheel");
    ASSERT_NE(cw, nullptr);
    auto* ci = cw->GetComponent<Linker>();
    EXPECT_FLOAT_EQ(c->speed, 7);
    EXPECT_EQ(c->runtimeOnly, 0);
    EXPECT_EQ(c->self.get(), copy);
    EXPECT_EQ(c->child.get(), cw->gameObject());
    EXPECT_EQ(c->outside.get(), outsideObj);
    EXPECT_EQ(c->peer.get(), ci);
    EXPECT_EQ(c->wiring.target.get(), cw->gameObject());
    EXPECT_EQ(c->wiring.points[0].get(), cw);
    EXPECT_EQ(c->wiring.points[1].get(), outsideObj->transform());
    // The wheel's local (1, 0, 2) is added to the copy's position (100, 0, 0), with no rotation or
    // scale in between.
    ExpectVec(cw->Position(), {101, 0, 2});
    // The template's binding targets inner. If the call's target were copied unchanged, inner
    // would count the 3 hits instead of ci.
    c->onHit.Invoke();
    EXPECT_EQ(ci->hits, 3);
    EXPECT_EQ(inner->hits, 0);
}

TEST_F(ObjectModel, SendMessageCallsEveryComponentThatHasTheMethod) {
    auto* g = Make();
    auto* a = g->AddComponent<Linker>();
    auto* b = g->AddComponent<Linker>();
    SendMessage(g, "Hit", 2);
    // A method name that no component has is passed over and leaves both counters alone.
    SendMessage(g, "Missing");
    EXPECT_EQ(a->hits, 2);
    EXPECT_EQ(b->hits, 2);
}

}  // namespace
}  // namespace ew
