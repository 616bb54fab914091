#pragma once
// Mesh: vertex streams plus one index list per sub-mesh (one material each). Kept on the CPU;
// the GL copy is made the first time it is drawn and refreshed after the data changes.
#include <cstdint>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/math.h"
#include "platform/data/asset.h"

namespace ew {

class Mesh : public Asset {
public:
    Mesh() = default;
    ~Mesh() override;

    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;  // empty: worked out by RecalculateNormals on upload
    std::vector<Vector2> uv;       // empty: zero
    std::vector<Color> colors;     // empty: white

    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int n) {
        submeshes_.resize(static_cast<size_t>(std::max(0, n)));
        MarkChanged();
    }
    void SetTriangles(std::vector<uint32_t> indices, int submesh = 0);
    // Every sub-mesh at once (one pass over the vertices instead of one per sub-mesh).
    void SetSubMeshes(std::vector<std::vector<uint32_t>> perSubMesh);
    const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
    // All sub-meshes in one list.
    std::vector<uint32_t> triangles() const;

    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }
    // Call after editing the vertex vectors directly: recomputes bounds and re-uploads.
    void MarkChanged();
    void Clear();
    long TriangleCount() const;

    // GL side (used by the renderer only).
    struct Gpu {
        unsigned vao = 0, vbo = 0, ebo = 0;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;  // first index, count per sub-mesh
    };
    const Gpu* Upload();  // null headless or empty
    uint32_t version() const { return version_; }

private:
    std::vector<std::vector<uint32_t>> submeshes_;
    Bounds bounds_;
    uint32_t version_ = 1;
    uint32_t uploadedVersion_ = 0;
    unsigned generation_ = 0;
    Gpu gpu_;
    void ReleaseGpu();
};

}  // namespace ew
