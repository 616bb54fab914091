#pragma once
// The driving camera. Lives on the rig "MainCamera" (a camera among its children) and runs
// exactly one of its four views each frame, after everything has moved.
//
// Scene wiring:
//   - the rig object "MainCamera" with a child carrying the Camera;
//   - `player`: the vehicle's transform (left unset, the object tagged "Player" is taken
//     before the first frame);
//   - `CameraLooks`: the HUD group shown only in the driver view (optional);
//   - `Cinematic.gameManager`: the GameManager (optional; else found by the tag
//     "GameController");
//   - HUD camera buttons bound to CameraSopir, CameraFollow, CameraOrbit and NextCameraMode;
//   - GameManager.cameraControl pointing here (it calls "CameraFollow" by name).
#include <array>

#include "camera/camera_attach_to.h"
#include "camera/camera_cinematic.h"
#include "camera/camera_mouse_orbit.h"
#include "camera/camera_smooth_follow.h"
#include "common/camera_view.h"
#include "platform/core/component.h"
#include "platform/input/key_code.h"
#include "platform/physics/physics.h"

namespace ew {

template <class T>
class TypeBuilder;

class CameraController : public Behaviour, public CameraViewSource {
public:
    enum class Mode { Driver = 0, Follow = 1, Orbit = 2, Cinematic = 3 };
    static constexpr int kModeCount = 4;

    Mode mode = Mode::Follow;  // the requested mode; switched to at the next late frame
    Ref<Transform> player;
    CameraAttachTo Driver;
    CameraSmoothFollow Follow;
    CameraMouseOrbit Orbit;
    CameraCinematic Cinematic;
    Ref<GameObject> CameraLooks;

    int CurrentView() const override { return static_cast<int>(mode); }
    bool cameraCollisions = true;
    int collisionMask = Physics::DefaultRaycastLayers;  // every layer but "Ignore Raycast"

    // Keys that step to the next mode: C and the two pads' camera buttons.
    static constexpr KeyCode kNextKey = KeyCode::C;
    static KeyCode NextPadButton1() { return JoystickButton(1, 10); }
    static KeyCode NextPadButton2() { return JoystickButton(2, 7); }

    void NextCameraMode();
    void CameraSopir();
    void CameraFollow();
    void CameraOrbit();
    void ResetCamera();
    void SetViewConfig(VehicleView* view);

    // The mode that ran in the last late frame.
    Mode activeMode() const { return m_prevMode; }
    CameraMode* ModeAt(Mode m) const { return m_cameraModes[static_cast<int>(m)]; }

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;

    static void Reflect(TypeBuilder<CameraController>& t);

private:
    void AcquireTarget();
    void ShowLooks(bool show);
    Transform* Rig() const { return transform(); }

    std::array<CameraMode*, kModeCount> m_cameraModes{};
    Mode m_prevMode = Mode::Follow;
    Ref<Transform> m_prevTarget;
};

}  // namespace ew
