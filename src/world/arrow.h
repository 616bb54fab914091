#pragma once
// Turns its object half round about its own vertical axis when it starts (a sign or arrow
// modelled facing the other way).
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Arrow : public Behaviour {
public:
    void Start() override;
    static void Reflect(TypeBuilder<Arrow>&) {}
};

}  // namespace ew
