/*
 * Places the map camera from the target's pose after the frame's other updates, taking the full
 * position but only the heading.
 */
#include "camera/camera_minimap.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace ew {

Quaternion CameraMinimap::RotationFor(const Quaternion& targetRotation) {
    // Dropping the vehicle's pitch and roll keeps the map steady on slopes and in bends.
    return Quat::Euler(kPitch, Quat::EulerAngles(targetRotation).y, 0);
}

void CameraMinimap::Start() {
    if (GameObject* p = GameObject::FindWithTag("Player")) target = p->transform();
}

void CameraMinimap::LateUpdate() {
    if (!target) Start();
    Transform* t = target.get();
    if (!t) return;
    transform()->SetPositionAndRotation(PositionFor(t->Position()), RotationFor(t->Rotation()));
}

}  // namespace ew
