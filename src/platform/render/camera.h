#pragma once
// Camera: renders the scene from its object's pose. World space is left-handed (z forward);
// the view matrix maps it to GL's right-handed eye space (looking down -z) and the projection
// is GL-style, so projection x scale(-1, 1, 1) mirrors the picture left to right.
//
// Each frame, for every enabled camera: "OnPreCull" is sent to its object, renderers are
// culled, "OnPreRender" is sent, it draws, then "OnPostRender" is sent (registered methods of
// those names on the camera's object are called; the mirror view uses them).
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/render_texture.h"

namespace ew {

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Ray {
    Vector3 origin{0, 0, 0};
    Vector3 direction{0, 0, 1};
    Vector3 GetPoint(float d) const { return origin + direction * d; }
};

// Six planes (a, b, c, d) with normals pointing inwards: inside when a x + b y + c z + d >= 0.
struct Frustum {
    Vector4 planes[6];
    static Frustum FromMatrix(const Matrix4x4& viewProjection);
    bool Intersects(const Bounds& b) const;
    bool Contains(const Vector3& p) const;
};

class Camera : public Behaviour {
public:
    ~Camera() override;

    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;  // cameras draw in increasing depth
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 0};
    int cullingMask = -1;  // layers drawn
    // Meshes whose bounds' half diagonal is below this are not drawn (m; 0: all).
    float minObjectRadius = 0;
    Ref<RenderTexture> targetTexture;
    bool orthographic = false;
    float orthographicSize = 5;  // half height, m
    Vector4 rect{0, 0, 1, 1};    // normalised viewport x, y, width, height

    float aspect() const;
    void SetAspect(float a) { aspect_ = a; }
    void ResetAspect() { aspect_ = 0; }
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 projectionMatrix() const;
    void SetProjectionMatrix(const Matrix4x4& m);
    void ResetProjectionMatrix() { customProjection_ = false; }
    bool hasCustomProjection() const { return customProjection_; }
    Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& m);
    void ResetWorldToCameraMatrix() { customView_ = false; }
    Matrix4x4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }
    Matrix4x4 ViewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

    // Screen points are pixels from the bottom-left with z = metres in front of the camera.
    Vector3 WorldToScreenPoint(const Vector3& p) const;
    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 ScreenToWorldPoint(const Vector3& p) const;
    Vector3 ViewportToWorldPoint(const Vector3& p) const;
    Ray ScreenPointToRay(const Vector3& p) const;
    Ray ViewportPointToRay(const Vector3& p) const;

    // The enabled camera on an active object tagged "MainCamera" (null when none).
    static Camera* main();
    static const std::vector<Camera*>& allCameras() { return all_; }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<Camera>& t);

private:
    float aspect_ = 0;  // 0: from the target
    bool customProjection_ = false, customView_ = false;
    Matrix4x4 projection_{1}, view_{1};
    int listIndex_ = -1;
    static inline std::vector<Camera*> all_;
};

}  // namespace ew
