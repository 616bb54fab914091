/*
 * Registers the waypoint's five settings by name with the reflection builder; the point itself
 * runs no logic.
 */
#include "scene/waypoint.h"

namespace ew {

void Waypoint::Reflect(TypeBuilder<Waypoint>& t) {
    t.Field("delay", &Waypoint::delay)
        .Field("angle", &Waypoint::angle)
        .Field("callFunction", &Waypoint::callFunction)
        .Field("callExitFunction", &Waypoint::callExitFunction)
        .Field("newMoverSpeed", &Waypoint::newMoverSpeed);
}

}  // namespace ew
