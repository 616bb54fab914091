#pragma once
#include "platform/physics/collider.h"

namespace ew {

class SphereCollider : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;  // m, scaled by the largest axis of the transform's scale
    ColliderKind kind() const override { return ColliderKind::Sphere; }
    static void Reflect(TypeBuilder<SphereCollider>& t);
};

}  // namespace ew
