#pragma once
// Private to the physics folder: the records that tie colliders, bodies and wheels to Bullet
// objects, and the conversions between our math types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/bounds.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_ray_bounds.h"
#include "platform/physics/wheel_collider.h"

namespace ew {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

struct BodyRec;

// A triangle of a static terrain or mesh, in the frame of its collision object.
struct GroundTriangle {
    btVector3 v[3];
    btVector3 lo, hi;  // its bounds, so a ray passes most triangles with a few comparisons
    int part, index;
};

// The triangles read under a body's wheels, kept while the wheels stay inside the box they were
// read for and the ground has not moved or been rebuilt.
struct GroundCache {
    struct Entry {
        uint32_t serial;  // of the collider record the triangles came from
        btTransform pose;
        btVector3 lo, hi;  // the box read, in the object's frame
        int first, count;  // into triangles
    };
    std::vector<Entry> entries;
    std::vector<GroundTriangle> triangles;
};

// The triangles of static terrains and meshes near a body's shapes (for the narrow phase's
// clearance test), one entry per ground object, kept while the shapes stay inside the box read.
struct NearGround {
    struct Triangle {
        btVector3 v[3];
        btVector3 lo, hi;
        btVector3 normal;  // unit, zero for a degenerate triangle; w() unused
        float plane;       // normal . v[0]
    };
    struct Entry {
        uint32_t serial = 0;  // of the collider record the triangles came from
        btTransform pose;
        btVector3 lo, hi;   // the box read, in the object's frame
        uint32_t used = 0;  // the dispatch the entry was last looked at in
        std::vector<Triangle> triangles;
        float top = 0;  // the highest point of the triangles in the object's y
    };
    std::vector<Entry> entries;
    // The body's contact distance, kept for the shape (and its revision) it was read from.
    const btCollisionShape* shape = nullptr;
    int revision = -1;
    float breaking = 0;
};

// What a Bullet collision object's user pointer points to.
struct ObjectInfo {
    struct ColliderRec* collider = nullptr;  // an object of its own (static or trigger)
    BodyRec* body = nullptr;                 // a rigid body (compound of its colliders)
    // The body this object moves with (for a body-attached trigger); null for static ones.
    BodyRec* owner = nullptr;
    int layer = 0;
};

// Shape parameters as last built; a difference means the shape is rebuilt.
struct ShapeKey {
    ColliderKind kind{};
    Vector3 a{0, 0, 0}, b{0, 0, 0};  // centre, size / (radius, height, direction)
    Vector3 scale{1, 1, 1};
    const void* data = nullptr;  // mesh or terrain data
    bool convex = false;
    bool operator==(const ShapeKey&) const = default;
};

struct ColliderRec {
    Collider* c = nullptr;
    RefBase ref;
    int slot = -1;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshData;  // for triangle meshes
    std::unique_ptr<btCollisionObject> object;             // own object (static or trigger), else null
    std::shared_ptr<const void> keepAlive;                 // mesh or terrain data the shape points into
    std::vector<float> heights;                            // scaled terrain heights
    btVector3 terrainOffset{0, 0, 0};
    TerrainRayBounds terrainBounds;  // of a height field, for rays
    ObjectInfo info;
    BodyRec* body = nullptr;  // attached rigid body (even when this is a trigger with its own object)
    int childIndex = -1;      // index in the body's compound
    btTransform childLocal;   // pose relative to the body's transform (before the COM shift)
    ShapeKey key;
    uint32_t version = ~0u;
    uint32_t serial = 0;  // new for every build of the shape
    bool trigger = false;
    int layer = 0;
    const PhysicMaterial* material = nullptr;
    bool inWorld = false;
    bool movedThisStep = false;
    bool parked = false;  // its component is disabled; the record waits to be enabled again
    Bounds bounds;
};

struct KinematicMotionState : btMotionState {
    btTransform pose = btTransform::getIdentity();
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform&) override {}
};

struct WheelRec {
    WheelCollider* w = nullptr;
    RefBase ref;
    int slot = -1;
    BodyRec* body = nullptr;
    // Per-step solver scratch.
    btVector3 contact{0, 0, 0}, relPos{0, 0, 0}, fwd{0, 0, 1}, side{1, 0, 0}, normal{0, 1, 0}, up{0, 1, 0};
    float load = 0;                      // suspension impulse this step, N*s
    float omegaStart = 0, omegaEnd = 0;  // spin after the motor torque, and solved, rad/s
    float accFwd = 0, accSide = 0;       // accumulated tyre impulses, N*s
    float kFwd = 0, kSide = 0;           // inverse effective masses of the body at the contact
    float maxF = 0, maxS = 0;            // friction limits, N*s
    float brake = 0;                     // brake and rolling resistance impulse on the wheel, N*m*s
    btRigidBody* ground = nullptr;       // a dynamic body under the wheel (gets the reaction)
    btVector3 groundRel{0, 0, 0};
    btVector3 groundVel{0, 0, 0};
    float lastBrake = 0;  // brake torque of the last step the body was awake, N*m
    bool parked = false;
};

struct BodyRec {
    Rigidbody* rb = nullptr;
    RefBase ref;
    int slot = -1;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    KinematicMotionState motion;
    ObjectInfo info;
    std::vector<ColliderRec*> children;  // compound children in child-index order
    std::vector<WheelRec*> wheels;
    GroundCache ground;
    NearGround nearGround;
    btVector3 com{0, 0, 0};                             // local centre of mass
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // velocities before the step (impact speeds)
    uint32_t version = ~0u;
    bool shapeDirty = true;
    bool inWorld = false;
    bool parked = false;
    int layer = 0;
    // Field snapshot.
    float mass = -1, drag = -1, angularDrag = -1;
    bool kinematic = false, gravity = true;
    int constraints = -1;
    btTransform BodyToTransform(const btTransform& bodyPose) const {
        return bodyPose * btTransform(btQuaternion::getIdentity(), com).inverse();
    }
};

}  // namespace ew
