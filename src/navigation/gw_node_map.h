#pragma once
// The graph's nodes keyed by id, iterated in the order their ids were first stored (the order
// the authored node objects come in). Storing an id again replaces that node in its slot.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "navigation/gw_node.h"

namespace ew {

class GwNodeMap {
public:
    // Stores a fresh node under `id`, replacing an earlier one in place.
    GwNode& Set(int id, const Vector3& position);
    GwNode* Find(int id);
    const GwNode* Find(int id) const;
    int IndexOf(int id) const;  // slot of the node, -1 when absent
    bool Contains(int id) const { return IndexOf(id) >= 0; }
    void Clear();

    // Fills every edge's cached slot of its connected node (-1 for ids with no node).
    void ResolveConnections();

    size_t size() const { return nodes_.size(); }
    bool empty() const { return nodes_.empty(); }
    GwNode& operator[](size_t slot) { return nodes_[slot]; }
    const GwNode& operator[](size_t slot) const { return nodes_[slot]; }
    std::vector<GwNode>::iterator begin() { return nodes_.begin(); }
    std::vector<GwNode>::iterator end() { return nodes_.end(); }
    std::vector<GwNode>::const_iterator begin() const { return nodes_.begin(); }
    std::vector<GwNode>::const_iterator end() const { return nodes_.end(); }

private:
    std::vector<GwNode> nodes_;
    std::unordered_map<int, int> slots_;
};

}  // namespace ew
