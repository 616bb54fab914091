#pragma once
#include "navigation/graphway_connection_types.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

// Authored road-graph edge: a child of the graph's "Connections" object.
class GraphwayConnection : public Behaviour {
public:
    int nodeIDA = -1;
    int nodeIDB = -1;
    bool disabled = false;
    GraphwayConnectionTypes connectionType = GraphwayConnectionTypes::Bidirectional;

    void SetConnectionData(int a, int b, GraphwayConnectionTypes type) {
        nodeIDA = a;
        nodeIDB = b;
        connectionType = type;
    }

    static void Reflect(TypeBuilder<GraphwayConnection>& t);
};

}  // namespace ew
