#include "camera/camera_mouse_orbit.h"

#include "camera/camera_controller.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "vehicle/vehicle_view.h"

namespace ew {

void CameraMouseOrbit::SetViewConfig(VehicleView* view) {
    distance = view->viewDistance;
    TakeSpion(view);
}

void CameraMouseOrbit::Initialize(Transform* rig) {
    controller = rig->GetComponent<CameraController>();
    m_camera = rig->GetComponentInChildren<Camera>(true);
    const Vector3 e = rig->EulerAngles();
    rotationYAxis = e.y;
    rotationXAxis = e.x;
    m_orbitDistance = distance;
    eventSystem = EventSystem::current();
}

void CameraMouseOrbit::OnEnable(Transform*, Transform*) {
    ShowSpion(false);
}

void CameraMouseOrbit::Update(Transform* rig, Transform* target) {
    if (!target) return;
    const float dt = Time::deltaTime;

    rotationYAxis += velocityX;
    rotationXAxis -= velocityY;
    velocityX = Mathf::Lerp(velocityX, 0, dt * kEaseRate);
    velocityY = Mathf::Lerp(velocityY, 0, dt * kEaseRate);
    m_orbitDistance = Mathf::Lerp(m_orbitDistance, distance, dt * kEaseRate);
    rotationXAxis = Mathf::Clamp(rotationXAxis, kPitchMin, kPitchMax);
    rig->SetRotation(Quat::Euler(rotationXAxis, rotationYAxis, 0));

    Lens lens;
    if (const Camera* cam = m_camera.get()) lens = {true, cam->nearClipPlane, cam->fieldOfView};
    // Our vehicles stand with their origin on the road; the view turns about the body's middle so
    // that its cast does not start in the road.
    PlaceRig(rig, target->Position() + target->Up() * kPivotHeight, lens);
    ReadPointers(dt);
}

void CameraMouseOrbit::ReadPointers(float dt) {
    // The event system may come up after the camera in load order; look again until it does,
    // so a finger on a HUD pedal never swings the view.
    if (!eventSystem) eventSystem = EventSystem::current();
    if (const EventSystem* es = eventSystem.get()) {
        uiBlocking = es->IsPointerOverGameObject(-1) || es->IsPointerOverGameObject(0) ||
                     es->IsPointerOverGameObject(1) || es->IsPointerOverGameObject(2);
    }
    if (uiBlocking) return;
    const int touches = Input::touchCount();
    if (touches == 1) {
        const Touch t = Input::GetTouch(0);
        const float k = dt / (t.deltaTime + 0.001f) * kDragGain;
        velocityX += t.deltaPosition.x * k;
        velocityY += t.deltaPosition.y * k;
    } else if (touches == 2) {
        const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        const float now = glm::length(a.position - b.position);
        const float g = before - now;  // pinching together moves the view out
        const float wanted = Mathf::Clamp(distance + g * kPinchGain, distanceMin, distanceMax);
        distance = Mathf::Lerp(distance, wanted, dt * kPinchRate);
    }
}

void CameraMouseOrbit::Reflect(TypeBuilder<CameraMouseOrbit>& t) {
    t.Field("distance", &CameraMouseOrbit::distance)
        .Field("distanceMin", &CameraMouseOrbit::distanceMin)
        .Field("distanceMax", &CameraMouseOrbit::distanceMax);
}

}  // namespace ew
