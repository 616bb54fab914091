/*
 * Edits a node's outgoing edges through linear lookups by target id, so adding an edge twice only
 * overwrites its disabled flag.
 */
#include "navigation/gw_node.h"

#include <algorithm>

namespace ew {

// The pointer leads into the vector, so adding or removing an edge can invalidate it.
GwConnection* GwNode::FindConnection(int id) {
    for (auto& c : connections)
        if (c.connectedNodeID == id) return &c;
    return nullptr;
}

const GwConnection* GwNode::FindConnection(int id) const {
    for (auto& c : connections)
        if (c.connectedNodeID == id) return &c;
    return nullptr;
}

void GwNode::AddConnection(int id, bool disabled) {
    if (GwConnection* c = FindConnection(id)) {
        c->disabled = disabled;
        return;
    }
    // The -1 leaves the target's slot unresolved until the map or the search looks it up.
    connections.push_back(GwConnection{id, disabled, -1});
}

void GwNode::UpdateConnection(int id, bool disabled) {
    if (GwConnection* c = FindConnection(id)) c->disabled = disabled;
}

void GwNode::RemoveConnection(int id) {
    auto it = std::find_if(connections.begin(), connections.end(),
                           [id](const GwConnection& c) { return c.connectedNodeID == id; });
    if (it != connections.end()) connections.erase(it);
}

// The search state and heap position are not touched here; GwSearch::Begin resets them itself.
void GwNode::ResetPathfindingVars() {
    gCost = 0;
    hCost = 0;
    parentNodeID = -1;
}

}  // namespace ew
