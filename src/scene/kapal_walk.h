#pragma once
// On the ferry: `Hilang`, named by the last waypoint of the ferry's path, sets the carried
// vehicle free at the far quay: detached from the ferry, back in the game scene (a child of
// the ferry belongs to the chunk scene, which is unloaded later), physics-driven again and at
// rest relative to the quay.
//
// Scene wiring: none; `player` is found by the "Player" tag before the first frame.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class KapalWalk : public Behaviour {
public:
    Ref<GameObject> player;

    void Start() override;
    void Hilang();

    static void Reflect(TypeBuilder<KapalWalk>& t);
};

}  // namespace ew
