/*
 * Sorts draw items by state, by instanced group with near groups first, or by falling distance.
 * The opaque sort builds on the state sort, which makes equal items neighbours, and reuses its
 * group and scratch lists between calls.
 */
#include "platform/render/draw_order.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace ew {

namespace {
auto StateOf(const DrawItem& d) {
    return std::make_tuple(d.queue, d.kind, d.material, d.mesh, d.submesh);
}
bool SameGroup(const DrawItem& a, const DrawItem& b) {
    return StateOf(a) == StateOf(b);
}
}  // namespace

int DrawOrder::DistanceBucket(float sqrDistance) {
    if (!(sqrDistance >= 64.0f)) return 0;  // also NaN
    // log2 of the distance over 8 m, from the squared distance: half the exponent.
    const int b = std::ilogb(sqrDistance / 64.0f) / 2;
    return std::clamp(b + 1, 1, 7);
}

void DrawOrder::SortByState(std::vector<DrawItem>& items) {
    std::sort(items.begin(), items.end(),
              [](const DrawItem& a, const DrawItem& b) { return StateOf(a) < StateOf(b); });
}

void DrawOrder::SortOpaque(std::vector<DrawItem>& items) {
    SortByState(items);
    groups_.clear();
    for (uint32_t i = 0; i < items.size();) {
        uint32_t j = i + 1;
        float nearest = items[i].distance;
        while (j < items.size() && SameGroup(items[j], items[i]))
            nearest = std::min(nearest, items[j++].distance);
        const DrawItem& d = items[i];
        // The range points into `items`, which must keep its order until the groups are copied
        // out.
        groups_.push_back({d.queue, DistanceBucket(nearest), d.kind, d.material, d.mesh, d.submesh, i, j});
        i = j;
    }
    std::sort(groups_.begin(), groups_.end(), [](const Group& a, const Group& b) {
        // Queue outranks distance, so a near group in a later queue still draws later.
        return std::tie(a.queue, a.bucket, a.kind, a.material, a.mesh, a.submesh) <
               std::tie(b.queue, b.bucket, b.kind, b.material, b.mesh, b.submesh);
    });
    scratch_.clear();
    for (const Group& g : groups_)
        scratch_.insert(scratch_.end(), items.begin() + g.begin, items.begin() + g.end);
    items.swap(scratch_);
}

void DrawOrder::SortBackToFront(std::vector<DrawItem>& items) {
    // Squared distances sort just as plain ones do; ties fall in no fixed order.
    std::sort(items.begin(), items.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
}

}  // namespace ew
