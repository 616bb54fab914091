/*
 * Adds a camera with a given view angle and near plane, without exposing the renderer's headers.
 */
#include "camera/camera_fixture.h"

#include "platform/render/camera.h"

namespace ew::test {

Camera* AddLens(GameObject* go, float fieldOfView, float nearPlane) {
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView = fieldOfView;
    cam->nearClipPlane = nearPlane;
    return cam;
}

}  // namespace ew::test
