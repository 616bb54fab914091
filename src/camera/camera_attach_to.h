#pragma once
// Driver view: the rig sits on the vehicle's driver viewpoint (or on the vehicle itself when
// it names none) with a wide 85° lens, and the mirrors are shown.
#include "camera/camera_mode.h"

namespace ew {

class Camera;
template <class T>
class TypeBuilder;

class CameraAttachTo : public CameraMode {
public:
    static constexpr float kFieldOfView = 85;  // degrees, vertical

    Ref<Transform> attachTarget;
    Ref<Camera> m_camera;

    void SetViewConfig(VehicleView* view) override;
    void Initialize(Transform* rig) override;
    void OnEnable(Transform* rig, Transform* target) override;
    void Update(Transform* rig, Transform* target) override;

    static void Reflect(TypeBuilder<CameraAttachTo>& t);
};

}  // namespace ew
