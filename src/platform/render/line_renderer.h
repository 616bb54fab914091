#pragma once
// LineRenderer: a ribbon through a list of points, turned to face the camera, drawn after the
// opaque scene with a depth bias so it lies on top of the road it follows (the GPS line).
#include <vector>

#include "platform/render/renderer.h"

namespace ew {

class LineRenderer : public Renderer {
public:
    std::vector<Vector3> positions;  // world space unless useWorldSpace is off
    float startWidth = 1, endWidth = 1;
    float widthMultiplier = 1;
    Color startColor = Color::white(), endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int n);
    void SetPosition(int i, const Vector3& p);
    Vector3 GetPosition(int i) const;
    void SetPositions(const std::vector<Vector3>& ps);

    Bounds bounds() const override;
    bool HasGeometry() const override { return positions.size() >= 2; }
    bool BoundsFollowTransform() const override { return false; }

    // The ribbon as the GPU draws it: two vertices per point (side -1 and +1), world space.
    struct Vertex {
        Vector3 position;
        Vector3 direction;  // along the line at this point
        float side, width;
        Color color;
    };
    void BuildVertices(std::vector<Vertex>& out) const;
    uint32_t version() const { return version_; }

    static void Reflect(TypeBuilder<LineRenderer>& t);

private:
    uint32_t version_ = 1;
};

}  // namespace ew
