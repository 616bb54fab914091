#include "platform/physics/ground_pair_dispatcher.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

namespace ew {

namespace {

// How far past the box in use the triangles are read, so a moving car reads only now and then.
constexpr float kReadMargin = 2.5f;
// Above the library's contact distance, for rounding in the tests below.
constexpr float kSlack = 0.02f;
// Entries not looked at for this many dispatches are reused for another ground object.
constexpr uint32_t kStale = 120;

bool IsGround(const btCollisionObject* o) {
    const int t = o->getCollisionShape()->getShapeType();
    if (t != TERRAIN_SHAPE_PROXYTYPE && t != TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
    if (btRigidBody::upcast(o)) return false;
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    return info && info->collider && !info->body && !info->owner;
}

BodyRec* BodyOf(const btCollisionObject* o) {
    if (!btRigidBody::upcast(o)) return nullptr;
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    return info ? info->body : nullptr;
}

struct KeepTriangles : btTriangleCallback {
    std::vector<NearGround::Triangle>& out;
    explicit KeepTriangles(std::vector<NearGround::Triangle>& o) : out(o) {}
    void processTriangle(btVector3* t, int, int) override { out.push_back(GroundPairDispatcher::Keep(t)); }
};

bool Inside(const btVector3& lo, const btVector3& hi, const btVector3& outerLo, const btVector3& outerHi) {
    return outerLo.x() <= lo.x() && outerLo.y() <= lo.y() && outerLo.z() <= lo.z() && hi.x() <= outerHi.x() &&
           hi.y() <= outerHi.y() && hi.z() <= outerHi.z();
}

// Reads the compound algorithm's record of which shapes it has met.
struct CompoundPeek : btCompoundCollisionAlgorithm {
    using btCompoundCollisionAlgorithm::m_childCollisionAlgorithms;
    using btCompoundCollisionAlgorithm::m_compoundShapeRevision;
};

}  // namespace

GroundPairDispatcher::GroundPairDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
    setNearCallback(&GroundPairDispatcher::NearCallback);
}

void GroundPairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairs,
                                                     const btDispatcherInfo& info, btDispatcher* dispatcher) {
    ++calls_;
    btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
}

NearGround::Triangle GroundPairDispatcher::Keep(const btVector3* v) {
    NearGround::Triangle t;
    t.v[0] = v[0], t.v[1] = v[1], t.v[2] = v[2];
    t.lo = t.hi = v[0];
    t.lo.setMin(v[1]), t.lo.setMin(v[2]);
    t.hi.setMax(v[1]), t.hi.setMax(v[2]);
    btVector3 n = (v[1] - v[0]).cross(v[2] - v[0]);
    const float len2 = n.length2();
    t.normal = len2 > 1e-12f ? n / std::sqrt(len2) : btVector3(0, 0, 0);
    t.plane = t.normal.dot(v[0]);
    return t;
}

bool GroundPairDispatcher::Apart(const Box& box, const NearGround::Triangle& t, float gap) {
    for (int i = 0; i < 3; ++i)
        if (t.lo[i] - box.hi[i] > gap || box.lo[i] - t.hi[i] > gap) return true;
    const btVector3& n = t.normal;
    const float reach = box.half[0] * std::fabs(n.dot(box.axis[0])) +
                        box.half[1] * std::fabs(n.dot(box.axis[1])) +
                        box.half[2] * std::fabs(n.dot(box.axis[2]));
    if (std::fabs(n.dot(box.centre) - t.plane) - reach > gap) return true;
    for (int i = 0; i < 3; ++i) {
        const btVector3& a = box.axis[i];
        const float p0 = a.dot(t.v[0] - box.centre), p1 = a.dot(t.v[1] - box.centre),
                    p2 = a.dot(t.v[2] - box.centre);
        if (std::min({p0, p1, p2}) - box.half[i] > gap || -box.half[i] - std::max({p0, p1, p2}) > gap)
            return true;
    }
    // A box's axis crossed with an edge: what shows a box beside an edge (a car along a kerb).
    const btVector3 rel[3] = {t.v[0] - box.centre, t.v[1] - box.centre, t.v[2] - box.centre};
    for (int j = 0; j < 3; ++j) {
        const btVector3 edge = t.v[(j + 1) % 3] - t.v[j];
        for (int i = 0; i < 3; ++i) {
            const btVector3 l = box.axis[i].cross(edge);
            const float len = l.length();
            if (len < 1e-6f) continue;
            const float r = box.half[0] * std::fabs(box.axis[0].dot(l)) +
                            box.half[1] * std::fabs(box.axis[1].dot(l)) +
                            box.half[2] * std::fabs(box.axis[2].dot(l));
            const float p0 = l.dot(rel[0]), p1 = l.dot(rel[1]), p2 = l.dot(rel[2]);
            if (std::min({p0, p1, p2}) - r > gap * len || -r - std::max({p0, p1, p2}) > gap * len)
                return true;
        }
    }
    return false;
}

bool GroundPairDispatcher::BoxOf(const btCollisionShape* shape, const btTransform& pose, Box& box) {
    if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
        const btMatrix3x3& m = pose.getBasis();
        box.centre = pose.getOrigin();
        btVector3 extent(0, 0, 0);
        for (int i = 0; i < 3; ++i) {
            box.axis[i] = m.getColumn(i);
            box.half[i] = half[i];
            extent += box.axis[i].absolute() * half[i];
        }
        box.lo = box.centre - extent;
        box.hi = box.centre + extent;
        return true;
    }
    if (!shape->isConvex()) return false;
    // Anything else by its bounds in the ground's frame (they hold its margin too).
    shape->getAabb(pose, box.lo, box.hi);
    box.centre = (box.lo + box.hi) * 0.5f;
    const btVector3 half = (box.hi - box.lo) * 0.5f;
    for (int i = 0; i < 3; ++i) {
        box.axis[i] = btVector3(i == 0, i == 1, i == 2);
        box.half[i] = half[i];
    }
    return true;
}

NearGround::Entry& GroundPairDispatcher::EntryFor(NearGround& near, uint32_t serial) {
    NearGround::Entry* stale = nullptr;
    for (NearGround::Entry& e : near.entries) {
        if (e.serial == serial) return e;
        if (!stale && calls_ - e.used > kStale) stale = &e;
    }
    NearGround::Entry& e = stale ? *stale : near.entries.emplace_back();
    e.serial = serial;
    e.lo = btVector3(1, 1, 1);  // an empty box: read on first use
    e.hi = -e.lo;
    e.triangles.clear();
    return e;
}

bool GroundPairDispatcher::Clear(BodyRec& body, const btCollisionObject* bodyObject,
                                 const btCollisionObject* ground) {
    const btCollisionShape* shape = bodyObject->getCollisionShape();
    const btTransform pose = ground->getWorldTransform().inverse() * bodyObject->getWorldTransform();
    // The body's bounds in the ground's frame (a compound's hold all its shapes).
    btVector3 lo, hi;
    shape->getAabb(pose, lo, hi);
    // A contact starts within the manifold's breaking distance of the triangle plus its margin;
    // the manifold takes the smaller of the two shapes' distances, the body's is at least that.
    const btCollisionShape* groundShape = ground->getCollisionShape();
    NearGround& near = body.nearGround;
    const bool compound = shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE;
    const int revision = compound ? static_cast<const btCompoundShape*>(shape)->getUpdateRevision() : 0;
    if (near.shape != shape || near.revision != revision) {
        near.shape = shape;
        near.revision = revision;
        near.breaking = std::max(gContactBreakingThreshold,
                                 shape->getContactBreakingThreshold(gContactBreakingThreshold));
    }
    const float gap = near.breaking + groundShape->getMargin() + kSlack;
    const btVector3 reach(gap, gap, gap);
    const btVector3 needLo = lo - reach, needHi = hi + reach;

    auto* info = static_cast<const ObjectInfo*>(ground->getUserPointer());
    NearGround::Entry& e = EntryFor(near, info->collider->serial);
    e.used = calls_;
    if (!(e.pose == ground->getWorldTransform()) || !Inside(needLo, needHi, e.lo, e.hi)) {
        e.pose = ground->getWorldTransform();
        const btVector3 margin(kReadMargin, kReadMargin, kReadMargin);
        e.lo = needLo - margin;
        e.hi = needHi + margin;
        e.triangles.clear();
        KeepTriangles keep(e.triangles);
        static_cast<const btConcaveShape*>(groundShape)->processAllTriangles(&keep, e.lo, e.hi);
        e.top = -BT_LARGE_FLOAT;
        for (const NearGround::Triangle& t : e.triangles) e.top = std::max(e.top, t.hi.y());
    }
    // All of it lower than the body by more than the gap (the usual case on a road): each
    // triangle is apart along y, so none needs a look of its own.
    if (lo.y() - e.top > gap) return true;

    // Otherwise each shape against each triangle near the body.
    boxes_.resize(0);
    auto add = [&](const btCollisionShape* s, const btTransform& at) {
        return BoxOf(s, at, boxes_.expandNonInitializing());
    };
    if (compound) {
        auto* c = static_cast<const btCompoundShape*>(shape);
        for (int i = 0; i < c->getNumChildShapes(); ++i)
            if (!add(c->getChildShape(i), pose * c->getChildTransform(i))) return false;
    } else if (!add(shape, pose)) {
        return false;
    }
    if (boxes_.size() == 0) return false;
    for (const NearGround::Triangle& t : e.triangles) {
        bool far = false;
        for (int i = 0; i < 3 && !far; ++i) far = t.lo[i] - hi[i] > gap || lo[i] - t.hi[i] > gap;
        if (far) continue;
        for (int k = 0; k < boxes_.size(); ++k)
            if (!Apart(boxes_[k], t, gap)) return false;
    }
    return true;
}

bool GroundPairDispatcher::HasContacts(btCollisionAlgorithm* algorithm) {
    manifolds_.resize(0);
    algorithm->getAllContactManifolds(manifolds_);
    for (int i = 0; i < manifolds_.size(); ++i)
        if (manifolds_[i]->getNumContacts() > 0) return true;
    return false;
}

// The library keeps a compound body's algorithm for each of its shapes only while that shape's
// bounds overlap the other object's: a step it would make or drop one in is not passed over,
// so the pair's manifolds come and go exactly as they would.
bool GroundPairDispatcher::SameShapesMet(const btCollisionAlgorithm* algorithm,
                                         const btCollisionObject* bodyObject,
                                         const btCollisionObject* ground) {
    const btCollisionShape* shape = bodyObject->getCollisionShape();
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return true;
    auto* c = static_cast<const btCompoundShape*>(shape);
    // A compound against a concave shape always gets the compound algorithm.
    auto* compound = static_cast<const btCompoundCollisionAlgorithm*>(algorithm);
    const auto& children = compound->*(&CompoundPeek::m_childCollisionAlgorithms);
    if (compound->*(&CompoundPeek::m_compoundShapeRevision) != c->getUpdateRevision() ||
        children.size() != c->getNumChildShapes())
        return false;
    btVector3 glo, ghi;
    ground->getCollisionShape()->getAabb(ground->getWorldTransform(), glo, ghi);
    for (int i = 0; i < c->getNumChildShapes(); ++i) {
        btVector3 lo, hi;
        c->getChildShape(i)->getAabb(bodyObject->getWorldTransform() * c->getChildTransform(i), lo, hi);
        if (TestAabbAgainstAabb2(lo, hi, glo, ghi) != (children[i] != nullptr)) return false;
    }
    return true;
}

void GroundPairDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                        const btDispatcherInfo& info) {
    auto& self = static_cast<GroundPairDispatcher&>(dispatcher);
    // Only a pair the library has already met: its first look makes the pair's algorithm, and
    // that is made at the same step as without the shortcut.
    if (self.skipClearPairs && pair.m_algorithm &&
        info.m_dispatchFunc == btDispatcherInfo::DISPATCH_DISCRETE) {
        auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        const int flags = o0->getCollisionFlags() | o1->getCollisionFlags();
        BodyRec* body = nullptr;
        const btCollisionObject *bodyObject = nullptr, *ground = nullptr;
        if (!(flags & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            if ((body = BodyOf(o0)) && IsGround(o1))
                bodyObject = o0, ground = o1;
            else if ((body = BodyOf(o1)) && IsGround(o0))
                bodyObject = o1, ground = o0;
        }
        if (ground) {
            ++self.examined_;
            if (!self.HasContacts(pair.m_algorithm) && SameShapesMet(pair.m_algorithm, bodyObject, ground) &&
                self.Clear(*body, bodyObject, ground)) {
                ++self.skipped_;
                return;
            }
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

}  // namespace ew
