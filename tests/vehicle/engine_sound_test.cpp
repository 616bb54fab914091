// The engine clip follows the camera view: the cab recording in the driver view, the exterior
// one in the chase, orbit and cinematic views; set once per change and never starting the sound.
#include "vehicle/engine_sound.h"

#include <gtest/gtest.h>

#include "camera/camera_controller.h"
#include "platform/audio/audio_test_support.h"
#include "vehicle/register_vehicle_systems.h"

namespace ew::test {
namespace {

class EngineClip : public AudioWorld {
public:
    std::unique_ptr<AudioClip> cab = Tone(100, 0.5f), outside = Tone(200, 0.5f);
    void SetUp() override {
        RegisterVehicleSystemsTypes();
        Open(AudioSystemOptions::Output::Null);
    }
};

TEST_F(EngineClip, FollowsTheCameraModeOncePerChange) {
    auto* rig = Make("MainCamera");
    auto* cam = rig->AddComponent<CameraController>();
    auto* engine = Make("Engine");
    auto* src = engine->AddComponent<AudioSource>();
    src->playOnAwake = false;
    auto* es = engine->AddComponent<EngineSound>();
    es->audioClipInt = cab.get();
    es->audioClipExt = outside.get();
    EXPECT_EQ(es->currentCamera, 0);

    using M = CameraController::Mode;
    struct Step {
        M mode;
        AudioClip* clip;
        int view;
    } steps[] = {
        {M::Follow, outside.get(), 1},    {M::Driver, cab.get(), 3}, {M::Orbit, outside.get(), 2},
        {M::Cinematic, outside.get(), 4}, {M::Driver, cab.get(), 3}, {M::Follow, outside.get(), 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.view);
        cam->mode = s.mode;
        Frame();
        EXPECT_EQ(es->currentCamera, s.view);
        EXPECT_EQ(src->clip.get(), s.clip);
        // Unchanged view: the clip is not set again.
        src->clip = nullptr;
        Frame();
        EXPECT_EQ(src->clip.get(), nullptr);
        src->clip = s.clip;
        EXPECT_FALSE(src->isPlaying()) << "it never starts the sound";
    }
}

TEST_F(EngineClip, WithoutACameraRigTheClipStaysAsSet) {
    auto* engine = Make("Engine");
    auto* src = engine->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->clip = outside.get();
    auto* es = engine->AddComponent<EngineSound>();
    es->audioClipInt = cab.get();
    Frames(3);
    EXPECT_EQ(src->clip.get(), outside.get());
    EXPECT_EQ(es->currentCamera, 0);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "MainCamera"));
}

}  // namespace
}  // namespace ew::test
