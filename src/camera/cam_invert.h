#pragma once
// A mirrored camera (the vehicle's mirrors): before culling, its projection becomes the normal
// one times scale(-1, 1, 1), which flips the picture left to right; while it draws, the
// renderer's winding for back-face culling is inverted so the flipped geometry keeps its front
// faces, and it is restored afterwards.
// Scene wiring: on an object with a Camera.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class Camera;

class CamInvert : public Behaviour {
public:
    Ref<Camera> cam;

    void Start() override;
    void OnPreCull();
    void OnPreRender();
    void OnPostRender();

    static Matrix4x4 Mirrored(const Matrix4x4& projection);
    static void Reflect(TypeBuilder<CamInvert>& t);
};

}  // namespace ew
