#pragma once
// Private to the physics folder: the Bullet world of one PhysicsWorld and the records of what
// is in it. Registration and the step are in physics_world.cpp, keeping Bullet in step with the
// components in physics_world_sync.cpp; shapes, contacts and wheels have classes of their own.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/physics/contact_tracker.h"
#include "platform/physics/ground_pair_dispatcher.h"
#include "platform/physics/physics_records.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/wheel_solver.h"

namespace ew {

struct PhysicsWorldImpl {
    PhysicsWorld* owner = nullptr;
    btDefaultCollisionConfiguration config;
    std::unique_ptr<GroundPairDispatcher> dispatcher;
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
    // Parked since the last flush: whatever of theirs stays enabled must find a new home.
    std::vector<int> parkedColliders, parkedBodies, parkedWheels;

    uint32_t shapeSerial = 0;
    // Changes whenever the broadphase may have changed (a step, a sync, anything built, parked
    // or removed): what a RayBundle read before is stale then. Unique across worlds.
    uint64_t epoch = 0;
    void Touch() { epoch = ++epochs; }
    static inline uint64_t epochs = 0;
    ContactTracker contacts;
    WheelSolver wheelSolver;

    ColliderRec* RecOf(const Collider* c) {
        return c->slot_ >= 0 && c->world_ == owner ? colliders[c->slot_].get() : nullptr;
    }
    BodyRec* RecOf(const Rigidbody* b) {
        return b->slot_ >= 0 && b->world_ == owner ? bodies[b->slot_].get() : nullptr;
    }

    void Flush();  // builds what is pending
    void SettleParked();
    void ReenterBody(BodyRec& b);
    void ReenterCollider(ColliderRec& r);
    static void DropWheel(WheelRec& w);
    void BuildCollider(ColliderRec& r);
    void BuildBody(BodyRec& b);
    void RebuildCompound(BodyRec& b);
    void DetachCollider(ColliderRec& r);
    void ApplyBodyFields(BodyRec& b, bool force);
    void SyncAll();
    void WriteBack();
    bool ColliderChanged(ColliderRec& r);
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
bool RayShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
              const btVector3& to, float& fraction, btVector3& normal);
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
            if (RayShape(c->getChildShape(i), o->getWorldTransform() * c->getChildTransform(i), from, to, f,
                         n))
                onHit(i, f, n);
        return true;
    }
    if (!simple(shape)) return false;
    if (RayShape(shape, o->getWorldTransform(), from, to, f, n)) onHit(-1, f, n);
    return true;
}

// A static height field the ray passes wholly above or below: no hit to look for.
inline bool TerrainMisses(const btCollisionObject* o, const btVector3& from, const btVector3& to) {
    if (o->getCollisionShape()->getShapeType() != TERRAIN_SHAPE_PROXYTYPE) return false;
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    if (!info || !info->collider || info->body) return false;
    const TerrainRayBounds& bounds = info->collider->terrainBounds;
    if (bounds.empty()) return false;
    const btTransform toLocal = o->getWorldTransform().inverse();
    return bounds.Misses(toLocal * from, toLocal * to);
}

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
        if (!filter.AcceptObject(o) || TerrainMisses(o, from, to)) return false;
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
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        point.setInterpolate3(from, to, r.m_hitFraction);
        return r.m_hitFraction;
    }
};

}  // namespace ew
