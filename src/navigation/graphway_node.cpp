/*
 * Makes a node's id and its setter reachable by name through reflection.
 */
#include "navigation/graphway_node.h"

namespace ew {

void GraphwayNode::Reflect(TypeBuilder<GraphwayNode>& t) {
    t.Field("nodeID", &GraphwayNode::nodeID).Method("SetNodeID", &GraphwayNode::SetNodeID);
}

}  // namespace ew
