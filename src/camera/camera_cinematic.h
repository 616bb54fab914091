#pragma once
// Cinematic view: the rig jumps to whichever of the chunk's roadside camera points is nearest
// the vehicle and watches it go by, zooming in while it is close.
#include <vector>

#include "camera/camera_mode.h"

namespace ew {

class Camera;
class GameManager;
template <class T>
class TypeBuilder;

class CameraCinematic : public CameraMode {
public:
    static constexpr float kFovFar = 60, kFovNear = 40;  // degrees
    static constexpr float kNearRange = 70;              // m: kFovNear up to here, wider beyond

    // The game-scene controller; when the scene leaves it unset, the one on the object tagged
    // "GameController" is used.
    Ref<GameManager> gameManager;
    Ref<Camera> m_camera;
    Ref<Transform> CinematicParent;
    std::vector<Ref<Transform>> cameraPositions;
    Ref<Transform> closestPosition;

    void SetViewConfig(VehicleView* view) override;
    void Initialize(Transform* rig) override;
    void OnEnable(Transform* rig, Transform* target) override;
    void Update(Transform* rig, Transform* target) override;

    static void Reflect(TypeBuilder<CameraCinematic>& t);
};

}  // namespace ew
