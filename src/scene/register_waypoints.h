#pragma once

namespace ew {

// Registers the waypoint path types (Waypoint, WaypointsHolder, WaypointManager,
// WaypointMover); safe to call more than once.
void RegisterWaypointTypes();

}  // namespace ew
