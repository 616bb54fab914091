#include "vehicle/engine_sound.h"

#include "camera/camera_controller.h"
#include "platform/core/log.h"

namespace ew {

int EngineSound::ViewNumber(int cameraMode) {
    switch (static_cast<CameraController::Mode>(cameraMode)) {
        case CameraController::Mode::Follow: return 1;
        case CameraController::Mode::Orbit: return 2;
        case CameraController::Mode::Driver: return 3;
        case CameraController::Mode::Cinematic: return 4;
    }
    return 0;
}

void EngineSound::Start() {
    source_ = GetComponent<AudioSource>();
    if (!cameraController) cameraController = GameObject::Find("MainCamera");
    if (!carCamera && cameraController) carCamera = cameraController->GetComponent<CameraController>();
    if (!carCamera) Debug::LogWarning("EngineSound on \"{}\": no camera rig \"MainCamera\" with a CameraController; the engine clip stays as set", gameObject()->Name());
    if (!source_) Debug::LogWarning("EngineSound on \"{}\": no AudioSource on the object", gameObject()->Name());
}

void EngineSound::LateUpdate() {
    CameraController* cam = carCamera.get();
    AudioSource* src = source_.get();
    if (!cam || !src) return;
    const int view = ViewNumber(static_cast<int>(cam->mode));
    if (view == currentCamera) return;
    src->clip = view == 3 ? audioClipInt : audioClipExt;
    currentCamera = view;
}

void EngineSound::Reflect(TypeBuilder<EngineSound>& t) {
    t.Field("audioClipInt", &EngineSound::audioClipInt)
        .Field("audioClipExt", &EngineSound::audioClipExt)
        .Field("cameraController", &EngineSound::cameraController)
        .Field("carCamera", &EngineSound::carCamera)
        .Field("currentCamera", &EngineSound::currentCamera);
}

}  // namespace ew
