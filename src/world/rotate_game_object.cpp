/*
 * Scales three per-axis speeds by the fixed time step and applies them in a single Rotate call.
 */
#include "world/rotate_game_object.h"

#include "platform/core/time.h"
#include "platform/core/transform.h"

namespace ew {

void RotateGameObject::FixedUpdate() {
    // Makes the speed independent of the step length: 90 with a step of 0.02 turns 1.8 degrees.
    const float dt = Time::fixedDeltaTime;
    transform()->Rotate(Vector3(rot_speed_x, rot_speed_y, rot_speed_z) * dt,
                        local ? Space::Self : Space::World);
}

void RotateGameObject::Reflect(TypeBuilder<RotateGameObject>& t) {
    t.Field("rot_speed_x", &RotateGameObject::rot_speed_x)
        .Field("rot_speed_y", &RotateGameObject::rot_speed_y)
        .Field("rot_speed_z", &RotateGameObject::rot_speed_z)
        .Field("local", &RotateGameObject::local);
}

}  // namespace ew
