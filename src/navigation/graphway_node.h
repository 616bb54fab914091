#pragma once
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

// Authored road-graph node: a child of the graph's "Nodes" object; its world position is the node's.
class GraphwayNode : public Behaviour {
public:
    int nodeID = -1;

    void SetNodeID(int id) { nodeID = id; }

    static void Reflect(TypeBuilder<GraphwayNode>& t);
};

}  // namespace ew
