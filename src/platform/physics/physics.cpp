// Scene queries: Bullet's ray, sweep and contact tests with our layer, trigger and body filters.
#include "platform/physics/physics.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/ray_bundle.h"

namespace ew {

namespace {

// Longest distance a query reaches; the world is 32 km long and float fractions lose
// precision beyond this.
constexpr float kMaxQueryDistance = 40000.0f;

// UseGlobal reads the global flag at the time of the query, so changing the flag affects the next
// query. Collide and Ignore override it.
bool HitTriggers(QueryTriggerInteraction q) {
    return q == QueryTriggerInteraction::Collide ||
           (q == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
}

// The default maxDistance is infinity, and origin + dir * infinity would give Bullet an end point
// that is not finite. Such a query runs 40000 units instead.
float ClampDistance(float d) {
    return std::isfinite(d) ? std::min(d, kMaxQueryDistance) : kMaxQueryDistance;
}

// The negated comparison also rejects a NaN length, which an ordinary "less than" test would let
// through. The output is written only on success. Callers need the unit length because they turn
// Bullet's hit fraction into a distance by multiplying it by the cast length.
bool ValidDirection(const Vector3& d, Vector3& unit) {
    float len = glm::length(d);
    if (!(len > 1e-8f) || !std::isfinite(len)) return false;
    unit = d / len;
    return true;
}

void FillHit(RaycastHit& hit, Collider* c, const btVector3& point, const btVector3& normal, float distance) {
    hit.point = FromBt(point);
    // A zero normal is passed on as it is, since normalizing it would divide by zero.
    hit.normal = FromBt(normal.length2() > 0 ? normal.normalized() : normal);
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = hit.rigidbody ? hit.rigidbody->transform() : c->transform();
}

// Gathers hits along the whole ray instead of the first one. It leaves m_closestHitFraction alone,
// because lowering it would make Bullet drop everything farther away. The filter is held by
// reference and must outlive the callback.
struct AllRays : btCollisionWorld::RayResultCallback {
    const QueryFilter& filter;
    btVector3 from, to;
    float length;
    std::vector<RaycastHit> hits;
    AllRays(const QueryFilter& f, const btVector3& a, const btVector3& b, float len)
        : filter(f), from(a), to(b), length(len) {}
    // Does more than filter: when AnalyticRay handles the object, its hits are added here and the
    // false result keeps Bullet from testing the same object again. Otherwise true sends the
    // object on to addSingleResult. Bullet declares this method const, hence the cast that lets it
    // add hits.
    bool needsCollision(btBroadphaseProxy* p) const override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (!filter.AcceptObject(o) || TerrainMisses(o, from, to)) return false;
        auto* self = const_cast<AllRays*>(this);
        return !AnalyticRay(o, from, to, [&](int child, float f, const btVector3& n) {
            Collider* c = filter.Accept(o, child);
            if (!c) return;
            btVector3 pt;
            pt.setInterpolate3(from, to, f);
            RaycastHit h;
            FillHit(h, c, pt, n, f * length);
            self->Add(h);
        });
    }
    void Add(const RaycastHit& h) {
        // One hit per collider: the nearest.
        for (auto& e : hits)
            if (e.collider == h.collider) {
                // A ray can cross one mesh several times, and hits do not arrive in order of
                // distance. With hits at 12 and then 7 on the same collider, the entry becomes the
                // one at 7.
                if (h.distance < e.distance) e = h;
                return;
            }
        hits.push_back(h);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = filter.Accept(r.m_collisionObject, ChildOf(r.m_collisionObject, r.m_localShapeInfo));
        // Returning the unchanged fraction tells Bullet to carry on with the full ray, both for a
        // rejected collider and after an accepted hit.
        if (!c) return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        // A normal is a direction, so a local one is turned by the object's rotation without its
        // translation.
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        btVector3 p;
        p.setInterpolate3(from, to, r.m_hitFraction);
        RaycastHit h;
        FillHit(h, c, p, n, r.m_hitFraction * length);
        Add(h);
        return m_closestHitFraction;
    }
};

// Keeps the nearest accepted touch of a swept shape. The fraction is lowered only after every test
// has passed, so a filtered collider cannot hide one behind it.
struct ClosestSweep : btCollisionWorld::ConvexResultCallback {
    const QueryFilter& filter;
    Collider* best = nullptr;
    btVector3 point, normal;
    btVector3 direction{0, 0, 0};  // of the sweep, world space
    ClosestSweep(const QueryFilter& f, const btVector3& dir) : filter(f), direction(dir) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.AcceptObject(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // On equal fractions the collider found first stays.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace
                          ? r.m_hitNormalLocal
                          : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // A shape the sweep touches where it starts and moves away from is not in its way (a
        // camera cast up from a vehicle standing on the road, a walker leaving the kerb).
        if (r.m_hitFraction <= 0 && n.dot(direction) > 0) return m_closestHitFraction;
        Collider* c =
            filter.Accept(r.m_hitCollisionObject, ChildOf(r.m_hitCollisionObject, r.m_localShapeInfo));
        if (!c) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        normal = n;
        // Bullet gives this point in world space for sweeps, despite the field's name, so it is
        // not transformed.
        point = r.m_hitPointLocal;
        return r.m_hitFraction;
    }
};

// Collects the colliders that touch a probe object. Bullet calls addSingleResult per contact
// point, so one collider can arrive many times.
struct Overlaps : btCollisionWorld::ContactResultCallback {
    const QueryFilter& filter;
    const btCollisionObject* self;
    std::vector<Collider*>& out;
    Overlaps(const QueryFilter& f, const btCollisionObject* s, std::vector<Collider*>& o)
        : filter(f), self(s), out(o) {}
    bool needsCollision(btBroadphaseProxy* p) const override {
        return filter.AcceptObject(static_cast<btCollisionObject*>(p->m_clientObject));
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
        // A positive distance is a gap between the shapes: Bullet also reports points that are
        // merely close. Zero counts as touching.
        if (cp.getDistance() > 0) return 0;
        // Bullet may hand over the pair in either order, so the probe has to be found before the
        // other object and its index can be read.
        bool selfFirst = w0->getCollisionObject() == self;
        const btCollisionObject* other = selfFirst ? w1->getCollisionObject() : w0->getCollisionObject();
        auto* oi = static_cast<const ObjectInfo*>(other->getUserPointer());
        // Only a body's index names a compound child. For an object with its own collider the
        // index may be a triangle number, so -1 is passed instead.
        int child = oi && oi->body ? (selfFirst ? index1 : index0) : -1;
        // A compound child reports through the compound's wrapper; its index says which one.
        Collider* c = filter.Accept(other, child);
        if (c && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
        return 0;
    }
};

}  // namespace

// Intersects a segment with a sphere or a box in the shape's own frame. Anything that is not a
// sphere is cast to a box, so callers must pass no other kind. The pose is rigid, so the fraction
// found locally also holds in world space. The outputs are written only on a hit.
bool RayShape(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
              const btVector3& to, float& fraction, btVector3& normal) {
    const btTransform inv = pose.inverse();
    const btVector3 o = inv * from;
    const btVector3 d = inv * to - o;
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
        float r = static_cast<const btSphereShape*>(shape)->getRadius();
        // Solves |o + t * d| = r as a quadratic with half the usual b. For radius 1 at the origin
        // and a ray from z = -5 to z = 5, a = 100, b = -50 and c = 24, so disc = 100 and t = (50 -
        // 10) / 100 = 0.4, which is the point z = -1.
        float a = d.length2(), b = o.dot(d), c = o.length2() - r * r;
        if (c <= 0 || a <= 0) return false;  // starts inside
        float disc = b * b - a * c;
        if (disc < 0) return false;
        // The smaller root is where the ray enters; the larger one is where it leaves.
        float t = (-b - std::sqrt(disc)) / a;
        if (t < 0 || t > 1) return false;
        fraction = t;
        normal = pose.getBasis() * ((o + d * t) / r);
        return true;
    }
    const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
    // The ray is inside the box while it is between both faces on each axis, so the latest entry
    // and the earliest exit bound the overlap. With half extent 1 and a ray from z = -5 to z = 5,
    // z gives enter = 0.4 and exit = 0.6.
    float enter = -INFINITY, exit = INFINITY;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these faces would divide by almost zero. It misses if it runs outside
        // them; otherwise this axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        float t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        // A ray going in the negative direction meets the positive face first.
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) enter = t1, axis = i;
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    if (axis < 0 || enter < 0 || enter > 1) return false;  // inside at the start, or beyond the end
    fraction = enter;
    btVector3 n(0, 0, 0);
    // The face crossed last on the way in is the one hit, and its normal points against the ray.
    n[axis] = d[axis] > 0 ? -1.0f : 1.0f;
    normal = pose.getBasis() * n;
    return true;
}

// The coarse test, made once per object before any exact shape test. An object without a user
// pointer is not ours to report and is refused.
bool QueryFilter::AcceptObject(const btCollisionObject* o) const {
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    if (!info) return false;
    if (ignore && (info->body == ignore || info->owner == ignore)) return false;
    // A body's compound has no collider of its own here, so it passes; its children may differ in
    // layer and trigger flag and are judged one by one in Accept.
    if (info->collider) {
        Collider* c = info->collider->c;
        if (!hitTriggers && c->isTrigger) return false;
        int layer = info->collider->layer;
        // Each bit of the mask admits one layer. With DefaultRaycastLayers bit 2 is clear, so
        // layer 2 shifts a 0 into place and is refused.
        if (!((layerMask >> layer) & 1)) return false;
        // A negative matrixLayer leaves the layer collision matrix out of the query.
        if (matrixLayer >= 0 && !world->LayersCollide(matrixLayer, layer)) return false;
    }
    return true;
}

// The final test, made per hit once the child index is known. It returns the collider to report,
// or null to make the callback go on as if nothing was there.
Collider* QueryFilter::Accept(const btCollisionObject* o, int childIndex) const {
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    if (!info) return nullptr;
    if (ignore && (info->body == ignore || info->owner == ignore)) return nullptr;
    Collider* c = PhysicsWorldImpl::ColliderOf(o, childIndex);
    if (!c) return nullptr;
    if (!hitTriggers && c->isTrigger) return nullptr;
    // The mask keeps the shift below within the 32 bits of an int.
    int layer = c->gameObject()->layer() & 31;
    if (!((layerMask >> layer) & 1)) return nullptr;
    if (matrixLayer >= 0 && !world->LayersCollide(matrixLayer, layer)) return nullptr;
    return c;
}

// ---- PhysicsWorld queries ----

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction q,
                           const Rigidbody* ignoreBody) {
    Vector3 dir;
    // Bad input is a miss, and the negated test covers NaN as well as zero and negative distances.
    // The hit is left untouched whenever this returns false.
    if (!ValidDirection(direction, dir) || !(maxDistance > 0)) return false;
    impl_->Flush();
    float len = ClampDistance(maxDistance);
    QueryFilter f{this, layerMask, HitTriggers(q), ignoreBody ? impl_->RecOf(ignoreBody) : nullptr};
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    ClosestRay cb(f, from, to);
    impl_->world->rayTest(from, to, cb);
    if (!cb.best) return false;
    // The direction is unit length, so fraction times length is the distance: 0.25 of a 200 unit
    // ray is 50.
    FillHit(hit, cb.best, cb.point, cb.normal, cb.m_closestHitFraction * len);
    return true;
}

// For many rays close together: the broadphase is searched once for the bundle's box, and the list
// found serves later rays until the epoch changes. A ray that leaves the box takes the ordinary
// path.
bool PhysicsWorld::Raycast(RayBundle& bundle, const Vector3& origin, const Vector3& direction,
                           RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q,
                           const Rigidbody* ignoreBody) {
    Vector3 dir;
    if (!ValidDirection(direction, dir) || !(maxDistance > 0)) return false;
    // Comes before the epoch and the broadphase are read, so the list and the ray tests work on
    // the same state.
    impl_->Flush();
    const float len = ClampDistance(maxDistance);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    // The box is read a little wider than the rays it takes, so that a box the broadphase's
    // rounding lets a ray touch just past its end is in the list too.
    constexpr float kTake = 0.05f, kRead = 0.1f;
    const btVector3 lo = ToBt(bundle.lo_) - btVector3(kTake, kTake, kTake),
                    hi = ToBt(bundle.hi_) + btVector3(kTake, kTake, kTake);
    // The ray's own bounds must lie wholly inside the widened box. If the box starts at x = 10, a
    // ray reaching x = 9.97 is taken, while one reaching 9.9 falls back, because the list could
    // lack objects it meets.
    btVector3 rlo = from, rhi = from;
    rlo.setMin(to);
    rhi.setMax(to);
    if (!bundle.any_ || rlo.x() < lo.x() || rlo.y() < lo.y() || rlo.z() < lo.z() || rhi.x() > hi.x() ||
        rhi.y() > hi.y() || rhi.z() > hi.z())
        return Raycast(origin, direction, hit, maxDistance, layerMask, q, ignoreBody);
    // The list holds raw proxy pointers, so it is used only while its epoch matches the world's.
    if (bundle.epoch_ != impl_->epoch) {
        struct Collect : btBroadphaseAabbCallback {
            std::vector<const void*>& out;
            explicit Collect(std::vector<const void*>& o) : out(o) {}
            bool process(const btBroadphaseProxy* p) override {
                out.push_back(p);
                // True asks the tree to keep reporting.
                return true;
            }
        } collect(bundle.found_);
        bundle.found_.clear();
        const btVector3 wider(kRead, kRead, kRead);
        impl_->broadphase->aabbTest(ToBt(bundle.lo_) - wider, ToBt(bundle.hi_) + wider, collect);
        bundle.epoch_ = impl_->epoch;
    }
    QueryFilter f{this, layerMask, HitTriggers(q), ignoreBody ? impl_->RecOf(ignoreBody) : nullptr};
    ClosestRay cb(f, from, to);
    // As the broadphase's ray walk does it: the same box test on each entry, then the exact test.
    btVector3 rayDir = to - from;
    rayDir.normalize();
    btVector3 inverse;
    unsigned signs[3];
    for (int i = 0; i < 3; ++i) {
        // An axis the ray does not move along gets a huge inverse instead of a division by zero.
        // The sign picks which of the two bounds the ray meets first on that axis.
        inverse[i] = rayDir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / rayDir[i];
        signs[i] = inverse[i] < 0;
    }
    // The box test measures along the unit direction, so its limit is the ray's length and not the
    // fraction 1.
    const btScalar lambdaMax = rayDir.dot(to - from);
    btTransform fromPose, toPose;
    fromPose.setIdentity();
    fromPose.setOrigin(from);
    toPose.setIdentity();
    toPose.setOrigin(to);
    for (const void* p : bundle.found_) {
        // Nothing can be nearer than a hit at the very start.
        if (cb.m_closestHitFraction == btScalar(0)) break;
        // The leaf box exists only on a btDbvtProxy, so this cast depends on the broadphase being
        // Bullet's dynamic tree.
        const auto* proxy = static_cast<const btDbvtProxy*>(p);
        const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
        btScalar tmin = 1;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, lambdaMax)) continue;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        // The callback may refuse the object, in which case the exact test is skipped.
        if (cb.needsCollision(o->getBroadphaseHandle()))
            btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(),
                                            o->getWorldTransform(), cb);
    }
    if (!cb.best) return false;
    FillHit(hit, cb.best, cb.point, cb.normal, cb.m_closestHitFraction * len);
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction,
                                                 float maxDistance, int layerMask,
                                                 QueryTriggerInteraction q) {
    Vector3 dir;
    if (!ValidDirection(direction, dir) || !(maxDistance > 0)) return {};
    impl_->Flush();
    float len = ClampDistance(maxDistance);
    QueryFilter f{this, layerMask, HitTriggers(q), nullptr};
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    AllRays cb(f, from, to, len);
    impl_->world->rayTest(from, to, cb);
    // The tree visits objects in no order of distance. Hits at equal distance keep the order they
    // were found in.
    std::stable_sort(cb.hits.begin(), cb.hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // A member of a local is not moved on return by itself; without the move the list would be
    // copied.
    return std::move(cb.hits);
}

// The distance is the travel of the sphere's centre. With radius 0.5 and a start 10 above flat
// ground, a cast straight down reports 9.5, while the point lies on the ground.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggerInteraction q,
                              const Rigidbody* ignoreBody) {
    Vector3 dir;
    if (!ValidDirection(direction, dir) || !(maxDistance > 0) || !(radius > 0)) return false;
    impl_->Flush();
    float len = ClampDistance(maxDistance);
    QueryFilter f{this, layerMask, HitTriggers(q), ignoreBody ? impl_->RecOf(ignoreBody) : nullptr};
    // The shape lives on the stack, which is enough because Bullet needs it only during the sweep.
    btSphereShape sphere(radius);
    btTransform from(btQuaternion::getIdentity(), ToBt(origin)),
        to(btQuaternion::getIdentity(), ToBt(origin + dir * len));
    ClosestSweep cb(f, ToBt(dir));
    impl_->world->convexSweepTest(&sphere, from, to, cb, 0.0f);
    if (!cb.best) return false;
    FillHit(hit, cb.best, cb.point, cb.normal, cb.m_closestHitFraction * len);
    return true;
}

// The two points are the centres of the end spheres, so the capsule reaches one radius past each.
// Points at y = 0.5 and 1.5 with radius 0.5 give a capsule 2 tall, centred at y = 1.
bool PhysicsWorld::CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction,
                               RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    Vector3 dir;
    if (!ValidDirection(direction, dir) || !(maxDistance > 0) || !(radius > 0)) return false;
    impl_->Flush();
    float len = ClampDistance(maxDistance);
    QueryFilter f{this, layerMask, HitTriggers(q), nullptr};
    Vector3 axis = p2 - p1;
    float between = glm::length(axis);
    btQuaternion rot = btQuaternion::getIdentity();
    // Bullet's capsule stands along its local y axis and has to be turned onto the line between
    // the points. When the points coincide there is no line to normalize; the capsule is then a
    // sphere and needs no rotation.
    if (between > 1e-6f) rot = ToBt(Quat::FromToRotation(Vec3::up, axis / between));
    btCapsuleShape capsule(radius, between);
    Vector3 mid = (p1 + p2) * 0.5f;
    btTransform from(rot, ToBt(mid)), to(rot, ToBt(mid + dir * len));
    ClosestSweep cb(f, ToBt(dir));
    impl_->world->convexSweepTest(&capsule, from, to, cb, 0.0f);
    if (!cb.best) return false;
    FillHit(hit, cb.best, cb.point, cb.normal, cb.m_closestHitFraction * len);
    return true;
}

int PhysicsWorld::OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                                        int layerMask, QueryTriggerInteraction q) {
    // Cleared before the radius check, so a refused query does not leave old colliders behind. The
    // vector's capacity is kept, which spares a caller that reuses it new allocations.
    results.clear();
    if (!(radius > 0)) return 0;
    impl_->Flush();
    QueryFilter f{this, layerMask, HitTriggers(q), nullptr};
    btSphereShape sphere(radius);
    // A temporary object that is not added to the world. The callback gets its address to tell it
    // from the object it touches.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Overlaps cb(f, &probe, results);
    impl_->world->contactTest(&probe, cb);
    return static_cast<int>(results.size());
}

// Allocates a new vector per call; frequent callers can reuse one through OverlapSphereNonAlloc.
std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask,
                                                   QueryTriggerInteraction q) {
    std::vector<Collider*> out;
    OverlapSphereNonAlloc(center, radius, out, layerMask, q);
    return out;
}

// ---- Physics:: on the current world ----

namespace Physics {

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
             int layerMask, QueryTriggerInteraction q) {
    auto* w = PhysicsWorld::Current();
    // Without a current world the result is false and the hit keeps what the caller had in it.
    return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
             QueryTriggerInteraction q) {
    // For callers that only ask whether something is in the way; the details are dropped.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, q);
}

std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                   int layerMask, QueryTriggerInteraction q) {
    auto* w = PhysicsWorld::Current();
    return w ? w->RaycastAll(origin, direction, maxDistance, layerMask, q) : std::vector<RaycastHit>{};
}

bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance, int layerMask, QueryTriggerInteraction q) {
    auto* w = PhysicsWorld::Current();
    return w && w->SphereCast(origin, radius, direction, hit, maxDistance, layerMask, q);
}

bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                 RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q) {
    auto* w = PhysicsWorld::Current();
    return w && w->CapsuleCast(point1, point2, radius, direction, hit, maxDistance, layerMask, q);
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                     QueryTriggerInteraction q) {
    auto* w = PhysicsWorld::Current();
    return w ? w->OverlapSphere(center, radius, layerMask, q) : std::vector<Collider*>{};
}

Vector3 gravity() {
    auto* w = PhysicsWorld::Current();
    // With no world, callers still get ordinary downward gravity instead of zero.
    return w ? w->gravity() : Vector3(0, -9.81f, 0);
}

void SetGravity(const Vector3& g) {
    // Without a current world the value is dropped, not kept for a world created later.
    if (auto* w = PhysicsWorld::Current()) w->SetGravity(g);
}

void IgnoreLayerCollision(int a, int b, bool ignore) {
    // Like gravity, the setting is lost when there is no world to hold it.
    if (auto* w = PhysicsWorld::Current()) w->IgnoreLayerCollision(a, b, ignore);
}

bool GetIgnoreLayerCollision(int a, int b) {
    auto* w = PhysicsWorld::Current();
    // False without a world, meaning that no pair of layers is ignored.
    return w && w->GetIgnoreLayerCollision(a, b);
}

}  // namespace Physics
}  // namespace ew
