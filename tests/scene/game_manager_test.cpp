// Game-scene start-up and chunk streaming, headless, on a scene built in code.
#include "game_scene_fixture.h"
#include "scene/player_notice.h"

namespace ew {
namespace {

using test::GameScene;

TEST_F(GameScene, FirstChunkIsTheCeilingOfTheOriginMarkersX) {
    struct Case {
        float x;
        int chunk;
    } cases[] = {{8000.0f, 2}, {8000.5f, 3}, {100.0f, 1}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.x);
        // Each case needs its own world, or the scenes and manager of the case before would still
        // be there. The headless services go in before Build, which fills the new world.
        world = std::make_unique<World>();
        test::InstallHeadlessGame(*world, assets.string());
        WriteChunk(c.chunk);
        Build({c.x, 4100, 8100, 12100, 16100, 20100, 24100, 28100});
        Go();
        // The chunk loads over several frames; Esquina is set once its data object has been found,
        // which makes it the sign that the load is complete.
        ASSERT_TRUE(RunUntil([&] { return gm->Esquina.get() != nullptr; }));
        EXPECT_TRUE(Loaded("Terrain " + std::to_string(c.chunk)));
        EXPECT_EQ(gm->Esquina->Name(), "Terrain " + std::to_string(c.chunk) + " Data");
        EXPECT_EQ(gm->Teleport3->Name(), "Teleport3");
        EXPECT_FALSE(gm->CanvasLoading->activeSelf());
        EXPECT_FLOAT_EQ(gm->loadingBar->fillAmount, 0);
    }
}

// 0 / 4000 rounds up to 0, and no such chunk is written here. The load has to fail with a logged
// error and still take the loading screen away, or the player would be stuck behind it.
TEST_F(GameScene, MarkerAtZeroNamesChunkZeroWhichIsReportedNotFatal) {
    Build({0, 4100, 8100, 12100, 16100, 20100, 24100, 28100});
    Go();
    ASSERT_TRUE(RunUntil([&] { return !gm->CanvasLoading->activeSelf(); }, 100000));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Terrain 0"));
    EXPECT_EQ(gm->Esquina.get(), nullptr);
    ASSERT_NE(Player(), nullptr) << "the vehicle is still placed at the origin";
}

TEST_F(GameScene, StoredRouteChoosesMarkersLabelsAndTheVehicle) {
    WriteChunk(1);
    // The stored words select by position: "Tiga" takes the third marker, spawns[2], and the label
    // from "Kota3"; "Lima" takes the fifth marker and "Kota5".
    PlayerPrefs::SetString("Origin", "Tiga");
    PlayerPrefs::SetString("Destination", "Lima");
    PlayerPrefs::SetString("Kota3", "Port Vell");
    PlayerPrefs::SetString("Kota5", "Marnebay");
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Go();
    EXPECT_EQ(gm->Origin->text, "Port Vell");
    EXPECT_EQ(gm->Destination->text, "Marnebay");
    EXPECT_EQ(gm->Spawnpoint.get(), spawns[2]->transform());
    EXPECT_EQ(gm->finishPoint.get(), spawns[4]->transform());
    ASSERT_NE(Player(), nullptr);
    EXPECT_NEAR(Player()->transform()->Position().x, 300, 1e-3);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
}

TEST_F(GameScene, MissingRouteKeysAreWrittenAndUnknownWordsKeepTheSceneValues) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Go();
    EXPECT_EQ(PlayerPrefs::GetString("Origin"), "Satu");
    EXPECT_EQ(PlayerPrefs::GetString("Destination"), "Dua");

    // The second half starts afresh with words that match no marker. The chunk file written above
    // is still in the assets folder, and the marker at 700 also falls in chunk 1.
    world = std::make_unique<World>();
    test::InstallHeadlessGame(*world, assets.string());
    PlayerPrefs::SetString("Origin", "Sembilan");
    PlayerPrefs::SetString("Destination", "Nol");
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    gm->Spawnpoint = spawns[6]->transform();
    gm->Origin->text = "scene text";
    Go();
    EXPECT_EQ(gm->Spawnpoint.get(), spawns[6]->transform());
    EXPECT_EQ(gm->Origin->text, "scene text");
    // No finish point was set in the scene, so keeping the scene's value means that it stays null.
    EXPECT_EQ(gm->finishPoint.get(), nullptr);
}

TEST_F(GameScene, AnAlreadyLoadedChunkIsNotLoadedAgain) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    // Loaded by hand before the manager starts. It must then open no load of its own, so async
    // stays null and Esquina is there right after Go(), without waiting.
    ASSERT_TRUE(SceneManager::LoadScene("Terrain 1", LoadSceneMode::Additive).isLoaded);
    Go();
    EXPECT_EQ(gm->async, nullptr);
    EXPECT_NE(gm->Esquina.get(), nullptr) << "the data object is taken at once";
    // Counted over the world's scenes, because a second copy under the same name would not show in
    // a plain check for loaded.
    int chunks = 0;
    for (auto& s : world->Scenes()) chunks += s->isLoaded() && s->name() == "Terrain 1";
    EXPECT_EQ(chunks, 1);
}

// A slow start: the first chunk comes in over many frames, and nothing lies under the vehicle
// until it does. Left to fall, it dropped through and was "recovered" with a word to the player.
TEST_F(GameScene, TheVehicleIsHeldStillWhileItsFirstChunkLoads) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    // Switched on in the template, so that gravity being off during the load, and on again
    // afterwards, can only be the manager's doing.
    gm->Vehicle[0]->GetComponent<Rigidbody>()->useGravity = true;
    SceneManager::SetAsyncBudget(1);  // a step a frame: the load takes many frames
    Go();
    ASSERT_NE(Player(), nullptr);
    auto* body = Player()->GetComponent<Rigidbody>();
    int frames = 0;
    // The cap ends the loop if the loading screen never goes; the check on Esquina below then
    // tells whether the chunk really came in.
    while (gm->CanvasLoading->activeSelf() && frames < 1000) {
        EXPECT_FALSE(body->useGravity) << "frame " << frames;
        world->Step(1.0 / 60.0);
        ++frames;
        EXPECT_FLOAT_EQ(Player()->transform()->Position().y, 1.0f) << "frame " << frames;
    }
    // The budget is a static setting that outlives this world. It is put back before the ASSERT
    // below, which would leave the function early on failure.
    SceneManager::SetAsyncBudget(0);
    EXPECT_GT(frames, 5) << "the load was meant to take several frames";
    ASSERT_NE(gm->Esquina.get(), nullptr);
    // Free once the chunk is in: with no ground in this test scene it now falls.
    EXPECT_TRUE(body->useGravity);
    // Half a second of free fall is more than a metre at normal gravity, well past the 0.5 asked
    // for from a start at height 1.
    for (int i = 0; i < 30; ++i) world->Step(1.0 / 60.0);
    EXPECT_LT(Player()->transform()->Position().y, 0.5f);
}

TEST_F(GameScene, OutOfRangeCarIdFallsBackToVehicleZero) {
    WriteChunk(1);
    // No vehicle has the index 7. The error names the stored number, and the vehicle at index 0 is
    // placed instead.
    PlayerPrefs::SetInt("CarID", 7);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Go();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"CarID\" 7"));
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->Name(), "Bus");
}

TEST_F(GameScene, RequestsHeldWhenTheLastSceneWasLeftAreLetGo) {
    WriteChunk(1);
    // The inputs are static and survive a change of scene. They are set before the scene is built,
    // so that only its start can have cleared them.
    GameInput::accelAmount = 1;
    GameInput::steerAmount = -1;
    GameInput::brakeAmount = 0.5f;
    GameInput::handbrakeAmount = 1;
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Go();
    EXPECT_EQ(GameInput::accelAmount, 0);
    EXPECT_EQ(GameInput::steerAmount, 0);
    EXPECT_EQ(GameInput::brakeAmount, 0);
    EXPECT_EQ(GameInput::handbrakeAmount, 0);
}

TEST_F(GameScene, WithoutAnyVehicleTemplateThePlayerIsToldAndTakenBackToTheMenu) {
    WriteChunk(1);
    // The way back needs a menu scene that can be loaded, so a minimal one is written.
    std::ofstream(assets / "scenes" / "Menu.scene.json")
        << R"({"format": "eightway-scene", "version": 1, "objects": [{"id": 1, "name": "Showroom"}]})";
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    gm->Vehicle[0] = nullptr;  // the default template failed to load
    Go();
    EXPECT_EQ(Player(), nullptr);
    // The fallback message of an out-of-range id would be untrue here, so this path needs its own
    // error text.
    EXPECT_FALSE(log.Contains("vehicle 0 is used")) << "vehicle 0 is not there to be used";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no vehicle is placed, back to the menu"));
    EXPECT_NE(PlayerNotice::Current().find("could not be loaded"), std::string::npos);
    ASSERT_TRUE(RunUntil([&] { return Loaded("Menu"); }, 600));
    EXPECT_FALSE(Loaded("Play"));
    // The notice has to outlive the Play scene that raised it, since the menu is where the player
    // gets to read it.
    EXPECT_NE(PlayerNotice::Current().find("could not be loaded"), std::string::npos) << "read in the menu";
    // Some of its time has already run during the change of scene, so a full kSeconds from here is
    // enough for it to expire.
    Seconds(PlayerNotice::kSeconds);
    EXPECT_EQ(PlayerNotice::Current(), "");
}

TEST_F(GameScene, AStoredVehicleIsPlacedEvenWhenTheDefaultTemplateIsMissing) {
    WriteChunk(1);
    PlayerPrefs::SetInt("CarID", 1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    auto* coach = new GameObject("Coach", world->templateScene());
    coach->SetTag("Player");
    coach->AddComponent<SpawnManager>();
    // Index 0 is empty and index 1 is the stored choice: the gap must neither stop the placing nor
    // log an error, because nothing falls back to it.
    gm->Vehicle = {nullptr, coach};
    Go();
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->Name(), "Coach");
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// The whole chunk change: the east sensor, the fade and the continue panel, the next chunk,
// the entry point with its offset, the old chunk gone, inputs zeroed, velocity kept.
class ChunkChange : public GameScene, public ::testing::WithParamInterface<std::pair<LajurTraffic, float>> {};

// Runs once for each traffic side. The parameter pairs the side with the z offset expected at the
// entry point, which keeps the vehicle in its own lane after the change.
TEST_P(ChunkChange, EastSensorLeadsToTheNextChunksEntryPoint) {
    auto [side, zOffset] = GetParam();
    WriteChunk(1);
    WriteChunk(2);
    Build({100, 200, 300, 400, 500, 600, 700, 800}, side);
    Go();
    ASSERT_TRUE(RunUntil([&] { return gm->Esquina.get() != nullptr; }));
    auto* body = Player()->GetComponent<Rigidbody>();
    // A velocity across the direction of the change, and inputs that are all non-zero, so the end
    // of the test can tell what was kept from what was reset.
    body->SetVelocity({0, 0, 4});
    GameInput::accelAmount = 1;
    GameInput::steerAmount = -0.5f;
    GameInput::brakeAmount = 0.25f;
    GameInput::handbrakeAmount = 1;

    // Close to the east edge of chunk 1. The sensor there only records where to go, sensor 1 and
    // "Terrain 2"; the load waits for the continue button.
    Player()->transform()->SetPosition({3990, 1, 0});
    ASSERT_TRUE(RunUntil([&] { return gm->sensorID == 1; }, 10));
    EXPECT_EQ(gm->nextScene, "Terrain 2");
    EXPECT_EQ(gm->currentScene, "Terrain 1");
    EXPECT_FALSE(gm->PanelLoadingMap->activeSelf());
    // 0.9 s and then 0.2 s more lie on either side of the one second after which the panel opens.
    Seconds(0.9);
    EXPECT_FALSE(gm->PanelLoadingMap->activeSelf()) << "the continue panel waits a second";
    EXPECT_GT(gm->screenFade->color.a, 0.3f);
    Seconds(0.2);
    EXPECT_TRUE(gm->PanelLoadingMap->activeSelf());

    gm->TombolNextMap();
    EXPECT_FALSE(gm->PanelLoadingMap->activeSelf());
    EXPECT_TRUE(gm->CanvasLoading->activeSelf());
    // Esquina is tested for null first, as it may be empty between the two chunks, and then by
    // name, because at the start it still refers to the data of chunk 1.
    ASSERT_TRUE(RunUntil([&] { return gm->Esquina.get() && gm->Esquina->Name() == "Terrain 2 Data"; }));
    // The move happened in this frame: sensor 1 puts the vehicle at Teleport2 with the lane's z offset.
    Vector3 entry = gm->Teleport2->Position();
    Vector3 p = Player()->transform()->Position();
    EXPECT_NEAR(p.x, entry.x, 0.05f);
    EXPECT_NEAR(p.z, entry.z + zOffset, 0.05f);
    // The old chunk is only required to be gone a few frames after the move, so its unloading may
    // still be under way when the new data object appears.
    Frames(3);
    EXPECT_TRUE(Loaded("Terrain 2"));
    EXPECT_FALSE(Loaded("Terrain 1"));
    // The body keeps the velocity it had.
    EXPECT_NEAR(body->velocity().z, 4.0f, 1e-3f);
    EXPECT_FALSE(gm->CanvasLoading->activeSelf());
    EXPECT_EQ(GameInput::accelAmount, 0);
    EXPECT_EQ(GameInput::steerAmount, 0);
    EXPECT_EQ(GameInput::brakeAmount, 0);
    EXPECT_EQ(GameInput::handbrakeAmount, 0);
}

// Same entry point, opposite lanes: keeping left gives -2 on z and keeping right gives +2.
INSTANTIATE_TEST_SUITE_P(BothTrafficSides, ChunkChange,
                         ::testing::Values(std::pair{LajurTraffic::LajurKiri, -2.0f},
                                           std::pair{LajurTraffic::LajurKanan, 2.0f}));

TEST_F(GameScene, EntryTableOffsetsByTrafficSide) {
    // sensorID → entry point and the z offset for traffic keeping right, then left.
    struct Case {
        int sensor;
        int teleport;
        float right, left;
    } cases[] = {{1, 2, +2, -2}, {2, 1, -3, +3}, {3, 4, +3, -3}, {4, 3, -3, +3}};
    WriteChunk(1);
    WriteChunk(2);
    for (auto side : {LajurTraffic::LajurKanan, LajurTraffic::LajurKiri}) {
        for (auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "sensor " << c.sensor << " side " << static_cast<int>(side));
            world = std::make_unique<World>();
            test::InstallHeadlessGame(*world, assets.string());
            Build({100, 200, 300, 400, 500, 600, 700, 800}, side);
            Go();
            ASSERT_TRUE(RunUntil([&] { return gm->Esquina.get() != nullptr; }));
            // Started directly with the sensor number, so the table is tested without driving to a
            // sensor or waiting for the fade and the panel.
            gm->StartCoroutine(gm->LoadSceneSpawn("Terrain 1", "Terrain 2", c.sensor));
            // Waits for the old chunk to be gone as well as the new one to be there; by then the
            // vehicle has been moved.
            ASSERT_TRUE(RunUntil([&] { return Loaded("Terrain 2") && !Loaded("Terrain 1"); }));
            Transform* tp[] = {gm->Teleport1, gm->Teleport2, gm->Teleport3, gm->Teleport4};
            Vector3 expected = tp[c.teleport - 1]->Position();
            // For example, sensor 2 with traffic keeping right expects Teleport1 with z lowered by
            // 3, and with traffic keeping left the same point with z raised by 3.
            expected.z += side == LajurTraffic::LajurKanan ? c.right : c.left;
            Vector3 p = Player()->transform()->Position();
            EXPECT_NEAR(p.x, expected.x, 1e-3f);
            EXPECT_NEAR(p.z, expected.z, 1e-3f);
            EXPECT_NEAR(Quat::Angle(Player()->transform()->Rotation(), tp[c.teleport - 1]->Rotation()), 0,
                        0.1f);
        }
    }
}

TEST_F(GameScene, MissingNextChunkKeepsThePlayerWhereTheyAre) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Go();
    ASSERT_TRUE(RunUntil([&] { return gm->Esquina.get() != nullptr; }));
    Vector3 before = Player()->transform()->Position();
    gm->StartCoroutine(gm->LoadSceneSpawn("Terrain 1", "Terrain 9", 1));
    // The routine runs up to its first wait inside StartCoroutine, so the loading screen is
    // already up before any frame.
    ASSERT_TRUE(gm->CanvasLoading->activeSelf());
    // The file is read off the main thread: wait for the routine, not for a number of frames.
    ASSERT_TRUE(RunUntil([&] { return !gm->CanvasLoading->activeSelf(); }, 100000));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Terrain 9"));
    // The old chunk may only be given up once the next one is there; otherwise a failed load would
    // leave the vehicle without ground.
    EXPECT_TRUE(Loaded("Terrain 1"));
    EXPECT_NEAR(Player()->transform()->Position().x, before.x, 0.01f);
}

TEST_F(GameScene, LastOfTwoSensorsWins) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Go();
    ASSERT_TRUE(RunUntil([&] { return gm->Esquina.get() != nullptr; }));
    // Nobody presses the continue button in this test, so "Terrain 0" is only a stored name and is
    // never loaded. The second sensor can then replace both the number and the name.
    Player()->transform()->SetPosition({10, 1, 0});  // west sensor: back to chunk 0, entry 3
    Frames(2);
    EXPECT_EQ(gm->sensorID, 3);
    EXPECT_EQ(gm->nextScene, "Terrain 0");
    Player()->transform()->SetPosition({3990, 1, 0});  // then the east one
    Frames(2);
    EXPECT_EQ(gm->sensorID, 1);
    EXPECT_EQ(gm->nextScene, "Terrain 2");
}

TEST_F(GameScene, OverlappingFadesEachWriteTheirOwnAlpha) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Go();
    Seconds(3);  // the start-up fade-outs are over
    // The order of the two starts matters: both routines write the same alpha each frame and the
    // one started later runs last. At 0.5 s the fade-out alone would give 1 - 0.5 * 0.5 = 0.75,
    // but the fade-in's 0.5 is what remains.
    gm->StartCoroutine(gm->ScreenFadeOut(0.5f));
    gm->StartCoroutine(gm->ScreenFadeIn(1.0f));
    Seconds(0.5);
    EXPECT_NEAR(gm->screenFade->color.a, 0.5f, 0.03f) << "the later fade writes last while both run";
    Seconds(1.0);  // the fade-in ended at 1 s; the fade-out goes on alone
    // The fade-out has kept its own time while it was being overwritten: 1.5 s at 0.5 a second
    // leaves 0.25, so the alpha drops back from the fade-in's 1.
    EXPECT_NEAR(gm->screenFade->color.a, 1.0f - 0.5f * 1.5f, 0.03f);
    // At 2.5 s the fade-out is past its 2 s length. Its last step may go slightly below zero,
    // hence the check for at most 0.
    Seconds(1.0);
    EXPECT_LE(gm->screenFade->color.a, 0.0f);
}

}  // namespace
}  // namespace ew
