#pragma once
#include "platform/core/game_object.h"

namespace ew::VETRA {

// Pool operations on an object, through the scene's registry.
class ObjectPoolingExtentions {
public:
    // Gives the object back to the pool that handed it out (nothing without a registry).
    static void Recycle(GameObject* obj);
    // True when a pool handed the object out (it need not be parked now).
    static bool IsOnPool(GameObject* obj);
};

}  // namespace ew::VETRA
