#pragma once
// A cyclist along a path: pedals ("Take 001") while its path follower moves, "idle1" otherwise.
#include "world/path_walker.h"

namespace ew {

class BicycleRun : public PathWalker {
public:
    static void Reflect(TypeBuilder<BicycleRun>& t) { t.Base<PathWalker>(); }

protected:
    const char* MovingState() const override { return "Take 001"; }
};

}  // namespace ew
