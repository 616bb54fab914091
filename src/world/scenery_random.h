#pragma once
// The one random source of the scenery components (flip-book speeds and delays, idle animation
// picks, random pictures). Process-wide like an engine's own generator; tests may reseed it.
#include "world/perlin_noise.h"

namespace ew {

struct SceneryRandom {
    static SeededRandom& Get();
    static void Seed(int seed) { Get().InitState(seed); }
    static float Value() { return Get().Value(); }                      // 0 .. 1
    static float Range(float a, float b) { return Get().Range(a, b); }  // a .. b
    static int Range(int a, int bExclusive) { return Get().Range(a, bExclusive); }
};

}  // namespace ew
