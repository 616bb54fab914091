#pragma once
// One animated property of one transform below the animator, as keys over time.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace ew {

enum class CurveProperty {
    Position,  // local position, 3 values
    Rotation,  // local Euler angles in degrees, 3 values, interpolated per angle (turns past 180° work)
    Scale,     // local scale, 3 values
    Active,    // the object's active flag, 1 value (> 0.5 is on); always stepped
};

enum class CurveInterpolation { Linear, Stepped };

struct Keyframe {
    float time = 0;  // s
    Vector3 value{0, 0, 0};
};

struct AnimationCurve {
    std::string path;  // "" for the animator's own object, "Arm/Hand" for a descendant
    CurveProperty property = CurveProperty::Position;
    CurveInterpolation interpolation = CurveInterpolation::Linear;
    std::vector<Keyframe> keys;  // sorted by time

    // The value at `t` seconds: the first key before it, the last after it.
    Vector3 Sample(float t) const {
        if (keys.empty()) return {0, 0, 0};
        if (t <= keys.front().time) return keys.front().value;
        if (t >= keys.back().time) return keys.back().value;
        size_t lo = 0, hi = keys.size() - 1;  // keys[lo].time <= t < keys[hi].time
        while (hi - lo > 1) {
            size_t mid = (lo + hi) / 2;
            (keys[mid].time <= t ? lo : hi) = mid;
        }
        const Keyframe& a = keys[lo];
        const Keyframe& b = keys[hi];
        if (interpolation == CurveInterpolation::Stepped || property == CurveProperty::Active) return a.value;
        float span = b.time - a.time;
        float u = span > 0 ? (t - a.time) / span : 0;
        return a.value + (b.value - a.value) * u;
    }
};

}  // namespace ew
