#pragma once
// Private to the physics folder: the records that tie components to Bullet objects.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace ew {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

struct BodyRec;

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
    std::unique_ptr<btCollisionObject> object;  // own object (static or trigger), else null
    std::shared_ptr<const void> keepAlive;      // mesh or terrain data the shape points into
    std::vector<float> heights;                 // scaled terrain heights
    btVector3 terrainOffset{0, 0, 0};
    ObjectInfo info;
    BodyRec* body = nullptr;  // attached rigid body (even when this is a trigger with its own object)
    int childIndex = -1;      // index in the body's compound
    btTransform childLocal;   // pose relative to the body's transform (before the COM shift)
    ShapeKey key;
    uint32_t version = ~0u;
    bool trigger = false;
    int layer = 0;
    const PhysicMaterial* material = nullptr;
    bool inWorld = false;
    bool movedThisStep = false;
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
    float load = 0;                     // suspension impulse this step, N*s
    float omegaStart = 0, omegaEnd = 0;  // spin after the motor torque, and solved, rad/s
    float accFwd = 0, accSide = 0;      // accumulated tyre impulses, N*s
    float kFwd = 0, kSide = 0;          // inverse effective masses of the body at the contact
    float maxF = 0, maxS = 0;           // friction limits, N*s
    float brake = 0;                    // brake and rolling resistance impulse on the wheel, N*m*s
    btRigidBody* ground = nullptr;      // a dynamic body under the wheel (gets the reaction)
    btVector3 groundRel{0, 0, 0};
    btVector3 groundVel{0, 0, 0};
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
    btVector3 com{0, 0, 0};  // local centre of mass
    btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0};  // velocities before the step (impact speeds)
    uint32_t version = ~0u;
    bool shapeDirty = true;
    bool inWorld = false;
    int layer = 0;
    // Field snapshot.
    float mass = -1, drag = -1, angularDrag = -1;
    bool kinematic = false, gravity = true;
    int constraints = -1;
    btTransform BodyToTransform(const btTransform& bodyPose) const {
        return bodyPose * btTransform(btQuaternion::getIdentity(), com).inverse();
    }
};

struct PairRecord {
    uint64_t key = 0;  // slot a << 32 | slot b, a < b
    RefBase a, b;
    bool trigger = false;
    bool operator<(const PairRecord& o) const { return key < o.key; }
};

struct PhysicsWorldImpl {
    PhysicsWorld* owner = nullptr;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<ColliderRec>> colliders;  // by slot
    std::vector<int> freeColliders;
    std::vector<std::unique_ptr<BodyRec>> bodies;
    std::vector<int> freeBodies;
    std::vector<std::unique_ptr<WheelRec>> wheels;
    std::vector<int> freeWheels;
    std::vector<int> pendingColliders, pendingBodies, pendingWheels;  // slots to (re)build

    // Contacts seen in the last step, sorted by key; and this step's, being built.
    std::vector<PairRecord> pairs, current;
    struct PendingEvent {
        int kind;  // 0 enter, 1 stay, 2 exit
        bool trigger;
        RefBase a, b;
        int contactIndex;  // into contactsScratch for collisions (-1 none)
    };
    std::vector<PendingEvent> events;
    struct ContactInfo {
        uint64_t key;
        Vector3 relativeVelocity;  // b's velocity minus a's, at the first point
        Vector3 impulse;
        int first, count;  // into points
    };
    std::vector<ContactInfo> contacts;
    std::vector<ContactPoint> points;  // a's view (normal from b towards a)

    bool dispatching = false;

    // What lies around one vehicle's wheels this step: one broadphase query per vehicle, then
    // each wheel ray is tested against these alone.
    std::vector<btCollisionObject*> wheelGround;

    ColliderRec* RecOf(const Collider* c) {
        return c->slot_ >= 0 && c->world_ == owner ? colliders[c->slot_].get() : nullptr;
    }
    BodyRec* RecOf(const Rigidbody* b) {
        return b->slot_ >= 0 && b->world_ == owner ? bodies[b->slot_].get() : nullptr;
    }

    void Flush();  // builds what is pending
    void BuildCollider(ColliderRec& r);
    void BuildBody(BodyRec& b);
    void RebuildCompound(BodyRec& b);
    void DetachCollider(ColliderRec& r);
    void AttachCollider(ColliderRec& r);
    void ApplyBodyFields(BodyRec& b, bool force);
    void SyncAll();
    void WriteBack();
    void SimulateWheels(BodyRec& b, float dt);
    void CollectContacts();
    void Deliver();
    void ExitPairsOf(int slot);
    bool ColliderChanged(ColliderRec& r);
    std::unique_ptr<btCollisionShape> MakeShape(ColliderRec& r, bool forBody);
    static Collider* ColliderOf(const btCollisionObject* o, int childIndex);
    static BodyRec* FindBodyFor(PhysicsWorldImpl& impl, Collider* c);
};

// Which objects a query or a wheel ray accepts.
struct QueryFilter {
    const PhysicsWorld* world = nullptr;
    int layerMask = ~0;
    bool hitTriggers = true;
    const BodyRec* ignore = nullptr;
    int matrixLayer = -1;  // >= 0: also require the layer matrix to let this layer touch the hit
    // The collider hit, or null when the hit is filtered out.
    Collider* Accept(const btCollisionObject* o, int childIndex) const;
    bool AcceptObject(const btCollisionObject* o) const;  // broadphase stage
};

// Exact ray tests for boxes and spheres. Bullet's general convex ray cast loses centimetres
// against large boxes (a 6 km ground slab misses short wheel rays entirely), so these shapes are
// tested here and Bullet is asked only about the rest. A ray that starts inside a shape does not
// hit it. Calls onHit(childIndex, fraction, worldNormal) per hit; returns false when the object
// has other shapes (then Bullet tests it).
bool RayShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from, const btVector3& to,
              float& fraction, btVector3& normal);
template <class F>
bool AnalyticRay(const btCollisionObject* o, const btVector3& from, const btVector3& to, F&& onHit) {
    const btCollisionShape* shape = o->getCollisionShape();
    auto simple = [](const btCollisionShape* s) {
        int t = s->getShapeType();
        return t == BOX_SHAPE_PROXYTYPE || t == SPHERE_SHAPE_PROXYTYPE;
    };
    float f;
    btVector3 n;
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto* c = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < c->getNumChildShapes(); ++i)
            if (!simple(c->getChildShape(i))) return false;
        for (int i = 0; i < c->getNumChildShapes(); ++i)
            if (RayShape(c->getChildShape(i), o->getWorldTransform() * c->getChildTransform(i), from, to, f, n))
                onHit(i, f, n);
        return true;
    }
    if (!simple(shape)) return false;
    if (RayShape(shape, o->getWorldTransform(), from, to, f, n)) onHit(-1, f, n);
    return true;
}

// Shape key of a collider as it is now.
ShapeKey CurrentShapeKey(const Collider* c);
// Delivery of one trigger or collision message to the components of an object.
void SendPhysicsMessage(GameObject* go, int kind, bool trigger, Collider* other, const Collision* collision);

// The nearest accepted hit of a ray: exact for boxes and spheres, Bullet for the rest.
inline int ChildOf(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
    auto* oi = static_cast<const ObjectInfo*>(o->getUserPointer());
    return oi && oi->body && info ? info->m_triangleIndex : -1;
}

struct ClosestRay : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    btVector3 from, to;
    mutable Collider* best = nullptr;
    mutable btVector3 point{0, 0, 0}, normal{0, 1, 0};
    ClosestRay(const QueryFilter& f, const btVector3& a, const btVector3& b) : filter(f), from(a), to(b) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (!filter.AcceptObject(o)) return false;
        auto* self = const_cast<ClosestRay*>(this);
        return !AnalyticRay(o, from, to, [&](int child, float f, const btVector3& n) {
            if (f >= self->m_closestHitFraction) return;
            Collider* c = filter.Accept(o, child);
            if (!c) return;
            self->m_closestHitFraction = f;
            self->m_collisionObject = o;
            best = c;
            normal = n;
            point.setInterpolate3(from, to, f);
        });
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        Collider* c = filter.Accept(r.m_collisionObject, ChildOf(r.m_collisionObject, r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point.setInterpolate3(from, to, r.m_hitFraction);
        return r.m_hitFraction;
    }
};

}  // namespace ew
