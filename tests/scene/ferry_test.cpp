// The ferry: the ramp zone shows the ramp button, the ramp opens, the closing zone raises it,
// the deck zone shows the departure button, and the ferry carries the vehicle along its path
// and sets it free, physics-driven, at the last waypoint.
#include "game_scene_fixture.h"
#include "platform/anim/animator.h"
#include "scene/kapal_manager.h"
#include "scene/kapal_walk.h"
#include "scene/waypoint_mover.h"

namespace ew {
namespace {

constexpr const char* kRamp = R"({ "defaultState": "Tutup", "states": [
    { "name": "Tutup", "clip": { "length": 1, "curves": [ { "path": "", "property": "rotation", "keys": [[0, 0, 0, 0]] } ] } },
    { "name": "Buka", "clip": { "length": 1, "curves": [ { "path": "", "property": "rotation", "keys": [[0, 0, 0, 0], [1, -80, 0, 0]] } ] } } ] })";

class Ferry : public test::GameScene {
public:
    std::unique_ptr<AnimatorController> rampController = AnimatorController::Parse(kRamp, "ramp");
    GameObject *ferry = nullptr, *rampZone = nullptr, *ramp = nullptr, *deckZone = nullptr,
               *closing = nullptr;
    WaypointMover* mover = nullptr;
    KapalManager* watcher = nullptr;

    GameObject* Zone(const char* name, const char* tag, Vector3 local, Vector3 size) {
        auto* z = new GameObject(name, world->FindScene("Play"));
        z->SetTag(tag);
        z->transform()->SetParent(ferry->transform(), false);
        z->transform()->SetLocalPosition(local);
        auto* box = z->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = size;
        return z;
    }

    void SetUp() override {
        WriteChunk(1);
        Build({100, 200, 300, 400, 500, 600, 700, 800});
        Scene* play = world->FindScene("Play");
        auto hidden = [&](const char* name) {
            auto* g = new GameObject(name, play);
            g->SetActive(false);
            return g;
        };
        gm->ButtonKapal = hidden("ButtonKapal");
        gm->ButtonPintuKapal = hidden("ButtonPintuKapal");
        gm->Vehicle[0]->AddComponent<KapalManager>();
        // The vehicle starts at (100, 1, 0), in the ramp zone; the ferry lies ahead along +z.
        ferry = new GameObject("Kapal", play);
        ferry->transform()->SetPosition({100, 0, 30});
        rampZone = Zone("PintuKapal", "PintuKapal", {0, 1, -30}, {6, 4, 6});
        ramp = new GameObject("Ramp", play);
        ramp->transform()->SetParent(ferry->transform(), false);
        ramp->transform()->SetLocalPosition({0, 1, -24});
        ramp->AddComponent<Animator>()->controller = rampController.get();
        deckZone = Zone("Deck", "Kapal", {0, 1, 10}, {6, 4, 10});
        closing = Zone("Hambatan", "Hambatan", {0, 1, -12}, {6, 4, 2});
        ferry->AddComponent<KapalWalk>();
        // The path: out along +z, then across along +x to the far quay, where the vehicle is set free.
        auto* path = new GameObject("Ferry Path", play);
        auto* holder = path->AddComponent<WaypointsHolder>();
        Waypoint* w1 = holder->CreateWaypoint({100, 0, 80}, "W1");
        (void)w1;
        Waypoint* w2 = holder->CreateWaypoint({160, 0, 80}, "W2");
        w2->callFunction = "Hilang";
        mover = ferry->AddComponent<WaypointMover>();
        mover->waypointsHolder = holder;
        mover->followingType = FollowingType::Simple;
        mover->movementSpeed = 10;
        mover->SetEnabled(false);
        Go();
        Frames(5);
        watcher = Player()->GetComponent<KapalManager>();
    }
    void Put(Vector3 p) {
        Player()->GetComponent<Rigidbody>()->Teleport(p, Quat::identity, false);
        Frames(4);
    }
    std::string RampState() {
        auto info = ramp->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0);
        return info.name ? *info.name : "";
    }
};

TEST_F(Ferry, TheRampZoneShowsTheRampButtonUntilTheRampIsOpened) {
    ASSERT_TRUE(watcher->KapalBuka);
    EXPECT_EQ(watcher->Tanda.get(), rampZone);
    EXPECT_EQ(watcher->Parent.get(), ferry);
    EXPECT_EQ(watcher->Barang.get(), ramp) << "the ramp is the ferry's child 1";
    EXPECT_TRUE(gm->ButtonPintuKapal->activeSelf());
    EXPECT_EQ(gm->animPintu.get(), ramp->GetComponent<Animator>());
    gm->TombolPintuKapal();
    EXPECT_NEAR(rampZone->transform()->Position().y, -9, 1e-4f);
    Frames(4);
    EXPECT_EQ(RampState(), "Buka");
    EXPECT_FALSE(watcher->KapalBuka) << "the sunk zone no longer touches the vehicle";
    EXPECT_FALSE(gm->ButtonPintuKapal->activeSelf());
}

TEST_F(Ferry, TheClosingZoneRaisesTheRampUnlessTheVehicleIsOnTheDeckZone) {
    gm->TombolPintuKapal();
    Frames(2);
    ASSERT_EQ(RampState(), "Buka");
    Put({100, 1, 18});  // touching "Hambatan" only
    EXPECT_TRUE(watcher->KapalTutup);
    EXPECT_EQ(RampState(), "Tutup");
    ramp->GetComponent<Animator>()->Play("Buka");
    Put({100, 1, 40});  // on the deck zone: the departure button, the ramp is left alone
    EXPECT_TRUE(watcher->KapalMaju);
    EXPECT_FALSE(watcher->KapalTutup);
    EXPECT_TRUE(gm->ButtonKapal->activeSelf());
    EXPECT_EQ(gm->waypointMover.get(), mover);
    EXPECT_EQ(RampState(), "Buka");
}

TEST_F(Ferry, TheFerryCarriesTheVehicleAndSetsItFreeAtTheLastWaypoint) {
    // A second closing zone the parked vehicle's tail touches on the deck.
    Zone("Hambatan Aft", "Hambatan", {0, 1, 3}, {6, 4, 2});
    gm->TombolPintuKapal();
    Put({100, 1, 39});
    ASSERT_TRUE(gm->ButtonKapal->activeSelf());
    gm->TombolKapalMaju();
    Frame(0.005);  // a frame before the next physics step: the zone's exit has not come yet
    Frames(3);
    EXPECT_TRUE(watcher->KapalTutup);
    EXPECT_FALSE(gm->ButtonKapal->activeSelf()) << "the departure button is used up";
    auto* body = Player()->GetComponent<Rigidbody>();
    EXPECT_NEAR(deckZone->transform()->Position().y, -9, 1e-4f);
    EXPECT_TRUE(mover->enabled());
    EXPECT_EQ(Player()->transform()->Parent(), ferry->transform());
    EXPECT_TRUE(body->isKinematic);
    const Vector3 onDeck = Player()->transform()->LocalPosition();
    // Half-way: the vehicle has moved with the ferry and kept its place on the deck.
    Seconds(3);
    EXPECT_GT(ferry->transform()->Position().z, 55);
    EXPECT_LT(Vec3::Distance(Player()->transform()->LocalPosition(), onDeck), 0.01f);
    EXPECT_NEAR(Player()->transform()->Position().z, ferry->transform()->Position().z + 9, 0.01f);
    EXPECT_EQ(Player()->transform()->Parent(), ferry->transform());
    // The far end: released, back in the game scene, physics-driven and standing still.
    ASSERT_TRUE(RunUntil([&] { return mover->currentWaypoint < 0; }, 1000));
    Frame();
    EXPECT_EQ(Player()->transform()->Parent(), nullptr);
    EXPECT_EQ(Player()->scene(), controller->scene());
    EXPECT_FALSE(body->isKinematic);
    EXPECT_LT(Vec3::Magnitude(body->velocity()), 0.01f);
    const Vector3 released = Player()->transform()->Position();
    EXPECT_NEAR(released.x, 160, 1.1f);
    EXPECT_NEAR(released.z, 89, 1.1f);
    // Drivable: the physics moves it again, and the ferry no longer does.
    body->SetVelocity({0, 0, 5});
    Seconds(1);
    EXPECT_GT(Player()->transform()->Position().z, released.z + 4);
    EXPECT_EQ(Player()->transform()->Parent(), nullptr);
}

TEST_F(Ferry, HilangLeavesAVehicleThatIsNotOnBoardAlone) {
    auto* body = Player()->GetComponent<Rigidbody>();
    body->isKinematic = true;  // kinematic for another reason
    ferry->GetComponent<KapalWalk>()->Hilang();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(Player()->transform()->Parent(), nullptr);
}

}  // namespace
}  // namespace ew
