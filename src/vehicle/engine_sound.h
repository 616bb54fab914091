#pragma once
// Swaps the engine loop between the cab recording (driver view) and the exterior one (chase,
// orbit and cinematic views). It only replaces the clip; VehicleAudio starts the loop again.
//
// Scene wiring: on the object of the engine's AudioSource (the same source as
// VehicleAudio.engine.audioSource); audioClipInt and audioClipExt set. The camera rig is the
// object named "MainCamera" with its camera controller unless cameraController/carCamera are set.
#include "common/camera_view.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class EngineSound : public Behaviour {
public:
    Ref<AudioClip> audioClipInt;  // heard from the cab
    Ref<AudioClip> audioClipExt;  // heard from outside
    Ref<GameObject> cameraController;
    Ref<Behaviour> carCamera;  // the rig's camera controller, read through CameraViewSource
    // The views as currentCamera numbers them; the numbers are the field's values.
    enum class View { None = 0, Chase = 1, Orbit = 2, Driver = 3, Cinematic = 4 };
    int currentCamera = 0;  // the View last handled, None before the first frame

    // The view of a camera mode.
    static View ViewOf(int cameraMode);
    bool InDriverView() const { return currentCamera == static_cast<int>(View::Driver); }

    void Start() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<EngineSound>& t);

private:
    Ref<AudioSource> source_;
    const Behaviour* viewOf_ = nullptr;  // the camera view_ was cast from
    const CameraViewSource* view_ = nullptr;
};

}  // namespace ew
