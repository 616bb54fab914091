#pragma once
// Puts the player's vehicle back on the road when it has left the world: sunk through the
// ground, fallen off every piece of ground, or sunk in deep water. It goes where the paid
// teleport puts it (the chunk's crane point, or the start when no chunk is loaded yet), at
// rest, free of charge, and the player is told why.
//
// Scene wiring: on the game-scene controller, beside GameManager (found by the "GameController"
// tag when not set).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class GameManager;

class VehicleRecovery : public Behaviour {
public:
    enum class Reason { None, BelowGround, OffTheWorld, DeepWater };

    Ref<GameManager> gameManager;
    float belowGround = 3.0f;   // m under the ground's surface
    float worldFloor = -20.0f;  // m: lower than this over no ground at all
    float underWater = 1.5f;    // m of water over the vehicle's origin (its wheels' contact)
    int recoveries = 0;         // how often it has put the vehicle back this drive

    // Why a vehicle at `p` has to be put back, given the loaded ground and water.
    Reason Check(const Vector3& p) const;
    // Puts the vehicle back at once, with the message for `why`.
    void Recover(Reason why);

    void Start() override;
    void Update() override;
    static void Reflect(TypeBuilder<VehicleRecovery>& t);

private:
    bool reportedBadTarget_ = false;
};

}  // namespace ew
