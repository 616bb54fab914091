#pragma once
#include "platform/core/math.h"

namespace ew {

// One point of a found route.
struct GwWaypoint {
    Vector3 position{0, 0, 0};
};

}  // namespace ew
