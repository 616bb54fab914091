#pragma once
// A path: an ordered list of waypoints, by default the Waypoint children of the holder.
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "scene/waypoint.h"

namespace ew {

class WaypointsHolder : public Behaviour {
public:
    std::vector<Ref<Waypoint>> waypoints;

    void AddWaypoint(Waypoint* waypoint);
    // A new child object of that name at the position, with a Waypoint, appended to the path.
    Waypoint* CreateWaypoint(const Vector3& position, std::string_view name);
    // Drops entries whose waypoint is gone.
    void Clean();

    // The waypoint at an index, null when the index is outside the list or the entry is gone.
    Waypoint* At(int index) const;
    int Count() const { return static_cast<int>(waypoints.size()); }

    // Fills an empty list from the Waypoint children, once; the holder does it when it comes
    // up, and a follower set up before that asks for it first.
    void EnsureFilled();

    void Awake() override;

    static void Reflect(TypeBuilder<WaypointsHolder>& t);

private:
    bool filled_ = false;
};

}  // namespace ew
