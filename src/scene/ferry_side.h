#pragma once
// On each ferry of a crossing that has one ferry waiting at either quay: the two berths are
// where the other ferry lands, so only the ferry on the player's side of the water stays when
// the chunk comes up; the other one is put away for this visit.
//
// Scene wiring: `shoreX`, the middle of the water along x; `westBerth`, whether this ferry
// waits on the west side.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class FerrySide : public Behaviour {
public:
    float shoreX = 0;  // m
    bool westBerth = true;

    void Start() override;

    static void Reflect(TypeBuilder<FerrySide>& t);
};

}  // namespace ew
