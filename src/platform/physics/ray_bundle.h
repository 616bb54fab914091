#pragma once
// Rays cast close together in one go (a traffic car's sensors): the broadphase is read once for
// the box around them, and each ray is then tested only against what that box held, with the
// broadphase's own ray test and in the order its own walk meets them, so every hit is the one
// PhysicsWorld::Raycast finds. Anything entering, leaving or moving in the physics world since
// the read makes the next ray read again; a ray outside the box is cast the ordinary way.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace ew {

class PhysicsWorld;

class RayBundle {
public:
    // Forgets the box; the segments covered next make the new one.
    void Reset() {
        any_ = false;
        epoch_ = 0;
    }
    void Cover(const Vector3& origin, const Vector3& direction, float maxDistance);

private:
    friend class PhysicsWorld;
    Vector3 lo_{0, 0, 0}, hi_{0, 0, 0};
    bool any_ = false;
    uint64_t epoch_ = 0;              // of the physics world when read; 0: not read
    std::vector<const void*> found_;  // broadphase entries in the box, in the broadphase's order
};

}  // namespace ew
