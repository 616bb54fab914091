/*
 * Makes the two end ids, the disabled flag and the direction of an authored edge reachable by name
 * through reflection.
 */
#include "navigation/graphway_connection.h"

namespace ew {

void GraphwayConnection::Reflect(TypeBuilder<GraphwayConnection>& t) {
    t.Field("nodeIDA", &GraphwayConnection::nodeIDA)
        .Field("nodeIDB", &GraphwayConnection::nodeIDB)
        .Field("disabled", &GraphwayConnection::disabled)
        .Field("connectionType", &GraphwayConnection::connectionType);
}

}  // namespace ew
