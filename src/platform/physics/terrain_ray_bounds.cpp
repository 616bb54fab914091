/*
 * Tells cheaply whether a ray segment surely misses a terrain height grid. Set keeps the samples'
 * pointer and spacing, the first Misses call has Build reduce them to a lowest and highest height
 * per square block of cells, and Misses compares the segment's height range with that of the
 * blocks beneath it. False only means that a miss is not proved.
 */
#include "platform/physics/terrain_ray_bounds.h"

#include <algorithm>
#include <cmath>

namespace ew {

void TerrainRayBounds::Set(const float* heights, int n, float sx, float sz, float mid) {
    Clear();
    if (!heights || n < 2 || !(sx > 0) || !(sz > 0)) return;
    // Only the pointer is kept, so the samples must outlive the later Build.
    heights_ = heights;
    n_ = n;
    sx_ = sx;
    sz_ = sz;
    mid_ = mid;
}

void TerrainRayBounds::Build() const {
    const int cells = n_ - 1;
    // Rounds up so a partial block at the edge counts: if kBlock were 8, 17 cells would need 3
    // blocks.
    blocks_ = (cells + kBlock - 1) / kBlock;
    lo_.assign(static_cast<size_t>(blocks_) * static_cast<size_t>(blocks_), INFINITY);
    hi_.assign(lo_.size(), -INFINITY);
    for (int z = 0; z < n_; ++z) {
        // A sample on a block edge belongs to the cells on both sides of it.
        const int bz0 = std::max(0, (z - 1) / kBlock), bz1 = std::min(blocks_ - 1, z / kBlock);
        for (int x = 0; x < n_; ++x) {
            const float h =
                heights_[static_cast<size_t>(z) * static_cast<size_t>(n_) + static_cast<size_t>(x)];
            const int bx0 = std::max(0, (x - 1) / kBlock), bx1 = std::min(blocks_ - 1, x / kBlock);
            for (int bz = bz0; bz <= bz1; ++bz)
                for (int bx = bx0; bx <= bx1; ++bx) {
                    const size_t i =
                        static_cast<size_t>(bz) * static_cast<size_t>(blocks_) + static_cast<size_t>(bx);
                    lo_[i] = std::min(lo_[i], h);
                    hi_[i] = std::max(hi_[i], h);
                }
        }
    }
}

bool TerrainRayBounds::Misses(const btVector3& from, const btVector3& to) const {
    if (n_ < 2) return false;
    if (!blocks_) Build();
    // The grid is centred on the local origin: with 5 samples spaced 2 apart, x = -4 is sample 0
    // and x = 4 is sample 4.
    const float half = static_cast<float>(n_ - 1) * 0.5f;
    // Cells under the segment, one more on every side.
    const float x0 = std::min(from.x(), to.x()) / sx_ + half, x1 = std::max(from.x(), to.x()) / sx_ + half;
    const float z0 = std::min(from.z(), to.z()) / sz_ + half, z1 = std::max(from.z(), to.z()) / sz_ + half;
    // Converting a non-finite value to int is undefined, so no miss is claimed.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(z0) || !std::isfinite(z1)) return false;
    const int cells = n_ - 1;
    const int cx0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int cx1 = std::min(cells - 1, static_cast<int>(std::floor(x1)) + 1);
    const int cz0 = std::max(0, static_cast<int>(std::floor(z0)) - 1);
    const int cz1 = std::min(cells - 1, static_cast<int>(std::floor(z1)) + 1);
    if (cx0 > cx1 || cz0 > cz1) return true;  // wholly beside the grid
    float lo = INFINITY, hi = -INFINITY;
    for (int bz = cz0 / kBlock; bz <= cz1 / kBlock; ++bz)
        for (int bx = cx0 / kBlock; bx <= cx1 / kBlock; ++bx) {
            const size_t i = static_cast<size_t>(bz) * static_cast<size_t>(blocks_) + static_cast<size_t>(bx);
            lo = std::min(lo, lo_[i]);
            hi = std::max(hi, hi_[i]);
        }
    // Sample heights are not centred as the shape's local y is, so mid_ brings the segment to
    // their scale.
    const float y0 = std::min(from.y(), to.y()) + mid_, y1 = std::max(from.y(), to.y()) + mid_;
    // The library accepts hits a hair outside a triangle, where a steep plane runs a little higher.
    const float tolerance = 0.05f + 1e-5f * std::max(std::fabs(lo), std::fabs(hi));
    // With heights from 0 to 100 the tolerance is 0.051, so a segment must stay above 100.051 to
    // count as passing over.
    return y0 > hi + tolerance || y1 < lo - tolerance;
}

}  // namespace ew
