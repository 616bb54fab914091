#pragma once
// Per-car lane follower of a traffic road: which lane, which way, and the lane point the car
// drives to. Fitted by the TrafficManager at each spawn; the pool takes it off again.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "traffic/pool/pool_fitted.h"

namespace ew {

class TrafficManager;

class MovePath : public Behaviour, public VETRA::PoolFitted {
public:
    int w = 0;            // lane (grid row)
    bool forward = true;  // towards higher columns
    Ref<TrafficManager> trafficManager;
    Vector3 finishPos{0, 0, 0};      // current target
    Vector3 nextFinishPos{0, 0, 0};  // the one after; zero until the first advance
    int targetPoint = 0;             // column of finishPos
    int targetPointsTotal = 0;       // n, the last marker's column
    bool loop = false;

    // Lane, spawn column, loop flag and direction; trafficManager must be set first.
    void InitStartPosition(int lane, int column, bool loopFlag, bool forwardFlag);

    static void Reflect(TypeBuilder<MovePath>& t);
};

}  // namespace ew
