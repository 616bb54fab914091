// Rigid bodies: gravity and rest, transforms both ways, teleports, kinematic carriers, layers.
#include "physics_fixture.h"

namespace ew::test {
namespace {

class Bodies : public PhysicsTest {};

// The crate is 1 m high, so at rest its centre is 0.5 m above the ground at y = 0. The 150 steps
// of 0.02 s give it 3 s to fall and settle.
TEST_F(Bodies, FallsAndComesToRestOnTheGround) {
    Ground();
    Rigidbody* b = Body("Crate", {0, 3, 0}, {1, 1, 1});
    FixedStep();
    EXPECT_LT(b->velocity().y, -0.1f);
    EXPECT_LT(b->transform()->Position().y, 3.0f) << "the body's pose reaches its transform";
    Steps(150);
    EXPECT_NEAR(b->transform()->Position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(b->velocity()), 0.05f);
}

// Setting the transform directly counts as a teleport that keeps the velocity; only Teleport with
// false as its last argument stops the body.
TEST_F(Bodies, TeleportKeepsOrZeroesVelocityAsAsked) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody*)> move;
        bool keeps;
    };
    std::vector<Case> cases = {
        {"transform moved by game code",
         [](Rigidbody* b) {
             b->transform()->SetPosition({50, 20, 0});
         },
         true},
        {"Teleport keeping velocity",
         [](Rigidbody* b) {
             b->Teleport({50, 20, 0}, Quat::identity, true);
         },
         true},
        {"Teleport stopping it",
         [](Rigidbody* b) {
             b->Teleport({50, 20, 0}, Quat::identity, false);
         },
         false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rigidbody* b = Body(c.name, {0, 20, 0}, {1, 1, 1});
        // Without gravity y stays at 20, and the only movement after the jump is one step at 3
        // m/s: 50 + 3 * 0.02 = 50.06.
        b->useGravity = false;
        b->SetVelocity({3, 0, 0});
        FixedStep();
        c.move(b);
        FixedStep();
        Vector3 p = b->transform()->Position();
        EXPECT_NEAR(p.y, 20, 1e-3f);
        EXPECT_NEAR(p.x, c.keeps ? 50 + 3 * 0.02f : 50, 1e-3f);
        EXPECT_NEAR(b->velocity().x, c.keeps ? 3 : 0, 1e-3f);
        // Every case starts its body at the same place, so the old one must be gone before the
        // next is created.
        Object::DestroyImmediate(b->gameObject());
    }
}

TEST_F(Bodies, KinematicFerryCarriesAParentedKinematicVehicleAndPushesALooseCrate) {
    Ground();
    Rigidbody* ferry = Body("Ferry", {0, 0.5f, 0}, {10, 1, 20}, 1);
    ferry->isKinematic = true;
    // At y = 1 the ferry's underside is at 0.5, clear of the ground, and its deck is at 1.5. The
    // bus starts with its underside at 2, so it is carried by its parent transform and not by
    // contact.
    ferry->transform()->SetPosition({0, 1, 0});
    Rigidbody* bus = Body("Bus", {0, 3, 0}, {2, 2, 6}, 5000);
    bus->isKinematic = true;
    bus->transform()->SetParent(ferry->transform(), true);
    // The crate's near face is at z = -10.5 and the ferry ends at -10, so the ferry closes a gap
    // of 0.5 m before it pushes. Their heights overlap between 1.1 and 1.5.
    Rigidbody* crate = Body("Crate", {0, 1.6f, -11}, {1, 1, 1}, 20);
    crate->useGravity = false;
    FixedStep();
    for (int i = 0; i < 50; ++i) {
        ferry->transform()->Translate({0, 0, -0.05f}, Space::World);  // 2.5 m/s
        FixedStep();
    }
    EXPECT_NEAR(bus->transform()->Position().z, -2.5f, 1e-3f);
    // Nothing sets a velocity on the bus. It has to follow from how far the parent moved it per
    // step, 0.05 m in 0.02 s.
    EXPECT_NEAR(bus->GetPointVelocity(bus->transform()->Position()).z, -2.5f, 0.05f);
    EXPECT_LT(crate->transform()->Position().z, -11.2f) << "the moving ferry pushed the crate";
}

TEST_F(Bodies, LayerMatrixLetsIgnoredLayersPassThrough) {
    Ground()->gameObject()->SetLayer(9);
    Rigidbody* ghost = Body("Ghost", {0, 2, 0}, {1, 1, 1});
    ghost->gameObject()->SetLayer(8);
    Rigidbody* solid = Body("Solid", {5, 2, 0}, {1, 1, 1});
    physics->IgnoreLayerCollision(8, 9);
    // The pair was set as (8, 9) and is read as (9, 8): the order of the layers does not matter.
    EXPECT_TRUE(physics->GetIgnoreLayerCollision(9, 8));
    Steps(60);
    EXPECT_LT(ghost->transform()->Position().y, -2.0f);
    EXPECT_NEAR(solid->transform()->Position().y, 0.5f, 0.05f);
}

// Both boxes are 4 m high and stand on the ground with their centres at y = 2, so a push 2 m above
// the centre acts at the top edge. Freezing the rotation does not stop the box from sliding.
TEST_F(Bodies, FrozenRotationAndCentreOfMass) {
    Ground();
    // A tall box nudged at the top topples unless its rotation is frozen.
    Rigidbody* free = Body("Free", {0, 2.0f, 0}, {0.5f, 4, 0.5f});
    Rigidbody* frozen = Body("Frozen", {5, 2.0f, 0}, {0.5f, 4, 0.5f});
    frozen->constraints = FreezeRotation;
    FixedStep();
    for (Rigidbody* b : {free, frozen})
        b->AddForceAtPosition({30, 0, 0}, b->transform()->Position() + Vector3(0, 2, 0), ForceMode::Impulse);
    Steps(100);
    EXPECT_GT(Quat::Angle(free->transform()->Rotation(), Quat::identity), 30.0f);
    EXPECT_LT(Quat::Angle(frozen->transform()->Rotation(), Quat::identity), 0.01f);

    EXPECT_NEAR(free->centerOfMass().y, 0, 1e-4f) << "automatic: the middle of the colliders";
    free->SetCenterOfMass({0, -1.5f, 0});
    // The box has tipped over by now, so the local offset must go through its transform; taking
    // 1.5 off its y would be wrong.
    EXPECT_NEAR(free->worldCenterOfMass().y, free->transform()->TransformPoint({0, -1.5f, 0}).y, 1e-4f);
}

// Force and Impulse are divided by the mass, Force and Acceleration are multiplied by the step
// time. For 10 units this gives 0.04, 0.2, 2 and 10 m/s in the order of the cases.
TEST_F(Bodies, ForceModesScaleByMassAsNamed) {
    struct Case {
        ForceMode mode;
        float expectedDv;  // for 10 units on a 5 kg body during one 0.02 s step
    };
    for (Case c : {Case{ForceMode::Force, 10.0f / 5 * 0.02f}, Case{ForceMode::Acceleration, 10.0f * 0.02f},
                   Case{ForceMode::Impulse, 10.0f / 5}, Case{ForceMode::VelocityChange, 10.0f}}) {
        Rigidbody* b = Body("B", {0, 50, 0}, {1, 1, 1}, 5);
        b->useGravity = false;
        FixedStep();
        b->AddForce({10, 0, 0}, c.mode);
        FixedStep();
        EXPECT_NEAR(b->velocity().x, c.expectedDv, 1e-4f) << static_cast<int>(c.mode);
        Object::DestroyImmediate(b->gameObject());
    }
}

// A mass of 0 cannot turn a force into an acceleration, so it is replaced with a warning, and the
// body stays dynamic and falls.
TEST_F(Bodies, BadMassIsLoggedAndTreatedAsOneKilogram) {
    Rigidbody* b = Body("Weightless", {0, 10, 0}, {1, 1, 1}, 0);
    FixedStep();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "mass 0"));
    EXPECT_LT(b->velocity().y, 0) << "still falls";
}

TEST_F(Bodies, TwoRunsGiveIdenticalPoses) {
    // Restart gives each run a fresh start. The boxes are 1 m high, placed 1.1 m apart in height
    // and shifted sideways, so they drop onto each other and make many contacts, where a
    // difference in solving order would show.
    auto run = [&]() {
        Restart();
        Ground();
        std::vector<Rigidbody*> bodies;
        for (int i = 0; i < 12; ++i)
            bodies.push_back(Body("B",
                                  {0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                                   0.2f * static_cast<float>(i % 2)},
                                  {1, 1, 1}));
        // Frames of 1/60 s do not match the 0.02 s physics step, so the way frames are divided
        // into steps has to repeat exactly as well.
        Seconds(3.0, 1.0 / 60.0);
        std::vector<float> out;
        for (Rigidbody* b : bodies) {
            Vector3 p = b->transform()->Position();
            Quaternion q = b->transform()->Rotation();
            out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return out;
    };
    auto a = run();
    auto b = run();
    ASSERT_EQ(a.size(), b.size());
    // Comparing bytes is stricter than comparing floats: even 0.0 and -0.0 count as different.
    EXPECT_EQ(0, std::memcmp(a.data(), b.data(), a.size() * sizeof(float))) << "poses differ bit for bit";
}

}  // namespace
}  // namespace ew::test
