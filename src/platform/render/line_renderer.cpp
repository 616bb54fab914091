/*
 * Stores a line's points and turns them into a ribbon of paired vertices in world space. The
 * setters that change points also raise version_, so a reader can tell that the vertices need
 * rebuilding; writing the public fields directly does not raise it.
 */
#include "platform/render/line_renderer.h"

#include "platform/core/game_object.h"
#include "platform/core/log.h"

namespace ew {

// A negative count becomes zero; added points start at the origin and existing ones keep their
// values.
void LineRenderer::SetPositionCount(int n) {
    positions.resize(static_cast<size_t>(std::max(0, n)), Vector3(0));
    ++version_;
}

void LineRenderer::SetPosition(int i, const Vector3& p) {
    if (i < 0 || i >= positionCount()) {
        Debug::LogError("LineRenderer \"{}\": SetPosition({}) outside 0..{}", Name(), i, positionCount() - 1);
        return;
    }
    positions[static_cast<size_t>(i)] = p;
    ++version_;
}

Vector3 LineRenderer::GetPosition(int i) const {
    if (i < 0 || i >= positionCount()) return Vector3(0);
    return positions[static_cast<size_t>(i)];
}

void LineRenderer::SetPositions(const std::vector<Vector3>& ps) {
    positions = ps;
    ++version_;
}

Bounds LineRenderer::bounds() const {
    Bounds b;
    bool first = true;
    const Matrix4x4& m = transform()->LocalToWorldMatrix();
    const float w = std::max(startWidth, endWidth) * widthMultiplier;
    for (const Vector3& p0 : positions) {
        Vector3 p = useWorldSpace ? p0 : Vector3(m * Vector4(p0, 1));
        if (first)
            b = Bounds(p, Vector3(0)), first = false;
        else
            b.Encapsulate(p);
    }
    // The ribbon turns towards the camera, so its half width is added on every axis, using the
    // wider end.
    b.extents += Vector3(w * 0.5f);
    return b;
}

void LineRenderer::BuildVertices(std::vector<Vertex>& out) const {
    out.clear();
    const size_t n = positions.size();
    if (n < 2) return;
    const Matrix4x4& m = transform()->LocalToWorldMatrix();
    auto at = [&](size_t i) { return useWorldSpace ? positions[i] : Vector3(m * Vector4(positions[i], 1)); };
    // A loop repeats its first point at the end to close the ribbon: 3 points give 4 pairs, 8
    // vertices.
    const size_t count = loop ? n + 1 : n;
    // Length along the line decides width and colour, so long and short segments blend evenly.
    float total = 0;
    for (size_t i = 1; i < count; ++i) total += Vec3::Distance(at(i % n), at(i - 1));
    float run = 0;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        Vector3 p = at(i % n);
        // The direction runs from the previous point to the next, which smooths corners. In a loop
        // of 3, the first and the closing pair both use points 2 and 1, so the seam matches.
        Vector3 prev = i > 0 ? at(i - 1) : (loop ? at(n - 1) : p);
        Vector3 next = i + 1 < count ? at((i + 1) % n) : (loop ? at(1 % n) : p);
        if (i > 0) run += Vec3::Distance(p, prev);
        Vector3 dir = Vec3::Normalized(next - prev);
        // Coinciding neighbours give no direction, as in a loop of two points, so a fixed one
        // stands in.
        if (dir == Vector3(0)) dir = Vec3::forward;
        // Points at 0, 1 and 10 m give t = 0, 0.1 and 1; widths from 1 to 3 are then 1, 1.2 and 3.
        // A line of zero length keeps t at 0 instead of dividing by zero.
        float t = total > 0 ? run / total : 0;
        float width = Mathf::Lerp(startWidth, endWidth, t) * widthMultiplier;
        Color c = Color::Lerp(startColor, endColor, t);
        out.push_back({p, dir, -1, width, c});
        out.push_back({p, dir, 1, width, c});
    }
}

void LineRenderer::Reflect(TypeBuilder<LineRenderer>& t) {
    t.Base<Renderer>()
        .Field("positions", &LineRenderer::positions)
        .Field("startWidth", &LineRenderer::startWidth)
        .Field("endWidth", &LineRenderer::endWidth)
        .Field("widthMultiplier", &LineRenderer::widthMultiplier)
        .Field("startColor", &LineRenderer::startColor)
        .Field("endColor", &LineRenderer::endColor)
        .Field("useWorldSpace", &LineRenderer::useWorldSpace)
        .Field("loop", &LineRenderer::loop);
}

}  // namespace ew
