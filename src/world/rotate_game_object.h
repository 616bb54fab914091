#pragma once
// Spins its object at constant speeds every physics step, about its own axes or the world's.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class RotateGameObject : public Behaviour {
public:
    float rot_speed_x = 0, rot_speed_y = 0, rot_speed_z = 0;  // degrees per second
    bool local = false;

    void FixedUpdate() override;
    static void Reflect(TypeBuilder<RotateGameObject>& t);
};

}  // namespace ew
