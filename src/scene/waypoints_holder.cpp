/*
 * Keeps a path's ordered waypoint list and gives bounds-checked access to it. The list is filled
 * once, by whichever comes first of the holder's Awake and a follower's request.
 */
#include "scene/waypoints_holder.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace ew {

void WaypointsHolder::Reflect(TypeBuilder<WaypointsHolder>& t) {
    t.Field("waypoints", &WaypointsHolder::waypoints).Method("Clean", &WaypointsHolder::Clean);
}

void WaypointsHolder::Awake() {
    EnsureFilled();
}

void WaypointsHolder::EnsureFilled() {
    if (filled_) return;
    filled_ = true;
    // A list that already has entries is kept, so adding a waypoint before the first fill means
    // the children are not collected.
    if (waypoints.empty()) {
        // Inactive markers count too: a path point is a position, not a live object.
        for (Waypoint* w : gameObject()->GetComponentsInChildren<Waypoint>(true)) waypoints.emplace_back(w);
    }
    Clean();
}

void WaypointsHolder::AddWaypoint(Waypoint* waypoint) {
    waypoints.emplace_back(waypoint);
}

Waypoint* WaypointsHolder::CreateWaypoint(const Vector3& position, std::string_view name) {
    auto* g = new GameObject(name, gameObject()->scene());
    g->transform()->SetParent(transform());
    // Placed after parenting, so the parent's pose doesn't shift the requested position.
    g->transform()->SetPosition(position);
    auto* w = g->AddComponent<Waypoint>();
    AddWaypoint(w);
    return w;
}

// The order is kept but entries behind a removed one move down, so an index held by a follower may
// then mean another waypoint.
void WaypointsHolder::Clean() {
    waypoints.erase(
        std::remove_if(waypoints.begin(), waypoints.end(), [](const Ref<Waypoint>& w) { return !w; }),
        waypoints.end());
}

Waypoint* WaypointsHolder::At(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return waypoints[static_cast<size_t>(index)].get();
}

}  // namespace ew
