#pragma once
// Axis-aligned box: centre and half extents.
#include <algorithm>

#include "platform/core/math.h"

namespace ew {

struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};

    Bounds() = default;
    Bounds(const Vector3& c, const Vector3& size) : center(c), extents(size * 0.5f) {}
    Vector3 size() const { return extents * 2.0f; }
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    static Bounds FromMinMax(const Vector3& lo, const Vector3& hi) {
        Bounds b;
        b.SetMinMax(lo, hi);
        return b;
    }
    void SetMinMax(const Vector3& lo, const Vector3& hi) {
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
    void Encapsulate(const Vector3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
    bool Contains(const Vector3& p) const {
        Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    // Squared distance from p to the box (0 inside).
    float SqrDistance(const Vector3& p) const {
        Vector3 d = glm::max(glm::abs(p - center) - extents, Vector3(0));
        return glm::dot(d, d);
    }
    // The box around this one after transforming it by m.
    Bounds Transformed(const Matrix4x4& m) const {
        Bounds b;
        b.center = Vector3(m * Vector4(center, 1));
        Matrix4x4 a(1);
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) a[c][r] = std::abs(m[c][r]);
        b.extents = Vector3(a * Vector4(extents, 0));
        return b;
    }
};

}  // namespace ew
