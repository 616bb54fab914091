/*
 * A box collider is plain data, a centre and full edge lengths, which ColliderShape scales and
 * halves.
 */
#pragma once
#include "platform/physics/collider.h"

namespace ew {

class BoxCollider : public Collider {
public:
    Vector3 center{0, 0, 0};  // local
    Vector3 size{1, 1, 1};    // local, m
    ColliderKind kind() const override { return ColliderKind::Box; }
    static void Reflect(TypeBuilder<BoxCollider>& t);
};

}  // namespace ew
