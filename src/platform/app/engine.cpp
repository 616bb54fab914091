/*
 * Brings the engine up around a world in a fixed order: types and loaders, then the asset root,
 * settings and preferences, then the per-world systems. The first two groups are process-wide, so
 * a second world shares them and repeats their setup. Audio options are settled before the audio
 * system is created, and the ad hooks are attached last.
 */
#include "platform/app/engine.h"

#include "platform/anim/animation_system.h"
#include "platform/anim/register_anim.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/register_audio.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/data/player_prefs.h"
#include "platform/data/register_data.h"
#include "platform/input/input_system.h"
#include "platform/input/register_input.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/register_physics.h"
#include "platform/render/register_render.h"
#include "platform/services/ads/ad_network.h"
#include "platform/services/install_services.h"
#include "platform/services/register_services.h"
#include "platform/services/settings/settings.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/ui_system.h"

namespace ew {

void RegisterPlatformTypes() {
    RegisterDataTypes();
    RegisterPhysicsTypes();
    RegisterInputTypes();
    RegisterRenderTypes();
    RegisterRenderAssetLoaders();
    RegisterUiTypes();
    RegisterAudioTypes();
    RegisterAnimTypes();
    RegisterServicesTypes();
}

void InstallEngine(World& world, const EngineOptions& o) {
    RegisterPlatformTypes();
    // Must precede Settings::Load, which is given the root chosen here.
    Assets::SetRoot(o.assets.empty() ? Assets::DefaultRoot() : o.assets);
    Settings::Load(Assets::Root());
    if (o.memoryPrefs)
        PlayerPrefs::OpenInMemory();
    else
        PlayerPrefs::Open(o.prefs);

    InputSystem::Install(world);
    world.AddService<PhysicsWorld>(world);
    AudioSystemOptions audio;
    audio.output =
        o.sound && !o.headless ? AudioSystemOptions::Output::Device : AudioSystemOptions::Output::Null;
    // Capture is tested last, so it wins over both `headless` and `sound = false`: a headless run
    // with a capture file gets Loopback, not Null.
    if (!o.captureAudio.empty()) {
        audio.output = AudioSystemOptions::Output::Loopback;
        audio.captureWav = o.captureAudio;
    }
    world.AddService<AudioSystem>(world, audio);
    world.AddService<AnimationSystem>(world);
    UiSystem::Install(world);
    AdNetwork& ads = InstallServices(world);
    ads.pauseAudio = [] {
        // The audio system is looked up on each call, so the hook holds no pointer and does
        // nothing when there is none.
        if (auto* a = AudioSystem::Current()) a->PauseAll();
    };
    ads.resumeAudio = [] {
        if (auto* a = AudioSystem::Current()) a->ResumeAll();
    };
}

}  // namespace ew
