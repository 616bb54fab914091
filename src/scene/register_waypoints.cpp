/*
 * Registers the path enums and the four path components by name, after the core types.
 */
#include "scene/register_waypoints.h"

#include "platform/core/reflect.h"
#include "scene/waypoint.h"
#include "scene/waypoint_manager.h"
#include "scene/waypoint_mover.h"
#include "scene/waypoints_holder.h"

namespace ew {

void RegisterWaypointTypes() {
    // Called here so that the path types can also be registered alone, without RegisterSceneTypes.
    RegisterCoreTypes();
    TypeRegistry::RegisterEnum<FollowingType>("FollowingType",
                                              {{"Simple", 0}, {"Facing", 1}, {"SmoothFacing", 2}});
    // PenumpangMover seats a passenger only on a Once path, number 0 here.
    TypeRegistry::RegisterEnum<LoopingType>("LoopingType", {{"Once", 0}, {"Cycled", 1}, {"PingPong", 2}});
    TypeRegistry::Register<Waypoint>("Waypoint");
    TypeRegistry::Register<WaypointsHolder>("WaypointsHolder");
    TypeRegistry::Register<WaypointManager>("WaypointManager");
    TypeRegistry::Register<WaypointMover>("WaypointMover");
}

}  // namespace ew
