#pragma once
// The wheel colliders of a traffic car, for its motor and its driver. Filled from the children
// at wake-up when the scene leaves it empty.
#include <vector>

#include "platform/core/component.h"

namespace ew {

class WheelCollider;
template <class T>
class TypeBuilder;

class WheelSet : public Behaviour {
public:
    std::vector<Ref<WheelCollider>> wheels;
    // Wheel colliders in list order (missing entries skipped).
    std::vector<WheelCollider*> WheelColliders() const;
    int GroundedCount() const;

    void Awake() override;
    static void Reflect(TypeBuilder<WheelSet>& t);
};

}  // namespace ew
