#pragma once
// One point of a walking path; its position is its object's.
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Waypoint : public Behaviour {
public:
    float delay = 0;               // s to wait on arrival (0 = none)
    float angle = 0;               // degrees of roll the follower should have here
    std::string callFunction;      // operation sent to the follower's object on arrival
    std::string callExitFunction;  // operation sent as the follower sets off again
    float newMoverSpeed = 0;       // new cruising speed from here on, units/s (0 = unchanged)

    static void Reflect(TypeBuilder<Waypoint>& t);
};

}  // namespace ew
