/*
 * Registers the ten seat paths by name and looks one up by seat number. The paths are separate
 * fields, so the lookup goes through a local table of pointers to them.
 */
#include "scene/waypoint_manager.h"

namespace ew {

void WaypointManager::Reflect(TypeBuilder<WaypointManager>& t) {
    t.Field("waypoint1", &WaypointManager::waypoint1)
        .Field("waypoint2", &WaypointManager::waypoint2)
        .Field("waypoint3", &WaypointManager::waypoint3)
        .Field("waypoint4", &WaypointManager::waypoint4)
        .Field("waypoint5", &WaypointManager::waypoint5)
        .Field("waypoint6", &WaypointManager::waypoint6)
        .Field("waypoint7", &WaypointManager::waypoint7)
        .Field("waypoint8", &WaypointManager::waypoint8)
        .Field("waypoint9", &WaypointManager::waypoint9)
        .Field("waypoint10", &WaypointManager::waypoint10);
}

WaypointsHolder* WaypointManager::ForSeat(int seat) const {
    const Ref<WaypointsHolder>* seats[] = {&waypoint1, &waypoint2, &waypoint3, &waypoint4, &waypoint5,
                                           &waypoint6, &waypoint7, &waypoint8, &waypoint9, &waypoint10};
    // Seats count from 1 and the table from 0, so seat 1 reads entry 0 and seat 10 entry 9; this
    // check must come before the indexing.
    if (seat < 1 || seat > 10) return nullptr;
    return seats[seat - 1]->get();
}

}  // namespace ew
