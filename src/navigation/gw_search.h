#pragma once
// A* over a GwNodeMap with straight-line costs. It returns exactly what a search with a plain
// open list scanned in order gives (lowest f, the earlier-opened node on ties), but keeps the
// open set in a binary heap keyed by (f, opening order) and marks closed nodes in the nodes.
#include <cmath>
#include <cstdint>
#include <vector>

#include "navigation/gw_node_map.h"

namespace ew {

// Straight-line distance, summed in the same order as Vec3::Distance so results match bit for bit.
inline float GwDistance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

class GwSearch {
public:
    enum class Status { Paused, Reached, Exhausted };

    // Resets the search values of every node and opens the start slot.
    void Begin(GwNodeMap& nodes, int startSlot, int targetSlot);
    // Expands nodes until the target is closed or the open set runs empty. After an expansion
    // whose count is a multiple of `frameLimit` it returns Paused first (the caller waits a
    // frame and calls again); the expansion count starts at 1 and carries over between calls.
    Status Run(int frameLimit);

    int currentSlot() const { return current_; }
    int expansions() const { return static_cast<int>(counter_) - 1; }
    bool reached() const { return reached_; }

private:
    struct Entry {
        float f;
        uint32_t order;
        int slot;
    };
    static bool Before(const Entry& a, const Entry& b) {
        return a.f < b.f || (a.f == b.f && a.order < b.order);
    }
    void Push(int slot);
    int PopMin();
    void SiftUp(size_t i);
    void SiftDown(size_t i);
    void Place(size_t i, const Entry& e);

    GwNodeMap* nodes_ = nullptr;
    std::vector<Entry> heap_;
    int target_ = -1;
    int current_ = -1;
    uint32_t nextOrder_ = 0;
    uint64_t counter_ = 1;
    bool reached_ = false;
};

}  // namespace ew
