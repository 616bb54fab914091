#pragma once
// The base of the driving camera's four views. A plain object owned by CameraController, which
// calls these in its own order; the engine never does. `rig` is the controller's transform,
// `target` the followed vehicle (null when there is none).
#include "platform/core/game_object.h"
#include "platform/core/object.h"

namespace ew {

class Transform;
class VehicleView;

class CameraMode {
public:
    virtual ~CameraMode() = default;

    // The vehicle's mirror set; only the driver view shows it.
    Ref<GameObject> Spion;

    virtual void SetViewConfig(VehicleView* view) {}
    virtual void Initialize(Transform* rig) {}
    virtual void OnEnable(Transform* rig, Transform* target) {}
    virtual void Reset(Transform* rig, Transform* target) {}
    virtual void Update(Transform* rig, Transform* target) {}
    virtual void OnDisable(Transform* rig, Transform* target) {}

protected:
    // Skipped for a vehicle without a mirror set.
    void ShowSpion(bool show) const {
        if (GameObject* s = Spion.get()) s->SetActive(show);
    }
    void TakeSpion(const VehicleView* view);
};

}  // namespace ew
