/*
 * Computes the sun's shadow matrix from camera, sun direction and distance, rounding the box's
 * centre to a grid so that small camera moves leave the matrix unchanged.
 */
#include "platform/render/shadow_box.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace ew {

ShadowBox ShadowBox::Fit(const Vector3& cameraPosition, const Vector3& cameraForward, const Vector3& toSun,
                         float distance, int baseSize) {
    ShadowBox box;
    const float radius = distance * 0.5f;
    const float texel = 2 * radius / static_cast<float>(baseSize);
    // With 2048 texels over 100 m the step is 128 texels or 6.25 m: the map grows to 2176 and the
    // half-width from 50 to 53.125 m, still 0.0488 m a texel.
    const int stepTexels = std::max(2, baseSize / kStepDivisor / 2 * 2);  // even: the edges stay on texels
    const float step = texel * static_cast<float>(stepTexels);
    box.size = baseSize + stepTexels;
    const float wide = radius + step * 0.5f;
    // A sun almost overhead is nearly parallel to Y, which would leave the view without a usable
    // sideways axis.
    const Vector3 up = std::abs(toSun.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // The light's axes through the world origin: the centre is snapped in them.
    const Matrix4x4 axes = glm::lookAtRH(Vector3(0), -toSun, up);
    const Vector3 ideal = cameraPosition + cameraForward * radius;
    const Vector3 l = Vector3(axes * Vector4(ideal, 1));
    const Vector3 snapped(std::round(l.x / step) * step, std::round(l.y / step) * step,
                          std::round(l.z / step) * step);
    box.center = Vector3(glm::inverse(axes) * Vector4(snapped, 1));
    const Matrix4x4 view = glm::lookAtRH(box.center + toSun * wide * 3.0f, box.center, up);
    const Matrix4x4 proj = glm::orthoRH_NO(-wide, wide, -wide, wide, 0.1f, wide * 6.0f);
    box.viewProjection = proj * view;
    box.halfWidth = wide;
    return box;
}

}  // namespace ew
