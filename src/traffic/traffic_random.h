#pragma once
// The traffic's own random numbers (pool labels, horn pauses, liveries): one seeded generator,
// so a run with a fixed frame time repeats exactly.
#include <random>

namespace ew {

inline std::mt19937& TrafficRandom() {
    static std::mt19937 rng(20261224u);
    return rng;
}
// Uniform in lo ... hi, both included.
inline int TrafficRandomInt(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(TrafficRandom());
}
inline float TrafficRandomFloat(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(TrafficRandom());
}

}  // namespace ew
