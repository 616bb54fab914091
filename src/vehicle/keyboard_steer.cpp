#include "vehicle/keyboard_steer.h"

#include <algorithm>
#include <cmath>

namespace ew {

float KeyboardSteer::Lock(float kmh) const {
    float v = std::abs(kmh);
    if (!(v > lowSpeedKmh)) return 1.0f;
    float r = lowSpeedKmh / v;
    return std::clamp(r * r, minLock, 1.0f);
}

float KeyboardSteer::Step(float req, float kmh, float dt) {
    req = std::isfinite(req) ? std::clamp(req, -1.0f, 1.0f) : 0.0f;
    lastRequest_ = req;
    if (!(dt > 0)) return value;
    float lock = Lock(kmh);
    float target = req * lock;
    // Winding further out from centre goes at the turn rate; everything toward centre
    // (release, a counter-steer, a lock shrinking as the vehicle speeds up) at the return rate.
    bool outward =
        target != 0 && (value == 0 || (target > 0) == (value > 0)) && std::abs(target) > std::abs(value);
    float rate = outward ? lock / turnTime : std::max(returnRate, lock / turnTime);
    float step = rate * dt;
    if (std::abs(target - value) <= step)
        value = target;
    else
        value += target > value ? step : -step;
    return value;
}

}  // namespace ew
