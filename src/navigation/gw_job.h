#pragma once
#include <functional>
#include <vector>

#include "navigation/gw_waypoint.h"
#include "platform/core/math.h"

namespace ew {

// Receives the route, or null when there is none. The receiver may move the vector away.
using GwPathCallback = std::function<void(std::vector<GwWaypoint>* path)>;

// One queued route request.
struct GwJob {
    Vector3 origin{0, 0, 0};
    Vector3 targetPosition{0, 0, 0};
    GwPathCallback callback;
};

}  // namespace ew
