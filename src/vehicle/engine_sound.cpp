/*
 * Picks the engine clip from the camera's current view. Start finds the audio source and the
 * camera controller; LateUpdate then reads the view, maps it through ViewOf and touches the source
 * only when the view differs from currentCamera. That field is both the memory of the last view
 * and what InDriverView answers from.
 */
#include "vehicle/engine_sound.h"

#include "platform/core/log.h"

namespace ew {

EngineSound::View EngineSound::ViewOf(int cameraMode) {
    switch (cameraMode) {
        case CameraViewSource::Follow:
            return View::Chase;
        case CameraViewSource::Orbit:
            return View::Orbit;
        case CameraViewSource::Driver:
            return View::Driver;
        case CameraViewSource::Cinematic:
            return View::Cinematic;
    }
    // A mode not listed above ends up as None, which LateUpdate treats as an outside view.
    return View::None;
}

void EngineSound::Start() {
    source_ = GetComponent<AudioSource>();
    if (!cameraController) cameraController = GameObject::Find("MainCamera");
    // The component is found through its CameraViewSource interface but stored as a Behaviour,
    // hence the cast across; LateUpdate casts it back.
    if (!carCamera && cameraController)
        if (auto* view = cameraController->GetComponent<CameraViewSource>())
            carCamera = dynamic_cast<Behaviour*>(view);
    if (!dynamic_cast<CameraViewSource*>(carCamera.get()))
        Debug::LogWarning(
            "EngineSound on \"{}\": no camera rig \"MainCamera\" with a CameraController; the engine clip "
            "stays as set",
            gameObject()->Name());
    if (!source_)
        Debug::LogWarning("EngineSound on \"{}\": no AudioSource on the object", gameObject()->Name());
}

void EngineSound::LateUpdate() {
    Behaviour* rig = carCamera.get();
    if (rig != viewOf_) {  // cast once per camera, not every frame
        viewOf_ = rig;
        view_ = dynamic_cast<const CameraViewSource*>(rig);
    }
    const CameraViewSource* cam = rig ? view_ : nullptr;
    AudioSource* src = source_.get();
    if (!cam || !src) return;
    const View view = ViewOf(cam->CurrentView());
    // currentCamera starts at 0 (None), so the first known view counts as a change and sets the
    // clip. A scene that presets the field to the starting view keeps the source's own clip until
    // the view changes.
    if (static_cast<int>(view) == currentCamera) return;
    // Going from one outside view to another assigns the exterior clip again.
    src->clip = view == View::Driver ? audioClipInt : audioClipExt;
    currentCamera = static_cast<int>(view);
}

void EngineSound::Reflect(TypeBuilder<EngineSound>& t) {
    t.Field("audioClipInt", &EngineSound::audioClipInt)
        .Field("audioClipExt", &EngineSound::audioClipExt)
        .Field("cameraController", &EngineSound::cameraController)
        .Field("carCamera", &EngineSound::carCamera)
        .Field("currentCamera", &EngineSound::currentCamera);
}

}  // namespace ew
