/*
 * Picks a fixed viewpoint near the vehicle each frame and aims the rig from there. Enabling the
 * view collects the candidate points once; each update then searches that list, moves the rig, and
 * eases the lens by distance.
 */
#include "camera/camera_cinematic.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "scene/game_manager.h"

namespace ew {

void CameraCinematic::SetViewConfig(VehicleView* view) {
    TakeSpion(view);
}

void CameraCinematic::Initialize(Transform* rig) {
    m_camera = rig->GetComponentInChildren<Camera>(true);
}

void CameraCinematic::OnEnable(Transform*, Transform*) {
    ShowSpion(false);
    // Cleared before the early return below, so a scene without a point parent leaves an empty
    // list rather than the points of an earlier run.
    cameraPositions.clear();
    if (!gameManager) {
        if (GameObject* gc = GameObject::FindWithTag("GameController"))
            gameManager = gc->GetComponent<GameManager>();
    }
    CinematicParent = gameManager ? gameManager->CinematicParent.get() : nullptr;
    Transform* parent = CinematicParent.get();
    if (!parent) return;
    // Every active point at any depth, in hierarchy order.
    for (Transform* t : parent->gameObject()->GetComponentsInChildren<Transform>(false))
        if (t != parent) cameraPositions.emplace_back(t);
}

void CameraCinematic::Update(Transform* rig, Transform* target) {
    if (!target) return;
    const Vector3 tp = target->Position();
    // The list is taken when the view starts; points of a chunk unloaded since then read null.
    Transform* best = nullptr;
    float bestSq = 0;
    for (const Ref<Transform>& r : cameraPositions) {
        Transform* p = r.get();
        if (!p) continue;
        // Squared distances order the points the same way as true ones and spare a square root per
        // point.
        const float d = Vec3::SqrMagnitude(p->Position() - tp);
        if (!best || d < bestSq) best = p, bestSq = d;
    }
    // When the list holds no live point, the last chosen one stays in use for as long as it
    // exists.
    if (best) closestPosition = best;
    Transform* at = closestPosition.get();
    if (!at) return;

    rig->SetPosition(at->Position());
    rig->LookAt(tp);
    if (Camera* cam = m_camera.get()) {
        const float d = Vec3::Distance(tp, rig->Position());
        // At 140 m the ratio is 70 / 140 = 0.5, which gives 50 degrees; at 70 m or nearer the
        // clamp holds it at 40.
        const float wanted = Mathf::Lerp(kFovFar, kFovNear, Mathf::Clamp01(kNearRange / d));
        // Unscaled time keeps the zoom easing even while game time is slowed or stopped.
        cam->fieldOfView = Mathf::Lerp(cam->fieldOfView, wanted, Time::unscaledDeltaTime);
    }
}

void CameraCinematic::Reflect(TypeBuilder<CameraCinematic>& t) {
    t.Field("gameManager", &CameraCinematic::gameManager);
}

}  // namespace ew
