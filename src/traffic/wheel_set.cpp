/*
 * Holds a car's wheel colliders and answers which exist and how many touch the ground.
 */
#include "traffic/wheel_set.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/wheel_collider.h"

namespace ew {

void WheelSet::Awake() {
    // A list set in the scene is kept as it is, with no child wheels added.
    if (wheels.empty())
        for (WheelCollider* w : gameObject()->GetComponentsInChildren<WheelCollider>(true))
            wheels.emplace_back(w);
}

std::vector<WheelCollider*> WheelSet::WheelColliders() const {
    std::vector<WheelCollider*> out;
    out.reserve(wheels.size());
    // Skipped entries close up, so an index here can differ from the one in `wheels`.
    for (const auto& w : wheels)
        if (WheelCollider* c = w.get()) out.push_back(c);
    return out;
}

int WheelSet::GroundedCount() const {
    int n = 0;
    // A disabled collider does not count, even if it last reported contact.
    for (const auto& w : wheels)
        if (WheelCollider* c = w.get(); c && c->isActiveAndEnabled() && c->isGrounded()) ++n;
    return n;
}

void WheelSet::Reflect(TypeBuilder<WheelSet>& t) {
    t.Field("wheels", &WheelSet::wheels);
}

}  // namespace ew
