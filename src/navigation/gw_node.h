#pragma once
// Run-time form of one road-graph node: its position, its outgoing edges and the values of the
// search in progress.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ew {

// An outgoing edge of the node that holds it.
struct GwConnection {
    int connectedNodeID = -1;
    bool disabled = false;
    // Slot of the connected node in its graph, filled in when the graph resolves its edges;
    // -1 until then (the search resolves it on first use).
    int nodeIndex = -1;
};

class GwNode {
public:
    int nodeID = -1;
    Vector3 position{0, 0, 0};
    // Keyed by the connected node id, in the order the edges were added.
    std::vector<GwConnection> connections;
    float gCost = 0;  // cost from the start
    float hCost = 0;  // estimate to the target
    int parentNodeID = -1;

    GwNode() = default;
    GwNode(int id, const Vector3& pos) : nodeID(id), position(pos) {}

    // Adds an edge to `id`, or only updates its disabled flag when one exists.
    void AddConnection(int id, bool disabled);
    // These change an existing edge and ignore a missing one.
    void UpdateConnection(int id, bool disabled);
    void DisableConnection(int id) { UpdateConnection(id, true); }
    void EnableConnection(int id) { UpdateConnection(id, false); }
    void RemoveConnection(int id);
    GwConnection* FindConnection(int id);
    const GwConnection* FindConnection(int id) const;

    void ResetPathfindingVars();
    float FCost() const { return gCost + hCost; }

private:
    friend class GwSearch;
    // Search bookkeeping; the heap slot while open.
    enum class SearchState : uint8_t { Untouched, Open, Closed };
    SearchState state_ = SearchState::Untouched;
    int heapPos_ = -1;
};

}  // namespace ew
