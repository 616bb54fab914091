// The telemetry's fuel, ferry and crossing values follow the game's state.
#include "scene/fuel_ferry_telemetry.h"

#include "game_scene_fixture.h"
#include "scene/fuel_system.h"
#include "scene/ka_manager.h"
#include "scene/kapal_manager.h"
#include "scene/kapal_walk.h"

namespace ew {
namespace {

using test::GameScene;

// The same JSON object is sampled three times, so every sample has to overwrite what the one
// before left: "closed" goes false, true, false.
TEST_F(GameScene, TelemetryTellsFuelLeftTheFerryRiddenAndTheCrossingState) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Scene* play = world->FindScene("Play");
    gm->fuelSystem = (new GameObject("Fuel", play))->AddComponent<FuelSystem>();
    gm->Vehicle[0]->AddComponent<KapalManager>();
    auto* ferry = new GameObject("Kapal", play);
    ferry->AddComponent<KapalWalk>();
    auto* train = new GameObject("Train", play);
    auto* ka = train->AddComponent<KAManager>();
    auto* sensor = new GameObject("Sensor", play);
    Go();
    Frame();
    // Set after the frame has run, so no update can burn fuel before the sample and 42.5 is read
    // back exactly.
    gm->fuelSystem->current = 42.5f;
    nlohmann::json j;
    SampleFuelAndFerry(j);
    EXPECT_FLOAT_EQ(j["fuel"]["left"].get<float>(), 42.5f);
    EXPECT_FALSE(j["fuel"]["unlimited"].get<bool>());
    EXPECT_EQ(j["ferry"]["aboard"], "");
    EXPECT_FALSE(j["crossing"]["closed"].get<bool>()) << "no crossing stored yet";

    // Boarding is staged by hand: the player becomes a child of the ferry object and its body
    // turns kinematic. The sample then gives the parent's name, "Kapal".
    Player()->transform()->SetParent(ferry->transform());
    Player()->GetComponent<Rigidbody>()->isKinematic = true;
    ka->Sensor = sensor;  // shown: closed
    SampleFuelAndFerry(j);
    EXPECT_EQ(j["ferry"]["aboard"], "Kapal");
    EXPECT_TRUE(j["ferry"]["kinematic"].get<bool>());
    EXPECT_TRUE(j["crossing"]["closed"].get<bool>());
    // The reference in ka stays set; hiding the object alone opens the crossing.
    sensor->SetActive(false);
    SampleFuelAndFerry(j);
    EXPECT_FALSE(j["crossing"]["closed"].get<bool>());
}

}  // namespace
}  // namespace ew
