#pragma once
// The traffic car driver. Declared here so the pools can take it off a parked car; its
// behaviour comes with the traffic car driver.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class CarAIController : public Behaviour {
public:
    static void Reflect(TypeBuilder<CarAIController>&) {}
};

}  // namespace ew
