/*
 * Copies an anchor's pose onto the rig every frame, with no smoothing, so the view moves rigidly
 * with the vehicle. A new view configuration replaces the anchor and the mirror set together.
 */
#include "camera/camera_attach_to.h"

#include "platform/core/reflect.h"
#include "platform/render/camera.h"
#include "vehicle/vehicle_view.h"

namespace ew {

void CameraAttachTo::SetViewConfig(VehicleView* view) {
    attachTarget = view->driverView;
    TakeSpion(view);
}

void CameraAttachTo::Initialize(Transform* rig) {
    m_camera = rig->GetComponentInChildren<Camera>(true);
}

void CameraAttachTo::OnEnable(Transform*, Transform*) {
    ShowSpion(true);
}

void CameraAttachTo::Update(Transform* rig, Transform* target) {
    Transform* anchor = attachTarget ? attachTarget.get() : target;
    if (!anchor) return;
    // Set every frame because the cinematic view zooms this same camera and leaves its own angle
    // behind.
    if (Camera* cam = m_camera.get()) cam->fieldOfView = kFieldOfView;
    rig->SetPositionAndRotation(anchor->Position(), anchor->Rotation());
}

void CameraAttachTo::Reflect(TypeBuilder<CameraAttachTo>& t) {
    t.Field("attachTarget", &CameraAttachTo::attachTarget);
}

}  // namespace ew
