#pragma once
// The ten seat paths of the bus, one per seat number 1..10; on the object tagged "Waypoint".
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "scene/waypoints_holder.h"

namespace ew {

class WaypointManager : public Behaviour {
public:
    Ref<WaypointsHolder> waypoint1, waypoint2, waypoint3, waypoint4, waypoint5, waypoint6, waypoint7,
        waypoint8, waypoint9, waypoint10;

    // The path of seat 1..10; null for other numbers or an unset path.
    WaypointsHolder* ForSeat(int seat) const;

    static void Reflect(TypeBuilder<WaypointManager>& t);
};

}  // namespace ew
