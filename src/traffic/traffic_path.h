#pragma once
// Marks an object that groups traffic roads; it has no behaviour of its own.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class TrafficPath : public Behaviour {
public:
    static void Reflect(TypeBuilder<TrafficPath>&) {}
};

}  // namespace ew
