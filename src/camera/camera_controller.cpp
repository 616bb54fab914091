/*
 * Runs the driving camera as a small state machine over four view objects. Buttons, keys and other
 * code only write the requested mode; the late update compares it with the mode that last ran and
 * performs the leave, enter and reset calls in one place. A change of player is caught the same
 * way, by comparing it with the previous target. Enabling has to fill the view table before
 * anything looks a view up in it.
 */
#include "camera/camera_controller.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "vehicle/vehicle_view.h"

namespace ew {

namespace {
// Guards the table lookup, since the mode is a reflected field and could hold a number outside 0
// to 3.
bool ValidMode(CameraController::Mode m) {
    const int i = static_cast<int>(m);
    return i >= 0 && i < CameraController::kModeCount;
}
}  // namespace

void CameraController::NextCameraMode() {
    if (!enabled()) return;
    // The remainder wraps the cycle: from Cinematic, (3 + 1) % 4 = 0 leads back to Driver.
    mode = static_cast<Mode>((static_cast<int>(mode) + 1) % kModeCount);
    ShowLooks(mode == Mode::Driver);
}

// The driver-view HUD group is kept in step by every switch, so it is never left showing in
// another view (a chunk change calls CameraFollow while the player may be in the cab).
void CameraController::CameraSopir() {
    mode = Mode::Driver;
    ShowLooks(true);
}

void CameraController::CameraFollow() {
    mode = Mode::Follow;
    ShowLooks(false);
}

void CameraController::CameraOrbit() {
    mode = Mode::Orbit;
    ShowLooks(false);
}

void CameraController::ResetCamera() {
    if (!enabled() || !ValidMode(mode)) return;
    ModeAt(mode)->Reset(Rig(), player.get());
}

void CameraController::SetViewConfig(VehicleView* view) {
    if (!view) {
        Debug::LogWarning(
            "CameraController on \"{}\": SetViewConfig without a VehicleView; the views keep their settings",
            gameObject()->Name());
        return;
    }
    // All four views take the settings, not just the running one, so a later switch already has
    // the new vehicle's distances and mirrors.
    for (CameraMode* m : m_cameraModes) m->SetViewConfig(view);
}

void CameraController::ShowLooks(bool show) {
    if (GameObject* g = CameraLooks.get()) g->SetActive(show);
}

// Hands the current player's view settings to the views, then resets the requested one so that it
// drops motion remembered from the previous vehicle. A player without a VehicleView leaves the
// settings as they were.
void CameraController::AcquireTarget() {
    if (Transform* t = player.get())
        if (VehicleView* v = t->GetComponent<VehicleView>()) SetViewConfig(v);
    ResetCamera();
}

void CameraController::OnEnable() {
    if (!ValidMode(mode)) {
        Debug::LogWarning("CameraController on \"{}\": mode {} is not a camera mode; using Follow",
                          gameObject()->Name(), static_cast<int>(mode));
        mode = Mode::Follow;
    }
    // The order must match the numeric values of Mode, because ModeAt uses the mode as an index.
    m_cameraModes = {&Driver, &Follow, &Orbit, &Cinematic};
    for (CameraMode* m : m_cameraModes) m->Initialize(Rig());
    AcquireTarget();
    m_prevTarget = player;
    ModeAt(mode)->OnEnable(Rig(), player.get());
    ModeAt(mode)->Reset(Rig(), player.get());
    m_prevMode = mode;
}

// Uses the mode that last ran, since the requested one may have changed after the last late frame
// and never been enabled.
void CameraController::OnDisable() {
    ModeAt(m_prevMode)->OnDisable(Rig(), player.get());
}

void CameraController::Start() {
    if (!player) {
        // A player found here is picked up by the target comparison in LateUpdate, which then
        // loads its view settings.
        if (GameObject* p = GameObject::FindWithTag("Player")) player = p->transform();
    }
}

void CameraController::LateUpdate() {
    // Comes before the mode switch, so a view entered in this same frame shows or hides the
    // mirrors of the new vehicle.
    if (player.get() != m_prevTarget.get()) {
        AcquireTarget();
        m_prevTarget = player;
    }
    if (Input::GetKeyDown(kNextKey) || Input::GetKeyDown(NextPadButton1()) ||
        Input::GetKeyDown(NextPadButton2()))
        NextCameraMode();
    if (!ValidMode(mode)) {
        Debug::LogWarning(
            "CameraController on \"{}\": mode {} is not a camera mode; staying in the current one",
            gameObject()->Name(), static_cast<int>(mode));
        mode = m_prevMode;
    }
    if (mode != m_prevMode) {
        // The old view is left before the new one is entered. Several requests within one frame
        // collapse into a single switch to the last of them.
        ModeAt(m_prevMode)->OnDisable(Rig(), player.get());
        ModeAt(mode)->OnEnable(Rig(), player.get());
        ModeAt(mode)->Reset(Rig(), player.get());
        m_prevMode = mode;
    }
    ModeAt(mode)->Update(Rig(), player.get());
}

void CameraController::Reflect(TypeBuilder<CameraController>& t) {
    t.Field("mode", &CameraController::mode)
        .Field("player", &CameraController::player)
        .Field("Driver", &CameraController::Driver)
        .Field("Follow", &CameraController::Follow)
        .Field("Orbit", &CameraController::Orbit)
        .Field("Cinematic", &CameraController::Cinematic)
        .Field("CameraLooks", &CameraController::CameraLooks)
        .Field("cameraCollisions", &CameraController::cameraCollisions)
        .Field("collisionMask", &CameraController::collisionMask)
        .Method("NextCameraMode", &CameraController::NextCameraMode)
        .Method("CameraSopir", &CameraController::CameraSopir)
        .Method("CameraFollow", &CameraController::CameraFollow)
        .Method("CameraOrbit", &CameraController::CameraOrbit)
        .Method("ResetCamera", &CameraController::ResetCamera)
        .Method("SetViewConfig", &CameraController::SetViewConfig);
}

}  // namespace ew
