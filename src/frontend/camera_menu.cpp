/*
 * Orbits the showroom camera around a target. Update records whether a pointer is over a control,
 * and LateUpdate uses that to accept or ignore input, turns drags into velocities and zooms into a
 * wanted distance, then places the camera. Angles, velocities and distance persist between frames,
 * so motion eases out after the finger lifts. Without a target, LateUpdate leaves everything as it
 * is.
 */
#include "frontend/camera_menu.h"

#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/event_system.h"

namespace ew {

float CameraMenu::Signed(float d) {
    // 350 becomes -10 and 180 stays 180. Without this, a camera tilted slightly upwards would read
    // as 350 and be clamped to 50 instead of 0.
    return d > 180 ? d - 360 : d;
}

// Takes the angles from where the camera now stands and stops its motion; the zoom distance is
// kept.
void CameraMenu::ResetValues() {
    Vector3 e = Quat::EulerAngles(transform()->Rotation());
    rotationYAxis = e.y;
    rotationXAxis = Signed(e.x);
    velocityX = 0;
    velocityY = 0;
}

void CameraMenu::Start() {
    Vector3 e = Quat::EulerAngles(transform()->Rotation());
    rotationYAxis = e.y;
    rotationXAxis = Signed(e.x);
    lerpDistance = distance;
    // Keeps physics from turning the camera, since its rotation is set here every frame.
    if (auto* body = GetComponent<Rigidbody>()) body->constraints |= RigidbodyConstraints::FreezeRotation;
    eventSystem = EventSystem::current();
}

void CameraMenu::Update() {
    EventSystem* es = eventSystem.get();
    if (!es) return;
    // One pointer over a control is enough to block drag, pinch and wheel alike.
    uiBlocking = es->IsPointerOverGameObject(-1) || es->IsPointerOverGameObject(0) ||
                 es->IsPointerOverGameObject(1) || es->IsPointerOverGameObject(2);
}

void CameraMenu::LateUpdate() {
    if (!target) return;
    const float dt = Time::deltaTime;
    const int touches = Input::touchCount();
    if (touches == 1 && !uiBlocking) {
        Touch t = Input::GetTouch(0);
        // Scales the movement from the touch's own interval to this frame's; 0.001 keeps the
        // division finite when that interval is 0. With both at 0.02 s, k is about 0.048, so a 10
        // pixel drag adds about 0.48 degrees per frame.
        const float k = dt / (t.deltaTime + 0.001f) * 0.05f;
        velocityX += t.deltaPosition.x * k;
        velocityY += t.deltaPosition.y * k;
    }
    if (touches == 2) {
        Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        // Taking each finger's movement back off its position gives the gap between them in the
        // previous frame.
        const float before = glm::length((a.position - a.deltaPosition) - (b.position - b.deltaPosition));
        const float now = glm::length(a.position - b.position);
        if (!uiBlocking) {
            // The large factor sends nearly any change of the gap to a limit, so a pinch gives
            // direction and smoothTime the pace. Fingers spreading by 1 pixel aim at distanceMin:
            // from 5 towards 3, at smoothTime 2 and 0.02 s, distance becomes 4.92.
            float goal = Mathf::Clamp((before - now) * 100000.0f + distance, distanceMin, distanceMax);
            distance = Mathf::Lerp(distance, goal, smoothTime * dt);
        }
    }
    // The mouse wheel zooms a notch at a time where there is no second finger.
    const float scroll = Input::mouseScrollDelta().y;
    if (scroll != 0 && !uiBlocking)
        distance = Mathf::Clamp(distance - scroll * wheelZoomStep, distanceMin, distanceMax);

    rotationYAxis += velocityX;
    // The pitch stays between level with the target and 50 degrees above it.
    rotationXAxis = Mathf::Clamp(rotationXAxis - velocityY, 0.0f, 50.0f);
    const Quaternion rotation = Quat::Euler(rotationXAxis, rotationYAxis, 0);
    lerpDistance = Mathf::Lerp(lerpDistance, distance, smoothTime * dt);
    transform()->SetPositionAndRotation(target->Position() + rotation * Vector3(0, 0, -lerpDistance),
                                        rotation);
    // This pull and the one to 0 below balance near half of orbitingSpeed: at 0.2 and a step of
    // 0.04 per frame, velocityX settles at about 0.098.
    if (AutoRotate) velocityX = Mathf::Lerp(velocityX, orbitingSpeed, smoothTime * dt);
    velocityX = Mathf::Lerp(velocityX, 0.0f, smoothTime * dt);
    velocityY = Mathf::Lerp(velocityY, 0.0f, smoothTime * dt);
}

void CameraMenu::Reflect(TypeBuilder<CameraMenu>& t) {
    t.Field("target", &CameraMenu::target)
        .Field("distance", &CameraMenu::distance)
        .Field("lerpDistance", &CameraMenu::lerpDistance)
        .Field("distanceMin", &CameraMenu::distanceMin)
        .Field("distanceMax", &CameraMenu::distanceMax)
        .Field("smoothTime", &CameraMenu::smoothTime)
        .Field("rotationYAxis", &CameraMenu::rotationYAxis)
        .Field("rotationXAxis", &CameraMenu::rotationXAxis)
        .Field("velocityX", &CameraMenu::velocityX)
        .Field("velocityY", &CameraMenu::velocityY)
        .Field("AutoRotate", &CameraMenu::AutoRotate)
        .Field("orbitingSpeed", &CameraMenu::orbitingSpeed)
        .Field("wheelZoomStep", &CameraMenu::wheelZoomStep)
        .Method("ResetValues", &CameraMenu::ResetValues);
}

}  // namespace ew
