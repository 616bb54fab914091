/*
 * Turns a camera's pose and lens settings into view and projection matrices, and uses them to
 * carry points between world, viewport and screen space. The screen conversions apply or undo the
 * viewport rect around the viewport ones, and rays come from two unprojected points. Matrices are
 * worked out on each call unless a custom one is set, so changed fields or poses show at once.
 * Enabled cameras also sit in a shared list, each holding its own index there, and a frustum cut
 * from a combined matrix answers box and point tests.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/game_object.h"
#include "platform/core/screen.h"

namespace ew {

// Clip space keeps a point when x, y and z lie between -w and w, so each plane is the fourth row
// plus or minus another. glm indexes by column first, hence m[column][row]. The near plane relies
// on GL's -1 to 1 depth range.
Frustum Frustum::FromMatrix(const Matrix4x4& m) {
    Frustum f;
    const Vector4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vector4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vector4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vector4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    f.planes[0] = r3 + r0, f.planes[1] = r3 - r0;  // left, right
    f.planes[2] = r3 + r1, f.planes[3] = r3 - r1;  // bottom, top
    f.planes[4] = r3 + r2, f.planes[5] = r3 - r2;  // near, far
    for (auto& p : f.planes) {
        float len = glm::length(Vector3(p));
        if (len > 0) p /= len;
    }
    return f;
}

bool Frustum::Intersects(const Bounds& b) const {
    for (const Vector4& p : planes) {
        const Vector3 n(p);
        // The box's reach along the plane normal. With normal (1, 0, 0), w = 0, centre x = -2 and
        // extent x = 3, the sum below is 1 and the box passes. A box past a frustum corner can
        // pass too, so true means "may be visible".
        float r = b.extents.x * std::abs(n.x) + b.extents.y * std::abs(n.y) + b.extents.z * std::abs(n.z);
        if (glm::dot(n, b.center) + p.w + r < 0) return false;
    }
    return true;
}

bool Frustum::Contains(const Vector3& q) const {
    for (const Vector4& p : planes)
        if (glm::dot(Vector3(p), q) + p.w < 0) return false;
    return true;
}

Camera::~Camera() {
    OnDisable();
}

void Camera::OnEnable() {
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(all_.size());
    all_.push_back(this);
}

void Camera::OnDisable() {
    if (listIndex_ < 0) return;
    Camera* last = all_.back();
    all_[static_cast<size_t>(listIndex_)] = last;
    // When this camera is itself the last, this line writes its own index back, so the -1 has to
    // come afterwards. The swap also means the list does not keep enabling order.
    last->listIndex_ = listIndex_;
    all_.pop_back();
    listIndex_ = -1;
}

int Camera::pixelWidth() const {
    int w = targetTexture ? targetTexture->width() : Screen::width;
    // Rounds to the nearest pixel; the minimum of 1 keeps aspect() from dividing by zero.
    return std::max(1, static_cast<int>(static_cast<float>(w) * rect.z + 0.5f));
}
int Camera::pixelHeight() const {
    int h = targetTexture ? targetTexture->height() : Screen::height;
    return std::max(1, static_cast<int>(static_cast<float>(h) * rect.w + 0.5f));
}

float Camera::aspect() const {
    if (aspect_ > 0) return aspect_;
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::projectionMatrix() const {
    if (customProjection_) return projection_;
    const float n = std::max(nearClipPlane, 1e-4f);
    const float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = h * aspect();
        return glm::orthoRH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveRH_NO(glm::radians(std::clamp(fieldOfView, 1e-3f, 179.0f)), aspect(), n, f);
}

void Camera::SetProjectionMatrix(const Matrix4x4& m) {
    projection_ = m;
    customProjection_ = true;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (customView_) return view_;
    const Transform* t = transform();
    Matrix4x4 rigid = TRS(t->Position(), t->Rotation(), Vector3(1));
    // The flip acts after the inverse: a point 5 m ahead has local z = 5 and eye z = -5. Leaving
    // the transform's scale out keeps eye depths in metres.
    return glm::scale(Matrix4x4(1), Vector3(1, 1, -1)) * glm::inverse(rigid);
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& m) {
    view_ = m;
    customView_ = true;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    Vector4 eye = worldToCameraMatrix() * Vector4(p, 1);
    Vector4 clip = projectionMatrix() * eye;
    // In perspective, w is the depth and vanishes on the camera's own plane, where no viewport
    // position exists; the centre stands in.
    if (std::abs(clip.w) < 1e-9f) return {0.5f, 0.5f, -eye.z};
    Vector3 ndc = Vector3(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    Vector3 v = WorldToViewportPoint(p);
    const float fw = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width);
    const float fh = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height);
    return {(rect.x + v.x * rect.z) * fw, (rect.y + v.y * rect.w) * fh, v.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    // z is the distance along the view axis: find the eye-space point at that depth.
    Matrix4x4 invP = glm::inverse(projectionMatrix());
    Vector4 nearP = invP * Vector4(v.x * 2 - 1, v.y * 2 - 1, -1, 1);
    Vector4 farP = invP * Vector4(v.x * 2 - 1, v.y * 2 - 1, 1, 1);
    Vector3 a = Vector3(nearP) / nearP.w, b = Vector3(farP) / farP.w;
    Vector3 eye = a;
    // Interpolates between the near and far points by eye z, which suits perspective and
    // orthographic alike. With planes at 0.3 and 1000 and v.z = 10, the fraction is (-10 + 0.3) /
    // (-1000 + 0.3), about 0.0097.
    if (std::abs(b.z - a.z) > 1e-9f) eye = a + (b - a) * ((-v.z - a.z) / (b.z - a.z));
    return Vector3(cameraToWorldMatrix() * Vector4(eye, 1));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& p) const {
    const float fw = static_cast<float>(targetTexture ? targetTexture->width() : Screen::width);
    const float fh = static_cast<float>(targetTexture ? targetTexture->height() : Screen::height);
    Vector3 v((p.x / fw - rect.x) / rect.z, (p.y / fh - rect.y) / rect.w, p.z);
    return ViewportToWorldPoint(v);
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    // The incoming z is ignored: the ray starts at near-plane depth and aims at the same viewport
    // spot one metre deeper.
    Vector3 a = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    Vector3 b = ViewportToWorldPoint({v.x, v.y, nearClipPlane + 1});
    return {a, Vec3::Normalized(b - a)};
}

Ray Camera::ScreenPointToRay(const Vector3& p) const {
    Vector3 a = ScreenToWorldPoint({p.x, p.y, nearClipPlane});
    Vector3 b = ScreenToWorldPoint({p.x, p.y, nearClipPlane + 1});
    return {a, Vec3::Normalized(b - a)};
}

Camera* Camera::main() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag("MainCamera"))
        for (Camera* c : go->GetComponents<Camera>())
            if (c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("minObjectRadius", &Camera::minObjectRadius)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("rect", &Camera::rect);
}

}  // namespace ew
