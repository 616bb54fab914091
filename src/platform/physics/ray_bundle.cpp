/*
 * Grows one axis-aligned box around a batch of ray segments and marks it unread after each
 * addition.
 */
#include "platform/physics/ray_bundle.h"

#include <algorithm>
#include <cmath>

namespace ew {

void RayBundle::Cover(const Vector3& origin, const Vector3& direction, float maxDistance) {
    const float len = glm::length(direction);
    // Written as negated comparisons so that NaN is turned away too.
    if (!(len > 1e-8f) || !std::isfinite(len) || !(maxDistance > 0) || !std::isfinite(maxDistance)) return;
    const Vector3 end = origin + direction / len * std::min(maxDistance, 40000.0f);
    const Vector3 lo = glm::min(origin, end), hi = glm::max(origin, end);
    lo_ = any_ ? glm::min(lo_, lo) : lo;
    hi_ = any_ ? glm::max(hi_, hi) : hi;
    any_ = true;
    epoch_ = 0;
}

}  // namespace ew
