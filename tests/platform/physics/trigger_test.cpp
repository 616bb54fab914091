// Trigger and collision messages: timing, receivers, and every way an overlap can end.
#include "physics_fixture.h"

namespace ew::test {
namespace {

using V = std::vector<std::string>;

class Triggers : public PhysicsTest {
public:
    Rigidbody* bus = nullptr;
    BoxCollider* volume = nullptr;
    BoxCollider* stop = nullptr;
    MessageLog* onBus = nullptr;
    MessageLog* onVolume = nullptr;
    MessageLog* onStop = nullptr;

    void SetUp() override {
        PhysicsTest::SetUp();
        Ground();
        bus = Body("Bus", {0, 1.5f, 0}, {2.5f, 3, 10}, 12000);
        // The vehicle's own volume: a trigger on a child, so messages reach the child and the body.
        volume = Box("Volume", {0, 1.5f, 0}, {2.6f, 2.8f, 10.2f}, bus->gameObject());
        volume->isTrigger = true;
        volume->gameObject()->SetLayer(5);
        stop = Zone("Stop", {4, 1, 0}, {4, 2, 4});
        onBus = bus->gameObject()->AddComponent<MessageLog>();
        onVolume = volume->gameObject()->AddComponent<MessageLog>();
        onStop = stop->gameObject()->AddComponent<MessageLog>();
        // Only the volume may meet zones, as the game's layers arrange it.
        physics->IgnoreLayerCollision(0, 0, true);
        physics->IgnoreLayerCollision(0, 5, false);
        physics->IgnoreLayerCollision(0, 0, false);
        stop->gameObject()->SetLayer(6);
        for (int l = 0; l < 32; ++l) physics->IgnoreLayerCollision(6, l, l != 5);
        // Let the bus land; its contact with the ground is not what these tests look at.
        Steps(2);
        for (MessageLog* m : {onBus, onVolume, onStop}) m->Take();
    }
    void Touch() { stop->transform()->SetPosition({1, 1, 0}); }
};

TEST_F(Triggers, EnterOnceThenStayEveryStepThenExitWhenMovedTenDown) {
    Steps(2);
    EXPECT_EQ(onBus->Take(), V{});
    Touch();
    FixedStep();
    EXPECT_EQ(onBus->Take(), (V{"TriggerEnter:Stop"}));
    EXPECT_EQ(onVolume->Take(), (V{"TriggerEnter:Stop"}));
    EXPECT_EQ(onStop->Take(), (V{"TriggerEnter:Volume"}));
    Steps(3);
    EXPECT_EQ(onBus->Take(), (V{"TriggerStay:Stop", "TriggerStay:Stop", "TriggerStay:Stop"}));
    EXPECT_EQ(onStop->Take(), (V{"TriggerStay:Volume", "TriggerStay:Volume", "TriggerStay:Volume"}));

    // A zone that has served moves 10 units down along its own up axis.
    stop->transform()->Translate(Vec3::down * 10.0f, Space::Self);
    FixedStep();
    EXPECT_EQ(onBus->Take(), (V{"TriggerExit:Stop"}));
    EXPECT_EQ(onStop->Take(), (V{"TriggerExit:Volume"}));
    Steps(3);
    EXPECT_TRUE(onBus->Take().empty());
}

TEST_F(Triggers, StayGoesOnWhileTheBodySleeps) {
    Touch();
    Steps(250);  // 5 s: a resting body falls asleep after 2
    EXPECT_TRUE(bus->IsSleeping());
    auto seen = onBus->Take();
    ASSERT_EQ(seen.size(), 250u);
    EXPECT_EQ(seen.front(), "TriggerEnter:Stop");
    EXPECT_EQ(seen.back(), "TriggerStay:Stop");
}

TEST_F(Triggers, OverlapEndsByDeactivationDestructionOrDisabling) {
    struct Case {
        const char* name;
        std::function<void(Triggers&)> end;
        V busSees;
    };
    std::vector<Case> cases = {
        {"zone object deactivated", [](Triggers& t) { t.stop->gameObject()->SetActive(false); },
         V{"TriggerExit:Stop"}},
        {"zone collider disabled", [](Triggers& t) { t.stop->SetEnabled(false); }, V{"TriggerExit:Stop"}},
        {"zone destroyed", [](Triggers& t) { Object::Destroy(t.stop->gameObject()); }, V{"TriggerExit:Stop"}},
        {"zone moved to a layer the volume ignores",
         [](Triggers& t) {
             for (int l = 0; l < 32; ++l) t.physics->IgnoreLayerCollision(7, l);
             t.stop->gameObject()->SetLayer(7);
         },
         V{"TriggerExit:Stop"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Touch();
        Steps(2);
        onBus->Take();
        c.end(*this);
        Frame();  // the destroy queue runs at the end of a frame
        Steps(2);
        EXPECT_EQ(onBus->Take(), c.busSees);
    }
}

TEST_F(Triggers, ReceiverThatDeactivatesTheZoneDuringStayGetsOneExit) {
    Touch();
    FixedStep();
    onBus->onStay = [&](Collider* other) { other->gameObject()->SetActive(false); };
    FixedStep();
    EXPECT_EQ(onBus->Take(), (V{"TriggerEnter:Stop", "TriggerStay:Stop", "TriggerExit:Stop"}));
    Steps(2);
    EXPECT_TRUE(onBus->Take().empty());
    // Back again: a fresh enter.
    onBus->onStay = nullptr;
    stop->gameObject()->SetActive(true);
    FixedStep();
    EXPECT_EQ(onBus->Take(), (V{"TriggerEnter:Stop"}));
}

TEST_F(Triggers, BoundingBoxesOverlappingIsNotEnough) {
    // A zone turned 45 degrees whose box reaches the volume's box only by its bounding box.
    stop->transform()->SetPositionAndRotation({3.7f, 1, 6.4f}, Quat::Euler(0, 45, 0));
    Steps(3);
    EXPECT_TRUE(onBus->Take().empty());
    Bounds bz = stop->bounds(), bv = volume->bounds();
    EXPECT_TRUE(bz.min().x < bv.max().x && bz.min().z < bv.max().z)
        << "fixture no longer tests the bounding-box case";
}

TEST_F(Triggers, StaticZoneAndStaticColliderNeverReport) {
    auto* wall = Box("Wall", {20, 1, 0}, {1, 2, 1});
    auto* wallLog = wall->gameObject()->AddComponent<MessageLog>();
    stop->transform()->SetPosition({20, 1, 0});
    stop->gameObject()->SetLayer(0);
    Steps(3);
    EXPECT_TRUE(wallLog->Take().empty());
}

class Collisions : public PhysicsTest {};

TEST_F(Collisions, FallingBoxReportsEnterWithImpactSpeedAndExitWhenLifted) {
    auto* ground = Ground();
    auto* groundLog = ground->gameObject()->AddComponent<MessageLog>();
    // Dropped from 1.225 m above contact: lands at about 4.9 m/s.
    Rigidbody* box = Body("Crate", {0, 0.5f + 1.225f, 0}, {1, 1, 1}, 50);
    auto* boxLog = box->gameObject()->AddComponent<MessageLog>();
    for (int i = 0; i < 40 && boxLog->seen.empty(); ++i) FixedStep();
    ASSERT_EQ(boxLog->Take(), (V{"CollisionEnter:Ground"}));
    EXPECT_NEAR(boxLog->lastImpactSpeed, 4.9f, 0.4f);
    EXPECT_EQ(groundLog->Take(), (V{"CollisionEnter:Crate"}));
    Steps(20);
    EXPECT_TRUE(boxLog->Take().empty()) << "resting contact raises no further enter";
    box->Teleport({0, 5, 0}, Quat::identity, false);
    FixedStep();
    EXPECT_EQ(boxLog->Take(), (V{"CollisionExit:Ground"}));
}

}  // namespace
}  // namespace ew::test
