// Putting a vehicle that left the world back on the road: through the ground, off every piece
// of ground, into deep water; where it goes, at rest, free of charge, with a word to the player.
#include "scene/vehicle_recovery.h"

#include "game_scene_fixture.h"
#include "platform/render/terrain.h"
#include "platform/render/terrain_data.h"
#include "scene/deep_water.h"
#include "scene/keuangan.h"
#include "scene/player_notice.h"

namespace ew {
namespace {

// Puts the player's vehicle into a scene with its own flat ground and one lake, and tests
// VehicleRecovery in two ways: by asking Check() about single points, and by running frames and
// seeing where the vehicle ends up. SetUp builds the level, adds the component to the controller,
// lays out ground and lake, and only then starts the game. The tests need the crane point to
// exist, since that is where a vehicle is put back, and they read `recoveries` to tell one
// recovery from a repeated one.
class Recovery : public test::GameScene {
public:
    TerrainData ground;  // flat at 0 over x and z -500 … 500
    VehicleRecovery* rec = nullptr;
    void SetUp() override {
        WriteChunk(1);
        Build({100, 200, 300, 400, 500, 600, 700, 800});
        rec = controller->AddComponent<VehicleRecovery>();
        ground.SetHeightmapResolution(33);
        ground.SetSize({1000, 500, 1000});
        std::vector<float> h(33 * 33, 0.0f);
        ground.SetHeights(0, 0, 33, 33, h.data());
        GameObject* t = Terrain::CreateTerrainGameObject(&ground);
        // A terrain's position is its corner, not its centre: 1000 m from -500 ends at 500, so x =
        // 600 in the tests is off the ground.
        t->transform()->SetPosition({-500, 0, -500});
        // A lake 5 m deep over x 250 … 350, z -50 … 50.
        auto* lake = new GameObject("Lake", world->FindScene("Play"));
        lake->transform()->SetPosition({300, 5, 0});
        lake->AddComponent<DeepWater>()->size = {100, 0, 100};
        Go();
        // A failed ASSERT in SetUp skips the test body, so no test goes on to use a null Crane.
        ASSERT_TRUE(RunUntil([&] { return gm->Crane.get() != nullptr; }));
    }
};

TEST_F(Recovery, WhatCountsAsHavingLeftTheWorld) {
    using R = VehicleRecovery::Reason;
    struct Case {
        const char* what;
        Vector3 p;
        R reason;
    } cases[] = {
        {"on the ground", {0, 0, 0}, R::None},
        {"sunk 2 m into it (a bump, a hole)", {0, -2, 0}, R::None},
        {"4 m under it", {0, -4, 0}, R::BelowGround},
        {"high above it", {0, 200, 0}, R::None},
        {"past the ground's edge, still falling", {600, -5, 0}, R::None},
        {"past the ground's edge, well down", {600, -25, 0}, R::OffTheWorld},
        {"wading, 1 m of water", {300, 4, 0}, R::None},
        {"under 2 m of water", {300, 3, 0}, R::DeepWater},
        {"on a deck above the water", {300, 7, 0}, R::None},
        {"beside the lake, as low", {360, 3, 0}, R::None},
    };
    // The rows bracket each limit. Under the ground 2 m passes and 4 m does not; past the edge y =
    // -5 passes and -25 does not; the lake's surface is at y = 5, so y = 4 is 1 m of water and y =
    // 3 is 2 m.
    for (const Case& c : cases) EXPECT_EQ(rec->Check(c.p), c.reason) << c.what;
}

TEST_F(Recovery, AFallenVehicleIsPutBackAtTheCranePointAtRestForFree) {
    PlayerPrefs::SetInt("Currency", 150);  // less than the paid teleport costs
    auto* body = Player()->GetComponent<Rigidbody>();
    Player()->transform()->SetPosition({600, -40, 0});
    // Both velocities start nonzero, so the zero checks below show that the recovery itself
    // stopped the body.
    body->SetVelocity({3, -30, 8});
    body->SetAngularVelocity({1, 0, 0});
    Frame();
    EXPECT_EQ(rec->recoveries, 1);
    EXPECT_LT(Vec3::Distance(Player()->transform()->Position(), gm->Crane->Position()), 0.05f);
    EXPECT_LT(Quat::Angle(Player()->transform()->Rotation(), gm->Crane->Rotation()), 0.1f);
    EXPECT_EQ(body->velocity(), Vector3(0, 0, 0));
    EXPECT_EQ(body->angularVelocity(), Vector3(0, 0, 0));
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 150);
    EXPECT_NE(PlayerNotice::Current().find("free of charge"), std::string::npos);
    Frames(30);
    EXPECT_EQ(rec->recoveries, 1) << "back on the road it stays put";
}

TEST_F(Recovery, AVehicleInDeepWaterIsPutBackToo) {
    // 4 m below the lake's surface but 1 m above the ground, so deep water is the only reason that
    // can apply.
    Player()->transform()->SetPosition({300, 1, 10});
    Frame();
    EXPECT_EQ(rec->recoveries, 1);
    EXPECT_LT(Vec3::Distance(Player()->transform()->Position(), gm->Crane->Position()), 0.05f);
    EXPECT_NE(PlayerNotice::Current().find("deep water"), std::string::npos);
}

TEST_F(Recovery, APutBackPointThatIsItselfOutOfTheWorldIsReportedNotUsedEveryFrame) {
    gm->Crane->SetPosition({0, -50, 0});  // a damaged chunk: its crane point under the ground
    Player()->transform()->SetPosition({0, -30, 0});
    // A report per frame would give five log lines here; one is expected, and no recovery is
    // counted.
    Frames(5);
    EXPECT_EQ(rec->recoveries, 0);
    EXPECT_EQ(log.Count("is itself out of the world"), 1);
}

}  // namespace
}  // namespace ew
