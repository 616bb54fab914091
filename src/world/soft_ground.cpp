/*
 * Gives the colliders found on this object at Awake one soft physic material; a collider added
 * afterwards keeps its own.
 */
#include "world/soft_ground.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/collider.h"
#include "platform/physics/physic_material.h"

namespace ew {

void SoftGround::Awake() {
    for (Collider* c : gameObject()->GetComponents<Collider>()) c->sharedMaterial = PhysicMaterial::Soft();
}

void SoftGround::Reflect(TypeBuilder<SoftGround>& t) {
    (void)t;
}

}  // namespace ew
