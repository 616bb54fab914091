// The orbit view's obstacle handling: the vehicle's own-collider-ignoring casts.
#include <cmath>

#include "camera/camera_controller.h"
#include "camera/camera_mouse_orbit.h"
#include "platform/core/transform.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

void CameraMouseOrbit::Reset(Transform*, Transform* target) {
    if (!target) return;
    m_vehicle = target->GetComponent<VehicleController>();
}

void CameraMouseOrbit::PlaceRig(Transform* rig, const Vector3& o, const Lens& lens) const {
    const Vector3 b = rig->Rotation() * Vec3::back;
    const CameraController* c = controller.get();
    const VehicleController* v = m_vehicle.get();
    if (v && c && c->cameraCollisions) {
        if (lens.present) {
            // A sphere as wide as the near plane keeps the lens itself out of walls.
            const float r = lens.nearPlane * std::tan(lens.fieldOfView * 0.5f * Mathf::Deg2Rad) + 0.05f;
            const float f =
                v->SphereCastIgnoringOwn(o, b, r, m_orbitDistance - lens.nearPlane, c->collisionMask);
            rig->SetPosition(o + b * f);
        } else {
            rig->SetPosition(v->RaycastIgnoringOwn(o, o + b * m_orbitDistance, c->collisionMask));
        }
        return;
    }
    rig->SetPosition(o + b * m_orbitDistance);
}

}  // namespace ew
