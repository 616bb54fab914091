#pragma once
// Per-car lane follower of a traffic road. Declared here so the pools can take it off a parked
// car; its state and behaviour come with the traffic spawner.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class MovePath : public Behaviour {
public:
    static void Reflect(TypeBuilder<MovePath>&) {}
};

}  // namespace ew
