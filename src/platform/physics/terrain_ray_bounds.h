#pragma once
// Private to the physics folder: the height range of a static height field per block of cells,
// so a ray that passes wholly above (or below) the ground it crosses skips the library's walk
// over the height grid. Only a ray that cannot touch any of those triangles is skipped: the
// cells are taken with a margin and the heights with a tolerance, so results stay exact.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace ew {

class TerrainRayBounds {
public:
    // The height field's samples as its shape reads them: n x n, row-major (z rows of x), in
    // metres; cell size sx by sz; `mid` is the height the shape is centred on.
    void Set(const float* heights, int n, float sx, float sz, float mid);
    void Clear() { *this = TerrainRayBounds(); }
    bool empty() const { return n_ < 2; }
    // True when the segment (in the shape's own frame) cannot meet the height field.
    bool Misses(const btVector3& from, const btVector3& to) const;

private:
    static constexpr int kBlock = 4;  // cells per block side
    void Build() const;

    const float* heights_ = nullptr;
    int n_ = 0;
    float sx_ = 1, sz_ = 1, mid_ = 0;
    mutable int blocks_ = 0;  // per side; built on the first query
    mutable std::vector<float> lo_, hi_;
};

}  // namespace ew
