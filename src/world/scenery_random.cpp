/*
 * Builds one shared generator on first use, from a fixed seed.
 */
#include "world/scenery_random.h"

namespace ew {

SeededRandom& SceneryRandom::Get() {
    static SeededRandom rng(20261224);
    return rng;
}

}  // namespace ew
