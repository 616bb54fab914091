#pragma once
// A cow along a path: "walk" while its path follower moves, "eat" while it waits.
#include "world/path_walker.h"

namespace ew {

class SapiWalk : public PathWalker {
public:
    static void Reflect(TypeBuilder<SapiWalk>& t) { t.Base<PathWalker>(); }

protected:
    const char* RestingState() const override { return "eat"; }
};

}  // namespace ew
