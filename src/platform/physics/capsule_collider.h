#pragma once
#include "platform/physics/collider.h"

namespace ew {

class CapsuleCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;  // m
    float height = 2.0f;  // m, end to end including the caps
    int direction = 1;    // axis: 0 x, 1 y, 2 z
    ColliderKind kind() const override { return ColliderKind::Capsule; }
    static void Reflect(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace ew
