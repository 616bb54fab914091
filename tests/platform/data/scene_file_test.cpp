// Scene and template files: every field kind survives a write and a read, templates copy with
// their internal references, and bad files are reported by file and object while the rest loads.
#include <gtest/gtest.h>

#include "data_test_support.h"
#include "platform/core/reflect.h"
#include "platform/data/register_data.h"
#include "platform/data/scene_builder.h"
#include "platform/data/scene_document.h"
#include "platform/data/scene_manager.h"
#include "platform/data/scene_writer.h"
#include "platform/data/template_library.h"
#include "support/test_world.h"

namespace ew {
namespace {

// The gap before 7 makes a value differ from its position in the list, so mixing up the two would
// show.
enum class Side { Left = 0, Right = 1, Odd = 7 };

struct Gear {
    float ratio = 1;
    int index = 0;
    static void Reflect(TypeBuilder<Gear>& t) { t.Field("ratio", &Gear::ratio).Field("index", &Gear::index); }
};

// Used both as a single field and as a vector element, so the file format has to handle structs in
// lists, lists inside structs and references inside both.
struct Engine {
    float maxRpm = 6000;
    std::vector<Gear> gears;
    Ref<GameObject> mount;
    static void Reflect(TypeBuilder<Engine>& t) {
        t.Field("maxRpm", &Engine::maxRpm).Field("gears", &Engine::gears).Field("mount", &Engine::mount);
    }
};

class TestAsset : public Asset {};
// An asset that exists but is of another type than Ref<TestAsset> accepts, for the case of the
// wrong kind.
class OtherAsset : public Asset {};

class Target : public Behaviour {
public:
    int hits = 0;
    // Not in Reflect, so it never appears in the written text; it shows that AddInt ran and with
    // which argument.
    int lastInt = 0;
    void Hit() { ++hits; }
    void AddInt(int v) { lastInt = v; }
    static void Reflect(TypeBuilder<Target>& t) {
        t.Field("hits", &Target::hits).Method("Hit", &Target::Hit).Method("AddInt", &Target::AddInt);
    }
};

// Has one field for each kind of value the files can hold. The names given in Reflect are the keys
// used in the JSON of these tests, so renaming one breaks those texts.
class Everything : public Behaviour {
public:
    bool b = false;
    int i = 0;
    float f = 0;
    double d = 0;
    std::string s;
    Vector2 v2{0, 0};
    Vector3 v3{0, 0, 0};
    Vector4 v4{0, 0, 0, 0};
    Quaternion q{1, 0, 0, 0};
    Color c;
    Side side = Side::Left;
    std::vector<int> ints;
    std::vector<Vector3> points;
    Engine engine;
    std::vector<Engine> engines;
    Ref<GameObject> other;
    Ref<Transform> otherTransform;
    Ref<Target> target;
    // The round-trip test points this at the second of two Targets on one object, so a reference
    // has to say which component it means and not just the type.
    Ref<Target> secondTarget;
    Ref<TestAsset> asset;
    Ref<GameObject> prefab;
    std::vector<Ref<GameObject>> list;
    EventBinding onClick;
    static void Reflect(TypeBuilder<Everything>& t) {
        t.Field("b", &Everything::b)
            .Field("i", &Everything::i)
            .Field("f", &Everything::f)
            .Field("d", &Everything::d)
            .Field("s", &Everything::s)
            .Field("v2", &Everything::v2)
            .Field("v3", &Everything::v3)
            .Field("v4", &Everything::v4)
            .Field("q", &Everything::q)
            .Field("c", &Everything::c)
            .Field("side", &Everything::side)
            .Field("ints", &Everything::ints)
            .Field("points", &Everything::points)
            .Field("engine", &Everything::engine)
            .Field("engines", &Everything::engines)
            .Field("other", &Everything::other)
            .Field("otherTransform", &Everything::otherTransform)
            .Field("target", &Everything::target)
            .Field("secondTarget", &Everything::secondTarget)
            .Field("asset", &Everything::asset)
            .Field("prefab", &Everything::prefab)
            .Field("list", &Everything::list)
            .Field("onClick", &Everything::onClick);
    }
};

// Records in Awake what it can see of a peer listed after it in the file.
class Waker : public Behaviour {
public:
    Ref<Everything> peer;
    // Stays -1 if Awake finds no peer. A 0 would mean that the peer existed but its fields had not
    // been filled in yet.
    int seenPeerInt = -1;
    int awakes = 0;
    void Awake() override {
        ++awakes;
        if (peer) seenPeerInt = peer->i;
    }
    static void Reflect(TypeBuilder<Waker>& t) { t.Field("peer", &Waker::peer); }
};

// Runs before each test. The names given here are the ones that component entries, enum values and
// error lines in the tests refer to.
void RegisterTestTypes() {
    RegisterDataTypes();
    TypeRegistry::RegisterEnum<Side>("Side", {{"Left", 0}, {"Right", 1}, {"Odd", 7}});
    TypeRegistry::Register<Gear>("Gear");
    TypeRegistry::Register<Engine>("Engine");
    TypeRegistry::Register<Target>("Target");
    TypeRegistry::Register<Everything>("Everything");
    TypeRegistry::Register<Waker>("Waker");
}

class SceneFiles : public test::TestWorld {
public:
    test::TempDir dir;
    // Assets are held in static state and not in the fixture, so they are cleared on both sides of
    // a test. The scratch folder becomes the root against which paths such as templates/t.json are
    // resolved.
    void SetUp() override {
        RegisterTestTypes();
        Assets::Clear();
        Assets::SetRoot(dir.path);
    }
    void TearDown() override { Assets::Clear(); }

    // Loads a JSON text as an additive scene; null when the text is refused.
    Scene* Load(const std::string& json, const std::string& name = "Test") {
        // The name given to Parse is the one that error lines start with, which the tests on bad
        // data check.
        auto doc = SceneDocument::Parse(json, name + ".scene.json");
        if (!doc) return nullptr;
        return SceneManager::LoadDocument(doc, name).scene;
    }
    // Searches the roots of one scene, where GameObject::Find would look across scenes. That
    // matters when several loaded scenes have a Root. The first match wins, and null means none.
    static GameObject* Root(Scene* s, std::string_view name) {
        for (GameObject* g : s->GetRootGameObjects())
            if (g->Name() == name) return g;
        return nullptr;
    }
};

TEST_F(SceneFiles, EveryFieldKindSurvivesWriteAndRead) {
    auto* asset = static_cast<TestAsset*>(Assets::Add("textures/a.tex", std::make_unique<TestAsset>()));
    test::WriteText(dir / "templates/t.json", R"({"objects":[{"id":1,"name":"Prefab"}]})");
    GameObject* prefab = TemplateLibrary::Load("templates/t.json");
    ASSERT_NE(prefab, nullptr);

    Scene* src = world->CreateScene("Source", false);
    auto* root = new GameObject("Root", src);
    root->SetTag("Player");
    root->SetLayer(5);
    root->transform()->SetLocalPosition({1.5f, -2, 0.1f});
    root->transform()->SetLocalRotation(Quat::Euler(10, 20, 30));
    root->transform()->SetLocalScale({2, 2, 2});
    auto* child = new GameObject("Child", src);
    // With false the child keeps its default local pose; keeping the world pose would give it
    // values that undo the root's transform.
    child->transform()->SetParent(root->transform(), false);
    child->SetActive(false);
    auto* t1 = child->AddComponent<Target>();
    // Two components of the same type on one object; the second gets its own hits value below so
    // the two can be told apart after loading.
    auto* t2 = child->AddComponent<Target>();
    t2->hits = 4;
    auto* e = root->AddComponent<Everything>();
    e->SetEnabled(false);
    e->b = true;
    e->i = -123456;
    e->f = 0.1f;
    // A third has no exact decimal form. The checks compare with EXPECT_EQ, so the text must carry
    // enough digits to give back the same double, and likewise 0.1f.
    e->d = 1.0 / 3.0;
    e->s = "Kota \"Satu\" é";
    e->v2 = {1, 2};
    e->v3 = {3, 4, 5e-8f};
    e->v4 = {6, 7, 8, 9};
    e->q = glm::normalize(Quaternion(0.5f, 0.1f, 0.2f, 0.3f));
    e->c = Color(0.25f, 0.5f, 0.75f, 0.125f);
    e->side = Side::Right;
    e->ints = {1, -2, 3};
    e->points = {{1, 1, 1}, {-1, 0, 1e9f}};
    // JSON has no number for infinity, so the writer and reader have to agree on another form for
    // it.
    e->engine.maxRpm = std::numeric_limits<float>::infinity();
    e->engine.gears = {{3.5f, 1}, {0.8f, 5}};
    e->engine.mount = child;
    // engines[0] keeps its default values. Leaving out defaults must not drop the element itself,
    // or the 2500 would move to the front.
    e->engines.resize(2);
    e->engines[1].maxRpm = 2500;
    e->other = child;
    e->otherTransform = child->transform();
    e->target = t1;
    e->secondTarget = t2;
    e->asset = asset;
    e->prefab = prefab;
    // The null in the middle must keep its place, so that child is still the third entry after
    // loading.
    e->list = {root, nullptr, child};
    // The target is the child object and not one of its components, so Invoke must offer Hit to
    // both of its Targets.
    e->onClick.calls.push_back({RefBase(child), "Hit", ArgKind::None, {}});
    e->onClick.calls.push_back({RefBase(t2), "AddInt", ArgKind::Int, 7});
    // No type in this file registers Named, Scale, Flag or Pick. These calls are there to carry
    // the string, float, bool and object arguments through the file, and the load must not report
    // errors for them.
    e->onClick.calls.push_back({RefBase(root), "Named", ArgKind::String, std::string("x")});
    e->onClick.calls.push_back({RefBase(root), "Scale", ArgKind::Float, 3.0f});
    e->onClick.calls.push_back({RefBase(root), "Flag", ArgKind::Bool, true});
    e->onClick.calls.push_back({RefBase(root), "Pick", ArgKind::Object, RefBase(child)});

    // The same source scene is written in both modes, and both texts must load to the same values.
    for (bool skipDefaults : {true, false}) {
        SCOPED_TRACE(skipDefaults ? "defaults left out" : "every field written");
        std::string text = SceneWriter::Write(*src, {true, skipDefaults});
        Scene* back = Load(text, skipDefaults ? "Back1" : "Back2");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << text;
        GameObject* r = Root(back, "Root");
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->tag(), "Player");
        EXPECT_EQ(r->layer(), 5);
        // Compared exactly and without a tolerance, since a written float should read back as the
        // same float.
        EXPECT_EQ(r->transform()->LocalPosition(), root->transform()->LocalPosition());
        EXPECT_EQ(r->transform()->LocalRotation(), root->transform()->LocalRotation());
        EXPECT_EQ(r->transform()->LocalScale(), Vector3(2, 2, 2));
        ASSERT_EQ(r->transform()->ChildCount(), 1);
        GameObject* ch = r->transform()->GetChild(0)->gameObject();
        EXPECT_EQ(ch->Name(), "Child");
        EXPECT_FALSE(ch->activeSelf());
        auto targets = ch->GetComponents<Target>();
        // Must hold before the indexes below are used. The order counts too: the Target with 4
        // hits has to come second again.
        ASSERT_EQ(targets.size(), 2u);
        EXPECT_EQ(targets[1]->hits, 4);

        auto* x = r->GetComponent<Everything>();
        ASSERT_NE(x, nullptr);
        EXPECT_FALSE(x->enabled());
        EXPECT_EQ(x->b, true);
        EXPECT_EQ(x->i, -123456);
        EXPECT_EQ(x->f, 0.1f);
        EXPECT_EQ(x->d, 1.0 / 3.0);
        EXPECT_EQ(x->s, e->s);
        EXPECT_EQ(x->v2, e->v2);
        EXPECT_EQ(x->v3, e->v3);
        EXPECT_EQ(x->v4, e->v4);
        EXPECT_EQ(x->q, e->q);
        EXPECT_EQ(x->c, e->c);
        EXPECT_EQ(x->side, Side::Right);
        EXPECT_EQ(x->ints, e->ints);
        EXPECT_EQ(x->points, e->points);
        EXPECT_EQ(x->engine.maxRpm, std::numeric_limits<float>::infinity());
        ASSERT_EQ(x->engine.gears.size(), 2u);
        EXPECT_EQ(x->engine.gears[0].ratio, 3.5f);
        EXPECT_EQ(x->engine.gears[1].index, 5);
        EXPECT_EQ(x->engine.mount.get(), ch);
        ASSERT_EQ(x->engines.size(), 2u);
        EXPECT_EQ(x->engines[1].maxRpm, 2500);
        EXPECT_EQ(x->other.get(), ch);
        EXPECT_EQ(x->otherTransform.get(), ch->transform());
        // The references must lead to the loaded scene's own components, not to those of the
        // source scene, which still exists.
        EXPECT_EQ(x->target.get(), targets[0]);
        EXPECT_EQ(x->secondTarget.get(), targets[1]);
        // Assets and templates are shared and not copied, so the pointers must be the very ones
        // from before the write.
        EXPECT_EQ(x->asset.get(), asset);
        EXPECT_EQ(x->prefab.get(), prefab);
        ASSERT_EQ(x->list.size(), 3u);
        EXPECT_EQ(x->list[0].get(), r);
        EXPECT_EQ(x->list[1].get(), nullptr);
        EXPECT_EQ(x->list[2].get(), ch);
        ASSERT_EQ(x->onClick.calls.size(), 6u);
        EXPECT_EQ(x->onClick.calls[0].target.GetObject(), ch);
        EXPECT_EQ(x->onClick.calls[0].argKind, ArgKind::None);
        EXPECT_EQ(x->onClick.calls[1].target.GetObject(), targets[1]);
        EXPECT_EQ(std::get<int>(x->onClick.calls[1].arg), 7);
        EXPECT_EQ(std::get<std::string>(x->onClick.calls[2].arg), "x");
        EXPECT_EQ(x->onClick.calls[3].argKind, ArgKind::Float);
        EXPECT_EQ(std::get<float>(x->onClick.calls[3].arg), 3.0f);
        EXPECT_EQ(std::get<bool>(x->onClick.calls[4].arg), true);
        EXPECT_EQ(ArgToObject(x->onClick.calls[5].arg), ch);

        // The binding works: "Hit" goes to every Target of the child, AddInt to the second.
        x->onClick.Invoke();
        // The call through the child reaches both Targets, taking hits from 0 to 1 and from 4 to
        // 5.
        EXPECT_EQ(targets[0]->hits, 1);
        EXPECT_EQ(targets[1]->hits, 5);
        EXPECT_EQ(targets[1]->lastInt, 7);

        // Writing what was read gives the same text: nothing was lost or reinterpreted.
        targets[0]->hits = 0, targets[1]->hits = 4, targets[1]->lastInt = 0;
        // Depends on the reset above: hits is a written field, so the changes made by Invoke would
        // otherwise appear in the text.
        EXPECT_EQ(SceneWriter::Write(*back, {true, skipDefaults}), text);
    }
}

TEST_F(SceneFiles, QuaternionsAsEulerDegreesAndEnumsByNumber) {
    // Also covers two looser spellings: a colour with three numbers, which gets alpha 1, and 4.0
    // for an int, which is accepted because it is whole.
    Scene* s = Load(R"({"objects":[{"id":1,"name":"A","transform":{"rotation":{"euler":[0,90,0]}},
        "components":[{"type":"Everything","fields":{"q":{"euler":[30,0,0]},"side":7,"c":[1,0,0],"i":4.0}}]}]})");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    GameObject* a = Root(s, "A");
    // Measures the angle between the two rotations instead of comparing components, so small
    // rounding from the Euler conversion is allowed.
    EXPECT_NEAR(Quat::Angle(a->transform()->LocalRotation(), Quat::Euler(0, 90, 0)), 0, 1e-3);
    auto* e = a->GetComponent<Everything>();
    EXPECT_NEAR(Quat::Angle(e->q, Quat::Euler(30, 0, 0)), 0, 1e-3);
    EXPECT_EQ(e->side, Side::Odd);
    EXPECT_EQ(e->c, Color(1, 0, 0, 1));
    EXPECT_EQ(e->i, 4);
}

TEST_F(SceneFiles, FieldsOfLaterObjectsAreSetBeforeAnyAwake) {
    // W is listed before the object it refers to. If each object were woken as soon as it was
    // built, W's Awake would find no peer or an i of 0.
    Scene* s = Load(R"({"objects":[
        {"id":1,"name":"W","components":[{"type":"Waker","fields":{"peer":{"ref":2}}}]},
        {"id":2,"name":"P","components":[{"type":"Everything","fields":{"i":42}}]}]})");
    ASSERT_NE(s, nullptr);
    auto* w = Root(s, "W")->GetComponent<Waker>();
    EXPECT_EQ(w->awakes, 1);
    EXPECT_EQ(w->seenPeerInt, 42);
    EXPECT_EQ(GameObject::Find("P"), Root(s, "P"));
}

TEST_F(SceneFiles, TemplatesLoadOnceStayAsleepAndCopyWithTheirOwnReferences) {
    // The references cover a child object, a component on the child, the root's own transform and
    // one nested in a struct. The Waker's peer names no component, so the field's type decides
    // which one is meant.
    test::WriteText(dir / "templates/bus.json", R"({"objects":[
        {"id":1,"name":"Bus","components":[{"type":"Everything","fields":{
            "other":{"ref":2},"target":{"ref":2,"component":"Target"},"otherTransform":{"ref":1,"component":"Transform"},
            "engine":{"mount":{"ref":2}}}},
          {"type":"Waker","fields":{"peer":{"ref":1}}}]},
        {"id":2,"name":"Door","parent":1,"components":[{"type":"Target"}]}]})");
    Scene* s = Load(R"({"objects":[{"id":1,"name":"Spawner","components":[
        {"type":"Everything","fields":{"prefab":{"template":"templates/bus.json"},
                                         "list":[{"template":"templates/bus.json"}]}}]}]})");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    auto* spawner = Root(s, "Spawner")->GetComponent<Everything>();
    GameObject* tmpl = spawner->prefab.get();
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(spawner->list[0].get(), tmpl);  // loaded once, shared
    // Loading by path again after the scene did so returns the same object, not a second copy.
    EXPECT_EQ(TemplateLibrary::Load("templates/bus.json"), tmpl);
    EXPECT_EQ(tmpl->scene(), world->templateScene());
    EXPECT_FALSE(tmpl->activeInHierarchy());
    // No Awake may run on the template itself; each copy made below runs its own exactly once.
    EXPECT_EQ(tmpl->GetComponent<Waker>()->awakes, 0);
    EXPECT_EQ(GameObject::Find("Bus"), nullptr);  // templates are invisible to lookups

    GameObject* a = world->Instantiate(tmpl, Vector3(10, 0, 0), Quat::identity);
    // A second copy from the same template shows whether a reference leads to the other copy or
    // back into the template.
    GameObject* b = world->Instantiate(tmpl, Vector3(20, 0, 0), Quat::identity);
    for (GameObject* copy : {a, b}) {
        auto* e = copy->GetComponent<Everything>();
        GameObject* door = copy->transform()->Find("Door")->gameObject();
        EXPECT_EQ(e->other.get(), door);
        EXPECT_EQ(e->target.get(), door->GetComponent<Target>());
        EXPECT_EQ(e->otherTransform.get(), copy->transform());
        EXPECT_EQ(e->engine.mount.get(), door);
        EXPECT_EQ(copy->GetComponent<Waker>()->awakes, 1);
        EXPECT_EQ(copy->GetComponent<Waker>()->peer.get(), e);
    }
    // The checks in the loop look at one copy at a time; this one confirms that the two doors are
    // different objects.
    EXPECT_NE(a->GetComponent<Everything>()->other.get(), b->GetComponent<Everything>()->other.get());
}

TEST_F(SceneFiles, TemplateWithSeveralRootsKeepsTheFirstAndSaysSo) {
    test::WriteText(dir / "templates/two.json",
                    R"({"objects":[{"id":1,"name":"First"},{"id":2,"name":"Second"}]})");
    GameObject* t = TemplateLibrary::Load("templates/two.json");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name(), "First");
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "templates/two.json: a template has one root object; it has 2"));
    // Second must be gone, not left behind as a stray root in the template scene.
    EXPECT_EQ(world->templateScene()->rootCount(), 1);
}

// expected is searched for as a substring, so it may leave out the start of the line. objects must
// end with its closing bracket, because the test inserts Good just before the last one in the
// text.
struct BadCase {
    const char* label;
    const char* objects;   // the "objects" list
    const char* expected;  // fragment of the one error line
};

// Each case has one fault in object "Bad"; object "Good" and the rest of "Bad" still load.
const BadCase kBadCases[] = {
    {"unknown component type",
     R"([{"id":1,"name":"Bad","components":[{"type":"Nope"},{"type":"Everything","fields":{"i":1}}]}])",
     "object 'Bad' (id 1): unknown component type 'Nope'"},
    {"unknown field",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"nope":3,"i":1}}]}])",
     "object 'Bad' (id 1): Everything: unknown field 'nope'"},
    {"wrong value type",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"f":"fast","i":1}}]}])",
     "object 'Bad' (id 1): Everything.f: expected a number, got string"},
    {"int out of range",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"i":1,"ints":[1,4294967296]}}]}])",
     "Everything.ints[1]: expected a 32-bit integer"},
    {"unknown enum name",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"side":"Up","i":1}}]}])",
     "Everything.side: expected a name of enum Side"},
    {"dangling reference",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"other":{"ref":99},"i":1}}]}])",
     "Everything.other: dangling reference: no object with id 99"},
    {"reference of the wrong type",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"target":{"ref":1,"component":"Transform"},"i":1}}]}])",
     "Everything.target: 'Bad' (Transform) does not fit Ref<Target>"},
    {"missing asset",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"asset":{"asset":"textures/none.tex"},"i":1}}]}])",
     "Everything.asset: missing asset 'textures/none.tex'"},
    {"asset of the wrong kind",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"asset":{"asset":"other.tex"},"i":1}}]}])",
     "does not fit Ref<"},
    {"missing template",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"prefab":{"template":"templates/none.json"},"i":1}}]}])",
     "Everything.prefab: missing template 'templates/none.json'"},
    {"event method unknown",
     R"([{"id":1,"name":"Bad","components":[{"type":"Target"},{"type":"Everything","fields":{"i":1,
         "onClick":[{"target":{"ref":1,"component":"Target"},"method":"Hti"}]}}]}])",
     "Everything.onClick[0]: Target has no method 'Hti'"},
    {"parent not listed before",
     R"([{"id":1,"name":"Bad","parent":7,"components":[{"type":"Everything","fields":{"i":1}}]}])",
     "object 'Bad' (id 1): parent 7 is not an object listed before it"},
    {"duplicate id",
     R"([{"id":1,"name":"Bad","components":[{"type":"Everything","fields":{"i":1}}]},{"id":1,"name":"Bad"}])",
     "object 'Bad' (id 1): id 1 is used twice"},
};

TEST_F(SceneFiles, BadDataIsReportedByFileAndObjectAndTheRestLoads) {
    // Registered under the path that the case with the wrong kind of asset names, so that case
    // fails on the type and not on a missing asset.
    Assets::Add("other.tex", std::make_unique<OtherAsset>());
    for (const BadCase& c : kBadCases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        std::string json = std::string(R"({"objects":)") + c.objects + "}";
        // Good comes after Bad, with ids that do not collide.
        json.insert(json.rfind(']'),
                    R"(,{"id":500,"name":"Good","components":[{"type":"Everything","fields":{"i":2}}]})");
        Scene* s = Load(json, "Broken");
        ASSERT_NE(s, nullptr);
        // Exactly one line for one fault; a follow-up error from the same cause would fail here.
        // It also guards the access to the first log line below.
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        const std::string& line = log.Lines()[0].text;
        // Searching backwards from position 0 can match at the start only, so this checks that the
        // line begins with the file and object name.
        EXPECT_EQ(line.rfind("Broken.scene.json: object 'Bad' (id 1)", 0), 0u) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        GameObject* bad = Root(s, "Bad");
        ASSERT_NE(bad, nullptr);
        ASSERT_NE(bad->GetComponent<Everything>(), nullptr);
        // Each case sets i to 1 next to its fault, so this shows that the valid part of Bad was
        // still applied. With the duplicate id, Root finds the first Bad, which has the component.
        EXPECT_EQ(bad->GetComponent<Everything>()->i, 1);
        ASSERT_NE(Root(s, "Good"), nullptr);
        EXPECT_EQ(Root(s, "Good")->GetComponent<Everything>()->i, 2);
        // Each case loads under the same scene name, so the scene is unloaded before the next one
        // starts.
        world->UnloadScene(s);
        Frame();
    }
}

// A missing asset or template named by many objects is one line per load of the file, each
// load again, and the objects still load.
TEST_F(SceneFiles, EachMissingAssetIsReportedOncePerLoad) {
    std::string json = R"({"objects":[)";
    // Builds 40 objects that name the same missing asset and the same missing template, 80 bad
    // references in all. Doubled braces in the format string come out as single ones.
    for (int i = 1; i <= 40; ++i)
        json +=
            fmt::format(R"({}{{"id":{},"name":"Tree {}","components":[{{"type":"Everything","fields":{{"i":{},
            "asset":{{"asset":"models/gone.tex"}},"prefab":{{"template":"templates/gone.json"}}}}}}]}})",
                        i > 1 ? "," : "", i, i, i);
    json += "]}";
    // The second round must report both again, so whatever remembers reported paths may last for
    // one load and no longer.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        log.Clear();
        Scene* s = Load(json, "Forest");
        ASSERT_NE(s, nullptr);
        // Two lines for 80 bad references: one for the asset and one for the template.
        EXPECT_EQ(log.Count(LogLevel::Error), 2);
        EXPECT_EQ(log.Count("models/gone.tex"), 1);
        EXPECT_EQ(log.Count("templates/gone.json"), 1);
        EXPECT_EQ(s->rootCount(), 40);
        ASSERT_NE(Root(s, "Tree 40"), nullptr);
        // The last object still gets its own i, so the missing files did not cut the load short.
        EXPECT_EQ(Root(s, "Tree 40")->GetComponent<Everything>()->i, 40);
        world->UnloadScene(s);
        Frame();
    }
}

TEST_F(SceneFiles, MalformedFilesLoadNothing) {
    // In the syntax error case the second line starts with a space, which puts the extra comma,
    // the first wrong character, at column 24.
    struct Case {
        const char* label;
        const char* text;
        const char* expected;
    } cases[] = {
        {"syntax error", "{\"objects\": [\n {\"id\": 1, \"name\": \"A\",, }]}", "line 2, column 24"},
        {"truncated", R"({"objects": [{"id": 1, "name": "A"})", "malformed JSON"},
        {"not an object", R"([{"id": 1}])", "a scene file must be a JSON object"},
        {"no object list", R"({"things": []})", "has no \"objects\" list"},
        {"newer version", R"({"version": 9, "objects": []})", "unsupported scene file version 9"},
    };
    test::WriteText(dir / "scenes/Keep.scene.json", R"({"objects":[{"id":1,"name":"Keeper"}]})");
    // Loads a good scene first, so the cases below can show that a refused file does not disturb
    // what is already there.
    ASSERT_TRUE(SceneManager::LoadScene("Keep").isLoaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        log.Clear();
        test::WriteText(dir / "scenes/Bad.scene.json", c.text);
        // Counted before each load: a refused file must leave neither half-built objects nor an
        // empty scene behind.
        size_t before = world->ObjectCount();
        size_t scenes = world->Scenes().size();
        SceneHandle h = SceneManager::LoadScene("Bad");
        EXPECT_FALSE(h.IsValid());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Bad.scene.json: "));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected)) << log.Lines()[0].text;
        EXPECT_EQ(world->ObjectCount(), before);
        EXPECT_EQ(world->Scenes().size(), scenes);
        EXPECT_NE(GameObject::Find("Keeper"), nullptr);  // the scene loaded before stays
    }
}

TEST_F(SceneFiles, WriterDropsReferencesOutsideTheWrittenObjectsWithAWarning) {
    Scene* a = world->CreateScene("A", false);
    auto* inside = new GameObject("Inside", a);
    auto* outside = new GameObject("Outside", a);
    inside->AddComponent<Everything>()->other = outside;
    // Takes a list of objects in place of a scene. Outside is in the same scene but not in the
    // list, so the reference to it cannot be written.
    std::string text = SceneWriter::Write(std::vector<const GameObject*>{inside});
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "'Inside' Everything: the reference to 'Outside' points outside"));
    Scene* back = Load(text, "Back");
    ASSERT_NE(back, nullptr);
    // The dropped reference reads back as null, and Inside with its component still loads.
    EXPECT_EQ(Root(back, "Inside")->GetComponent<Everything>()->other.get(), nullptr);
}

}  // namespace
}  // namespace ew
