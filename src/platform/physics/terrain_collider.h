#pragma once
// A height field: resolution x resolution samples spread over size.x by size.z metres from the
// transform's position, heights in 0..1 scaled by size.y.
#include <memory>
#include <vector>

#include "platform/physics/collider.h"

namespace ew {

struct TerrainHeights {
    int resolution = 0;                                // samples per side (>= 2)
    Vector3 size{0, 0, 0};                             // m
    std::vector<float> heights;                        // row-major, z rows of x samples, 0..1
    float HeightAt(float localX, float localZ) const;  // bilinear, m
    // Heights in metres with their range, for the physics shape to use as they are; filled by
    // Scale (on any thread), else the shape computes its own copy.
    std::vector<float> metres;
    float lo = 0, hi = 0;
    void Scale();
};

class TerrainCollider : public Collider {
public:
    std::shared_ptr<const TerrainHeights> terrainData;
    void SetHeights(int resolution, const Vector3& size, std::vector<float> heights);
    ColliderKind kind() const override { return ColliderKind::Terrain; }
    static void Reflect(TypeBuilder<TerrainCollider>& t);
};

}  // namespace ew
