// The built ferry and rail chunks and the fuel HUD carry what the ferry, crossing and fuel
// code relies on: the zone order of each ferry, ramp and barrier states, paths that end in
// "Hilang" on the far road's line, a train that meets the closing zone first, a wired tank.
#include <gtest/gtest.h>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/data/scene_manager.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scene/fuel_limit.h"
#include "scene/fuel_system.h"
#include "scene/game_manager.h"
#include "scene/ka_manager.h"
#include "scene/kapal_walk.h"
#include "scene/waypoint_mover.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "vehicle/blinker.h"

namespace ew {
namespace {

// Loads built scenes into a headless world and checks the layout that index, tag and name lookups
// depend on. Two tests read child order, animator states and waypoint positions in the terrain
// scenes, and use the positions to work out which zone a ferry or train meets first. The last test
// follows references from the GameManager to the fuel tank, its panels and the context buttons,
// and sends one message to see it take effect. Each test loads its own scene and reads it after
// one frame.
const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

class Built : public test::TestWorld {
public:
    Built() { test::InstallHeadlessGame(*world, kRoot); }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed load
    // is recorded here, and callers stop on the null check of the returned scene. The frame runs
    // before the return, so callers see objects that have already had an update.
    Scene* Load(const std::string& name) {
        SceneHandle h = SceneManager::LoadScene(name, LoadSceneMode::Additive);
        EXPECT_TRUE(h.isLoaded) << name;
        Frame();
        return h.scene;
    }
    // Demands exactly one layer, so a state found in layer 0 is not mixed with others. Find gives
    // an index, with a negative value for a missing state. A null animator or controller gives
    // false.
    static bool HasState(Animator* a, const char* state) {
        return a && a->controller && a->controller->layers.size() == 1 &&
               a->controller->layers[0].Find(state) >= 0;
    }
};

TEST_F(Built, EachFerryHasItsZonesInOrderAndAPathToTheFarRoad) {
    ASSERT_NE(Load("Terrain 5"), nullptr);
    struct Case {
        const char* name;
        // Multiplying x differences by this lets one inequality serve both ferries. Going from x
        // 80 to 100 with +1 gives 20, and going from 100 to 80 with -1 also gives 20.
        float dir;  // the way it sails along x
    } cases[] = {{"Kapal", +1}, {"Kapal Timur", -1}};
    for (const Case& c : cases) {
        GameObject* ferry = GameObject::Find(c.name);
        if (!ferry) {  // only the ferry on the player's side wakes; look it up inactive
            for (GameObject* r : world->FindScene("Terrain 5")->GetRootGameObjects())
                if (r->Name() == c.name) ferry = r;
        }
        ASSERT_NE(ferry, nullptr) << c.name;
        Transform* t = ferry->transform();
        // The position in this list is the child index, so reordering the ferry's children breaks
        // the test even if the tags stay. Index 1, the untagged one, is the ramp examined below.
        const char* tags[] = {"PintuKapal", "Untagged", "Kapal", "Hambatan"};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(t->GetChild(i)->gameObject()->tag(), tags[i]) << c.name << " child " << i;
        Animator* ramp = t->GetChild(1)->gameObject()->GetComponent<Animator>();
        EXPECT_TRUE(HasState(ramp, "Buka") && HasState(ramp, "Tutup")) << c.name;
        EXPECT_NE(t->GetChild(1)->gameObject()->GetComponent<BoxCollider>(), nullptr)
            << "the ramp is driven on";
        EXPECT_NE(ferry->GetComponent<KapalWalk>(), nullptr);
        auto* mover = ferry->GetComponent<WaypointMover>();
        ASSERT_NE(mover, nullptr);
        EXPECT_FALSE(mover->enabled()) << "it sails only when sent off";
        ASSERT_TRUE(mover->waypointsHolder);
        WaypointsHolder* path = mover->waypointsHolder.get();
        // The approach is measured from the last two waypoints, so a shorter path would make the
        // Count() - 2 index negative.
        ASSERT_GE(path->Count(), 2);
        Waypoint* last = path->At(path->Count() - 1);
        EXPECT_EQ(last->callFunction, "Hilang");
        Waypoint* before = path->At(path->Count() - 2);
        // It comes in straight along x, on the far quay's line, the zones ahead of the vehicle.
        Vector3 a = before->transform()->Position(), b = last->transform()->Position();
        EXPECT_NEAR(a.z, b.z, 0.01f);
        EXPECT_GT((b.x - a.x) * c.dir, 10);
        // The whole path must stay at the ferry's own height, within 0.01, so that following it
        // neither lifts nor sinks the deck.
        for (int i = 0; i < path->Count(); ++i)
            EXPECT_NEAR(path->At(i)->transform()->Position().y, t->Position().y, 0.01f);
        // The ramp zone lies on the quay side, behind the ramp.
        EXPECT_LT((t->GetChild(0)->Position().x - t->GetChild(1)->Position().x) * c.dir, 0) << c.name;
    }
}

TEST_F(Built, TheCrossingHasBarriersBellAndSensorAndTheTrainMeetsTheClosingZoneFirst) {
    ASSERT_NE(Load("Terrain 3"), nullptr);
    GameObject* rc = GameObject::Find("Rail Crossing");
    ASSERT_NE(rc, nullptr);
    Transform* t = rc->transform();
    // Children 0 to 3 are read by index below: the closing zone, two barriers and the sensor. The
    // opening zone is found by its tag instead, so its index is free.
    ASSERT_GE(t->ChildCount(), 4);
    EXPECT_EQ(t->GetChild(0)->gameObject()->tag(), "KAclose");
    for (int i : {1, 2}) {
        GameObject* b = t->GetChild(i)->gameObject();
        Animator* a = b->GetComponent<Animator>();
        EXPECT_TRUE(HasState(a, "KAclose") && HasState(a, "KAopen")) << b->Name();
        Transform* arm = b->transform()->Find("CrossingBarrier/Palang");
        ASSERT_NE(arm, nullptr) << "the animated arm";
        EXPECT_NE(arm->gameObject()->GetComponent<MeshRenderer>(), nullptr)
            << "the model's arm merged into it";
    }
    EXPECT_NE(t->GetChild(1)->gameObject()->GetComponent<AudioSource>(), nullptr) << "the bell";
    GameObject* sensor = t->GetChild(3)->gameObject();
    EXPECT_EQ(sensor->Name(), "Sensor");
    // The sensor must be inactive in the scene as loaded, before any train has reached a zone.
    EXPECT_FALSE(sensor->activeSelf());
    GameObject* open = nullptr;
    for (Transform* c : t->Children())
        if (c->gameObject()->CompareTag("KAopen")) open = c->gameObject();
    ASSERT_NE(open, nullptr);

    GameObject* train = GameObject::Find("Train");
    ASSERT_NE(train, nullptr);
    ASSERT_NE(train->GetComponent<KAManager>(), nullptr);
    auto* body = train->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic);
    auto* volume = train->GetComponent<BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger);
    auto* mover = train->GetComponent<WaypointMover>();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->loopingType, LoopingType::PingPong);
    Vector3 start = train->transform()->Position(),
            target = mover->waypointsHolder->At(0)->transform()->Position();
    Vector3 close = t->GetChild(0)->Position(), openAt = open->transform()->Position();
    // Heading for its first waypoint it passes the closing zone, then the road, then the opening zone.
    EXPECT_LT(Vec3::Distance(start, close), Vec3::Distance(start, openAt));
    // Together the two comparisons give the order of the zones. On a line with the start at 0,
    // closing zone at 100, opening zone at 140 and target at 300, the start is 100 from closing
    // against 140 from opening, and the target 160 from opening against 200 from closing. Swapping
    // the zones fails both.
    EXPECT_LT(Vec3::Distance(target, openAt), Vec3::Distance(target, close));
}

TEST_F(Built, TheTankAndItsPanelsAreWiredAndTheContextButtonsPressTheirHandlers) {
    ASSERT_NE(Load("Play"), nullptr);
    GameObject* gc = GameObject::FindWithTag("GameController");
    ASSERT_NE(gc, nullptr);
    auto* gm = gc->GetComponent<GameManager>();
    ASSERT_TRUE(gm->fuelSystem);
    FuelSystem* f = gm->fuelSystem.get();
    EXPECT_FLOAT_EQ(f->kapasitas, 150);
    EXPECT_TRUE(f->audioSource && f->audioSource->clip);
    EXPECT_TRUE(f->PanelKontrol && f->PanelFuelEmpty && f->PanelFuelLimit && f->PanelFuelUnlimited);
    EXPECT_TRUE(f->fuelTxt && f->fuelSisa && f->fuelIcon && f->fuelText && f->fuelUnlimitedIcon &&
                f->ButtonFuelUnlimited);
    EXPECT_NE(f->fuelTxt->GetComponent<Blinker>(), nullptr);
    auto* limit = f->PanelFuelLimit->GetComponent<FuelLimit>();
    ASSERT_NE(limit, nullptr);
    // Checks the link back: the panel must refer to the same GameManager that led here, not merely
    // to some instance.
    EXPECT_EQ(limit->gameManager.get(), gm);
    EXPECT_FALSE(f->transform()->IsChildOf(f->PanelKontrol->transform()))
        << "the empty tank hides the controls, not the tank";
    // The rewards grant unlimited fuel by name on the controller.
    SendMessage(gc, "freeUnlimitedFuel");
    // The message goes to the controller object while the flag is read on the tank, so this covers
    // the way from one to the other.
    EXPECT_TRUE(f->unlimited);
    struct Case {
        // Points at the GameManager's own reference field, hence the double step below: *c.button
        // is the reference, which may be empty, and the arrow after it reaches the button object.
        Ref<GameObject>* button;
        const char* method;
    } cases[] = {{&gm->ButtonFuel, "TombolIsiBBM"},
                 {&gm->ButtonPintuKapal, "TombolPintuKapal"},
                 {&gm->ButtonKapal, "TombolKapalMaju"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(*c.button) << c.method;
        auto* b = (*c.button)->GetComponent<Button>();
        ASSERT_NE(b, nullptr);
        // Exactly one call, so a press cannot run a second handler as well, and reading calls[0]
        // next is valid.
        ASSERT_EQ(b->onClick.calls.size(), 1u);
        EXPECT_EQ(b->onClick.calls[0].method, c.method);
        EXPECT_FALSE((*c.button)->activeSelf());
    }
}

}  // namespace
}  // namespace ew
