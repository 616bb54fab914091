#pragma once
// Marks one marker of a traffic road (a child of its TrafficManager); nothing runs on it.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class TrafficPoint : public Behaviour {
public:
    static void Reflect(TypeBuilder<TrafficPoint>&) {}
};

}  // namespace ew
