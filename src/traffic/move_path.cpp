/*
 * Gives a car its lane, direction and first target point at spawn, asking the traffic manager for
 * that point's position.
 */
#include "traffic/move_path.h"

#include "traffic/traffic_manager.h"

namespace ew {

void MovePath::InitStartPosition(int lane, int column, bool loopFlag, bool forwardFlag) {
    w = lane;
    forward = forwardFlag;
    loop = loopFlag;
    TrafficManager* tm = trafficManager.get();
    if (!tm) return;
    targetPointsTotal = tm->getPointsTotal(0) - 2;
    const int n = targetPointsTotal;
    int first;
    // With n = 10 and column 4, a forward car heads for 5 and a backward one for 4. On a loop,
    // column 0 or 10 wraps instead: forward starts at 1, backward at 10.
    if (loop && column > 0 && column < n)
        first = forward ? column + 1 : column;  // NOLINT(bugprone-branch-clone): as on an open path
    else if (loop)
        first = forward ? 1 : n;
    else
        first = forward ? column + 1 : column;
    targetPoint = first;
    finishPos = tm->getNextPoint(w, first);
}

void MovePath::Reflect(TypeBuilder<MovePath>& t) {
    t.Field("w", &MovePath::w)
        .Field("forward", &MovePath::forward)
        .Field("trafficManager", &MovePath::trafficManager)
        .Field("finishPos", &MovePath::finishPos)
        .Field("nextFinishPos", &MovePath::nextFinishPos)
        .Field("targetPoint", &MovePath::targetPoint)
        .Field("targetPointsTotal", &MovePath::targetPointsTotal)
        .Field("loop", &MovePath::loop);
}

}  // namespace ew
