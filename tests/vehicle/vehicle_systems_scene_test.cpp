// What the content builder writes into vehicle templates comes back the same: the engine and
// skid tuning records, the strobe's animation list with its frame orders and textures.
#include <gtest/gtest.h>

#include "platform/audio/register_audio.h"
#include "platform/data/asset.h"
#include "platform/data/scene_document.h"
#include "platform/data/scene_manager.h"
#include "platform/data/scene_writer.h"
#include "platform/render/texture2d.h"
#include "support/test_world.h"
#include "vehicle/register_vehicle_systems.h"
#include "vehicle/strobo_lamp.h"
#include "vehicle/vehicle_audio.h"

namespace ew::test {
namespace {

// Builds a vehicle in code, writes it to text, loads that text as a second scene and compares the
// two. Both directions go through the registered types.
class VehicleSystemsScene : public TestWorld {
public:
    void SetUp() override {
        // Registered before the test builds anything, since the writer and the loader need to know
        // the audio and vehicle component types.
        RegisterAudioTypes();
        RegisterVehicleSystemsTypes();
    }
    // The asset store is static, so the texture added by the test is removed here.
    void TearDown() override { Assets::Clear(); }
};

TEST_F(VehicleSystemsScene, TuningAndStrobeListSurviveWriteAndRead) {
    // Stored under a path, so that the scene text can name the texture and the loaded copy can
    // find it again.
    auto* sheet = Assets::Add("textures/strobe_sheet.png", std::make_unique<Texture2D>(4, 4));
    Scene* src = world->CreateScene("Source", false);
    auto* bus = new GameObject("Bus", src);
    auto* engineObject = new GameObject("Engine", src);
    // The engine object hangs below the bus, so writing the bus alone takes the audio source
    // along.
    engineObject->transform()->SetParent(bus->transform(), false);
    auto* engineSource = engineObject->AddComponent<AudioSource>();
    auto* va = bus->AddComponent<VehicleAudio>();
    va->engine.audioSource = engineSource;
    // Values that are changed here must come back as set. The idle speed is deliberately left
    // alone and is checked below for its default of 600.
    va->engine.gears = 6;
    va->engine.wheelsToEngineRatio = 30;
    va->engine.gearUpRpm = 2100;
    va->wheels.skidMaxVolume = 0.5f;
    va->skidRatioChangeRate = 20;
    auto* strobe = bus->AddComponent<StroboLamp>();
    TAnimation a;
    a.AnimTexture = static_cast<Texture*>(static_cast<Texture2D*>(sheet));
    a.FramesOrder = TOrder::PingPong;
    a.PlayCount = 3;
    a.XTiles = 4;
    a.YTiles = 2;
    a.FPS = 24;
    TAnimation stop;
    // Zero is a value of its own here and must come back as 0, not be dropped as if it were unset.
    stop.FPS = 0;
    stop.FramesOrder = TOrder::Random;
    strobe->Animations = {a, stop};

    const std::string text = SceneWriter::Write({bus});
    auto doc = SceneDocument::Parse(text, "Copy.scene.json");
    // A failed parse ends the test here, before the document is used.
    ASSERT_TRUE(doc);
    Scene* copy = SceneManager::LoadDocument(doc, "Copy").scene;
    ASSERT_NE(copy, nullptr);
    // Load errors are checked ahead of the single fields, with their text printed, so a failure
    // shows its cause first.
    for (const LogLine& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
    // The bus was the one root written, so it is the first root of the copy.
    GameObject* bus2 = copy->GetRootGameObjects().at(0);
    auto* va2 = bus2->GetComponent<VehicleAudio>();
    ASSERT_NE(va2, nullptr);
    EXPECT_EQ(va2->engine.gears, 6);
    EXPECT_FLOAT_EQ(va2->engine.wheelsToEngineRatio, 30);
    EXPECT_FLOAT_EQ(va2->engine.gearUpRpm, 2100);
    EXPECT_FLOAT_EQ(va2->engine.idleRpm, 600) << "defaults stay";
    EXPECT_FLOAT_EQ(va2->wheels.skidMaxVolume, 0.5f);
    EXPECT_FLOAT_EQ(va2->skidRatioChangeRate, 20);
    ASSERT_NE(va2->engine.audioSource.get(), nullptr);
    EXPECT_EQ(va2->engine.audioSource->gameObject()->transform()->Parent(), bus2->transform())
        << "the reference points into the copy";
    auto* s2 = bus2->GetComponent<StroboLamp>();
    ASSERT_NE(s2, nullptr);
    // This has to stop the test on a mismatch, because entries 0 and 1 are read below.
    ASSERT_EQ(s2->Animations.size(), 2u);
    const TAnimation& b = s2->Animations[0];
    // Compared by address: the copy must refer to the stored texture itself, not to another one
    // like it.
    EXPECT_EQ(b.AnimTexture.get(), static_cast<Texture*>(static_cast<Texture2D*>(sheet)));
    EXPECT_EQ(b.FramesOrder, TOrder::PingPong);
    EXPECT_EQ(b.PlayCount, 3);
    EXPECT_EQ(b.XTiles, 4);
    EXPECT_EQ(b.YTiles, 2);
    EXPECT_FLOAT_EQ(b.FPS, 24);
    EXPECT_EQ(s2->Animations[1].FramesOrder, TOrder::Random);
    EXPECT_FLOAT_EQ(s2->Animations[1].FPS, 0);
}

}  // namespace
}  // namespace ew::test
