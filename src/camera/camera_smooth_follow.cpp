/*
 * Trails the vehicle at a set distance, facing along a smoothed direction of travel or, when that
 * is switched off, along the vehicle's own heading. Each update learns velocity from the change in
 * position since the last one, turns it into a target yaw, and eases the rig toward it. Reset
 * seeds that memory and should run whenever the target changes, or the jump between vehicles would
 * count as speed.
 */
#include "camera/camera_smooth_follow.h"

#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "vehicle/vehicle_view.h"

namespace ew {

void CameraSmoothFollow::SetViewConfig(VehicleView* view) {
    distance = view->viewDistance;
    height = view->viewHeight;
    TakeSpion(view);
}

void CameraSmoothFollow::OnEnable(Transform*, Transform*) {
    ShowSpion(false);
}

void CameraSmoothFollow::Reset(Transform*, Transform* target) {
    if (!target) return;
    m_smoothLastPos = target->Position();
    // A small forward velocity gives the smoothing a direction to start from before the vehicle
    // has moved.
    m_smoothVelocity = target->Forward() * 2.0f;
    m_smoothTargetAngle = target->EulerAngles().y;
}

void CameraSmoothFollow::Update(Transform* rig, Transform* target) {
    if (!target) return;
    const float dt = Time::deltaTime;
    const Vector3 pos = target->Position();
    // A paused frame has no velocity to learn from (and would divide by zero).
    if (dt > 0) {
        Vector3 v = (pos - m_smoothLastPos) / dt;
        v.y = 0;
        // Below this speed the last heading is kept, so jitter in a standing vehicle's position
        // cannot swing the view.
        if (Vec3::Magnitude(v) > kMinTravelSpeed) {
            m_smoothVelocity += (v - m_smoothVelocity) * Mathf::Clamp01(velocityDamping * dt);
            // With x first, the angle is 0 along +z and 90 along +x, matching the engine's yaw: a
            // velocity of (3, 0, 0) gives 90 degrees.
            m_smoothTargetAngle = std::atan2(m_smoothVelocity.x, m_smoothVelocity.z) * Mathf::Rad2Deg;
        }
    }
    m_smoothLastPos = pos;
    if (!followVelocity) m_smoothTargetAngle = target->EulerAngles().y;

    // Blends along the shorter arc, so going from 350 to 10 degrees turns through 20 and not back
    // through 340.
    const float yaw = Mathf::LerpAngle(rig->EulerAngles().y, m_smoothTargetAngle, rotationDamping * dt);
    const float h = Mathf::Lerp(rig->Position().y, pos.y + height, heightDamping);
    Vector3 p = pos - (Quat::AngleAxis(yaw, Vec3::up) * Vec3::forward) * distance;
    p.y = h;
    rig->SetPosition(p);
    rig->LookAt(pos + Vec3::up * height * viewHeightRatio);
}

void CameraSmoothFollow::Reflect(TypeBuilder<CameraSmoothFollow>& t) {
    t.Field("distance", &CameraSmoothFollow::distance)
        .Field("height", &CameraSmoothFollow::height)
        .Field("viewHeightRatio", &CameraSmoothFollow::viewHeightRatio)
        .Field("heightDamping", &CameraSmoothFollow::heightDamping)
        .Field("rotationDamping", &CameraSmoothFollow::rotationDamping)
        .Field("followVelocity", &CameraSmoothFollow::followVelocity)
        .Field("velocityDamping", &CameraSmoothFollow::velocityDamping);
}

}  // namespace ew
