/*
 * Stores nodes in a vector and maps each id to its slot there, so a search can work with plain
 * indices.
 */
#include "navigation/gw_node_map.h"

namespace ew {

GwNode& GwNodeMap::Set(int id, const Vector3& position) {
    // The current size is the slot a new node is about to take.
    auto [it, added] = slots_.try_emplace(id, static_cast<int>(nodes_.size()));
    // Growing the vector can move the nodes, so references from earlier calls may dangle.
    if (added) return nodes_.emplace_back(id, position);
    GwNode& n = nodes_[static_cast<size_t>(it->second)];
    // Replacing a node also drops its edges, while its slot stays the same.
    n = GwNode(id, position);
    return n;
}

GwNode* GwNodeMap::Find(int id) {
    int s = IndexOf(id);
    return s < 0 ? nullptr : &nodes_[static_cast<size_t>(s)];
}

const GwNode* GwNodeMap::Find(int id) const {
    int s = IndexOf(id);
    return s < 0 ? nullptr : &nodes_[static_cast<size_t>(s)];
}

int GwNodeMap::IndexOf(int id) const {
    auto it = slots_.find(id);
    return it == slots_.end() ? -1 : it->second;
}

void GwNodeMap::Clear() {
    nodes_.clear();
    slots_.clear();
}

void GwNodeMap::ResolveConnections() {
    for (GwNode& n : nodes_)
        for (GwConnection& c : n.connections) c.nodeIndex = IndexOf(c.connectedNodeID);
}

}  // namespace ew
