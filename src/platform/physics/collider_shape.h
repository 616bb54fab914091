#pragma once
// Private to the physics folder: what Bullet shape a collider becomes, and where it stands.
// A shape is rebuilt only when its key (kind, size, scale, mesh or terrain data) changes.
#include <btBulletDynamicsCommon.h>

#include <memory>

#include "platform/core/math.h"
#include "platform/physics/physics_records.h"

namespace ew {

class ColliderShape {
public:
    // Shape key of a collider as it is now (the scale is left for the caller).
    static ShapeKey KeyOf(const Collider* c);
    // World pose of a collider's shape: its transform plus its centre offset (scaled).
    static btTransform Pose(const Collider* c, const Vector3& scale);
    // Same, for a built record: a terrain's heightfield is centred on its data, so it is moved
    // by the offset its shape was built with.
    static btTransform WorldPose(const ColliderRec& r);
    // A new shape for the record's collider at the record's scale; null when it has nothing to
    // collide with (logged). Keeps the mesh or terrain data the shape points into alive in `r`.
    // Meshes on a body become convex hulls.
    static std::unique_ptr<btCollisionShape> Make(ColliderRec& r, bool forBody);
};

}  // namespace ew
