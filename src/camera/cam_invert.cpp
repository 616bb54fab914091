/*
 * Flips a camera's picture through three render callbacks. The pre-cull step rebuilds the
 * projection and mirrors it, and the pre-render and post-render steps then raise and drop one
 * global culling flag around this camera's draw.
 */
#include "camera/cam_invert.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"

namespace ew {

Matrix4x4 CamInvert::Mirrored(const Matrix4x4& projection) {
    return projection * glm::scale(Matrix4x4(1), Vector3(-1, 1, 1));
}

void CamInvert::Start() {
    if (!cam) cam = gameObject()->GetComponent<Camera>();
}

void CamInvert::OnPreCull() {
    if (!cam) Start();
    Camera* c = cam.get();
    if (!c) return;
    // The resets come first because the mirrored matrix is written back to the same camera;
    // without them the next frame would mirror it again and undo the flip.
    c->ResetWorldToCameraMatrix();
    c->ResetProjectionMatrix();
    c->SetProjectionMatrix(Mirrored(c->projectionMatrix()));
}

void CamInvert::OnPreRender() {
    GL::invertCulling = true;
}
void CamInvert::OnPostRender() {
    GL::invertCulling = false;
}

void CamInvert::Reflect(TypeBuilder<CamInvert>& t) {
    t.Field("cam", &CamInvert::cam)
        .Method("OnPreCull", &CamInvert::OnPreCull)
        .Method("OnPreRender", &CamInvert::OnPreRender)
        .Method("OnPostRender", &CamInvert::OnPostRender);
}

}  // namespace ew
