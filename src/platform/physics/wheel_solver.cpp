/*
 * Advances the wheels of one body through a fixed step: finds the ground, pushes the body up on
 * its springs, then solves the tyre impulses together with wheel spin. Step sets the order, and
 * each stage relies on the one before. GatherGround fills the rays and patches that FindGround
 * reads by index, Suspension leaves the load that TyreSetup turns into friction limits, and
 * SolveTyres works within those limits. Results go back into each WheelCollider, where the slip of
 * one step sets the grip of the next. The member vectors are scratch space refilled per body, so
 * one solver handles one body at a time.
 */
#include "platform/physics/wheel_solver.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/physics/physics_world_impl.h"

namespace ew {

namespace {

// The floor of 0.05 m keeps the divisions by radius finite. Code here should use this rather than
// the raw field, so that ray length, spin and torque agree.
float WheelRadius(const WheelCollider* w) {
    return std::max(0.05f, w->radius);
}

// Inertia of a solid disc, half of m * r * r: the default 20 kg and 0.5 m give 2.5 kg*m^2. The
// floors keep every division by it finite when mass or radius is set to zero.
float WheelInertia(const WheelCollider* w) {
    float r = std::max(0.05f, w->radius);
    return std::max(0.05f, 0.5f * std::max(0.1f, w->mass) * r * r);
}

// Spin of a wheel in the air: motor torque, then brake torque towards zero.
float FreeSpin(float omega, float motor, float brakeImpulse, float inertia, float dt) {
    omega += motor * dt / inertia;
    // The brake can stop the wheel but not reverse it: with omega 3 and dw 5 the result is 0, not
    // -2.
    float dw = brakeImpulse / inertia;
    return std::fabs(omega) <= dw ? 0.0f : omega - std::copysign(dw, omega);
}

btVector3 HubOf(const WheelCollider* w) {
    return ToBt(w->transform()->TransformPoint(w->center));
}

struct CollectObjects : btBroadphaseAabbCallback {
    const QueryFilter& filter;
    std::vector<btCollisionObject*>& out;
    CollectObjects(const QueryFilter& f, std::vector<btCollisionObject*>& o) : filter(f), out(o) {}
    bool process(const btBroadphaseProxy* p) override {
        auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
        if (filter.AcceptObject(o)) out.push_back(o);
        return true;
    }
};

// Static height grids and triangle meshes are read as triangles under the wheels.
bool ReadAsTriangles(const btCollisionObject* o) {
    // upcast gives null for anything that is not a btRigidBody, so objects made as rigid bodies
    // keep to the library's ray test and only plain collision objects have their triangles cached.
    const int t = o->getCollisionShape()->getShapeType();
    return (t == TERRAIN_SHAPE_PROXYTYPE || t == TRIANGLE_MESH_SHAPE_PROXYTYPE) && !btRigidBody::upcast(o);
}

template <class Triangle>
struct CollectTriangles : btTriangleCallback {
    std::vector<Triangle>& out;
    explicit CollectTriangles(std::vector<Triangle>& o) : out(o) {}
    void processTriangle(btVector3* t, int part, int index) override {
        // The bounds are kept with the triangle so that FindGround can reject most of them with a
        // box test before doing the ray arithmetic.
        btVector3 lo = t[0], hi = t[0];
        lo.setMin(t[1]);
        lo.setMin(t[2]);
        hi.setMax(t[1]);
        hi.setMax(t[2]);
        out.push_back({{t[0], t[1], t[2]}, lo, hi, part, index});
    }
};

// The ray against one triangle in the shape's frame, with the arithmetic of the library's own
// triangle ray test, so a wheel finds the ground exactly where a world ray test would.
template <class Triangle>
bool RayTriangle(const Triangle& tri, const btVector3& from, const btVector3& to, float hitFraction,
                 float& fraction, btVector3& normal) {
    const btVector3& v0 = tri.v[0];
    const btVector3& v1 = tri.v[1];
    const btVector3& v2 = tri.v[2];
    btVector3 n = (v1 - v0).cross(v2 - v0);
    const float d = v0.dot(n);
    // Distances of the two ray ends from the plane, both scaled by the length of n. Equal signs,
    // or an end lying on the plane, mean no crossing. With da = 2 and db = -6 the hit fraction is
    // 2 / 8 = 0.25.
    const float da = n.dot(from) - d;
    const float db = n.dot(to) - d;
    if (da * db >= 0) return false;
    const float f = da / (da - db);
    if (!(f < hitFraction)) return false;
    // The edge products below grow with the squared length of n, so the tolerance does too and
    // works alike for large and small triangles. Being slightly negative, it accepts points just
    // outside an edge, so a ray along a shared edge does not slip between two triangles.
    const float tolerance = n.length2() * -0.0001f;
    btVector3 p;
    p.setInterpolate3(from, to, f);
    const btVector3 p0 = v0 - p, p1 = v1 - p, p2 = v2 - p;
    if (p0.cross(p1).dot(n) < tolerance || p1.cross(p2).dot(n) < tolerance || p2.cross(p0).dot(n) < tolerance)
        return false;
    n.normalize();
    // Turn the normal to the side the ray starts from, whatever the winding of the triangle.
    normal = da <= 0 ? -n : n;
    fraction = f;
    return true;
}

}  // namespace

bool WheelSolver::WantsToWake(const BodyRec& b, const PhysicsWorld* owner) {
    for (const WheelRec* wr : b.wheels) {
        const WheelCollider* w = wr->w;
        // lastBrake is not refreshed while the body sleeps, since Step returns before recording
        // it. A brake let off is therefore measured against the torque of the last step that was
        // worked.
        if (w->motorTorque != 0 || w->brakeTorque < wr->lastBrake) return true;
        if (!w->grounded_) continue;
        const Collider* ground = w->hit_.collider.get();
        // This has to come before the table lookup: slot_ is an index into the owner's colliders
        // and means nothing for a collider that is gone or belongs to another world.
        if (!ground || ground->world_ != owner) return true;
        const ColliderRec* gr = owner->impl()->colliders[static_cast<size_t>(ground->slot_)].get();
        if (gr->parked || gr->movedThisStep) return true;
        if (const BodyRec* gb = gr->body; gb && gb->body && (!gb->inWorld || gb->body->isActive()))
            return true;
    }
    return false;
}

void WheelSolver::Step(BodyRec& b, const PhysicsWorld* owner, btBroadphaseInterface& broadphase, float dt) {
    btRigidBody* body = b.body.get();
    const bool dynamic = !b.kinematic;
    if (dynamic && !body->isActive()) {
        if (!WantsToWake(b, owner)) return;  // asleep: wheels keep their last state
        body->activate(true);
    }
    // Recorded only once the body is known to be awake, because WantsToWake compares against it.
    for (WheelRec* wr : b.wheels) wr->lastBrake = wr->w->brakeTorque;

    // The axes come from the body's transform but the origin stays the centre of mass, as impulses
    // and point velocities are taken relative to that point.
    const btTransform comPose = body->getWorldTransform();
    const btMatrix3x3 basis = b.BodyToTransform(comPose).getBasis();
    const Frame f{
        body, dynamic, basis.getColumn(1), basis.getColumn(2), basis.getColumn(0), comPose.getOrigin(), dt};
    QueryFilter filter{owner, ~0, false, &b, b.layer};

    GatherGround(b, f, filter, broadphase);
    int groundedCount = 0;
    for (size_t i = 0; i < b.wheels.size(); ++i) {
        WheelRec* wr = b.wheels[i];
        // Cleared before the ray, so that a wheel which finds nothing carries no load or ground
        // body over from the step before.
        wr->load = 0;
        wr->ground = nullptr;
        Ground g;
        if (!FindGround(i, *wr, f, filter, g)) {
            Airborne(*wr, f);
            continue;
        }
        const float force = Suspension(*wr, f, g);
        TyreSetup(*wr, f, g, force);
        ++groundedCount;
    }
    if (!dynamic || groundedCount == 0)
        Roll(b, f);
    else
        SolveTyres(b, f);
    Spin(b, dt);
}

// One look at the broadphase for every wheel of the body.
void WheelSolver::GatherGround(BodyRec& b, const Frame& f, const QueryFilter& filter,
                               btBroadphaseInterface& broadphase) {
    ground_.clear();
    if (b.wheels.empty()) return;
    // An inside-out box: the first point added sets both corners.
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    tops_.clear();
    bottoms_.clear();
    for (const WheelRec* wr : b.wheels) {
        const WheelCollider* w = wr->w;
        const btVector3 top = HubOf(w);
        // The ray reaches as far as the tyre's lowest point at full extension: 0.3 m of travel
        // plus a 0.5 m radius gives 0.8 m.
        const btVector3 bottom = top - f.up * (std::max(0.0f, w->suspensionDistance) + WheelRadius(w));
        tops_.push_back(top);
        bottoms_.push_back(bottom);
        lo.setMin(top);
        lo.setMin(bottom);
        hi.setMax(top);
        hi.setMax(bottom);
    }
    CollectObjects collect(filter, ground_);
    broadphase.aabbTest(lo, hi, collect);
    // The box each static terrain or mesh is read for, in its frame: the wheels' rays, and a
    // margin so that a moving car reads again only every few steps.
    constexpr float kMargin = 0.75f;
    // Boxes the ends of all the wheel rays in the object's own frame, where its triangles are
    // stored. The cached box can then be compared without transforming any triangle.
    auto localBox = [&](const btCollisionObject* o, btVector3& llo, btVector3& lhi) {
        const btTransform toLocal = o->getWorldTransform().inverse();
        llo = btVector3(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
        lhi = -llo;
        for (size_t i = 0; i < tops_.size(); ++i)
            for (const btVector3& e : {toLocal * tops_[i], toLocal * bottoms_[i]}) {
                llo.setMin(e);
                lhi.setMax(e);
            }
    };
    auto serialOf = [](const btCollisionObject* o) {
        auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
        return info && info->collider ? info->collider->serial : 0u;
    };
    GroundCache& cache = b.ground;
    auto entryOf = [&](uint32_t serial) -> const GroundCache::Entry* {
        for (const GroundCache::Entry& e : cache.entries)
            if (e.serial == serial) return &e;
        return nullptr;
    };
    // The cache holds only if each object read as triangles has an entry with an unchanged pose
    // and a box that still encloses the rays. At 15 m/s and a 0.02 s step a car covers 0.3 m per
    // step, so it uses up the 0.75 m margin on the third step after a read. Entries for objects no
    // longer nearby do not force a new read.
    bool fresh = true;
    for (const btCollisionObject* o : ground_) {
        if (!ReadAsTriangles(o)) continue;
        btVector3 llo, lhi;
        localBox(o, llo, lhi);
        const GroundCache::Entry* e = entryOf(serialOf(o));
        fresh &= e && e->pose == o->getWorldTransform() && e->lo.x() <= llo.x() && e->lo.y() <= llo.y() &&
                 e->lo.z() <= llo.z() && lhi.x() <= e->hi.x() && lhi.y() <= e->hi.y() && lhi.z() <= e->hi.z();
        if (!fresh) break;
    }
    if (!fresh) {
        // Everything is read again together, because the entries are ranges in one shared triangle
        // array and replacing a single range would shift the others.
        cache.entries.clear();
        cache.triangles.clear();
        for (const btCollisionObject* o : ground_) {
            if (!ReadAsTriangles(o)) continue;
            btVector3 llo, lhi;
            localBox(o, llo, lhi);
            const btVector3 margin(kMargin, kMargin, kMargin);
            GroundCache::Entry e{serialOf(o),
                                 o->getWorldTransform(),
                                 llo - margin,
                                 lhi + margin,
                                 static_cast<int>(cache.triangles.size()),
                                 0};
            CollectTriangles<GroundTriangle> tris(cache.triangles);
            static_cast<const btConcaveShape*>(o->getCollisionShape())
                ->processAllTriangles(&tris, e.lo, e.hi);
            // The callback appends to the shared array, so the count is however much it grew
            // during this object's read.
            e.count = static_cast<int>(cache.triangles.size()) - e.first;
            cache.entries.push_back(e);
        }
    }
    // Points into this body's own cache, so it must be set again for each body before FindGround
    // runs.
    triangles_ = &cache.triangles;
    patches_.clear();
    // Exactly one patch is pushed per object, as FindGround uses the same index for ground_ and
    // patches_.
    for (const btCollisionObject* o : ground_) {
        const GroundCache::Entry* e = ReadAsTriangles(o) ? entryOf(serialOf(o)) : nullptr;
        patches_.push_back(e ? Patch{e->first, e->count, o->getWorldTransform().inverse()}
                             : Patch{0, -1, btTransform::getIdentity()});
    }
}

bool WheelSolver::FindGround(size_t wheel, const WheelRec& wr, const Frame& f, const QueryFilter& filter,
                             Ground& g) const {
    const WheelCollider* w = wr.w;
    const float rayLen = std::max(0.0f, w->suspensionDistance) + WheelRadius(w);
    const btVector3 top = tops_[wheel];
    const btVector3 bottom = top - f.up * rayLen;
    ClosestRay ray(filter, top, bottom);
    // The broadphase was asked once with a box around all the wheels, so each wheel narrows the
    // objects down again with the box of its own ray.
    const btVector3 lo(std::min(top.x(), bottom.x()), std::min(top.y(), bottom.y()),
                       std::min(top.z(), bottom.z()));
    const btVector3 hi(std::max(top.x(), bottom.x()), std::max(top.y(), bottom.y()),
                       std::max(top.z(), bottom.z()));
    btTransform fromT, toT;
    fromT.setIdentity();
    toT.setIdentity();
    fromT.setOrigin(top);
    toT.setOrigin(bottom);
    for (size_t i = 0; i < ground_.size(); ++i) {
        btCollisionObject* o = ground_[i];
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (!p || !TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) continue;
        const Patch& patch = patches_[i];
        if (patch.count < 0) {
            if (ray.needsCollision(const_cast<btBroadphaseProxy*>(p)))
                btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(),
                                                ray);
            continue;
        }
        const btTransform& pose = o->getWorldTransform();
        // Moving the ray into the object's frame costs two transforms instead of three per
        // triangle. A rigid transform keeps proportions, so the hit fraction is valid in the world
        // as it stands.
        const btVector3 a = patch.toLocal * top, b = patch.toLocal * bottom;
        btVector3 rlo = a, rhi = a;
        rlo.setMin(b);
        rhi.setMax(b);
        for (int k = patch.first; k < patch.first + patch.count; ++k) {
            float fraction;
            btVector3 normal;
            const GroundTriangle& tri = (*triangles_)[static_cast<size_t>(k)];
            if (!TestAabbAgainstAabb2(rlo, rhi, tri.lo, tri.hi)) continue;
            // The closest fraction is shared by all objects and both paths, so a triangle counts
            // only if it is nearer than everything met so far.
            if (!RayTriangle(tri, a, b, ray.m_closestHitFraction, fraction, normal)) continue;
            btCollisionWorld::LocalShapeInfo info;
            info.m_shapePart = tri.part;
            info.m_triangleIndex = tri.index;
            // The normal is rotated back to world space here, and the true passed below tells the
            // callback that this is already done.
            btCollisionWorld::LocalRayResult result(o, &info, pose.getBasis() * normal, fraction);
            ray.addSingleResult(result, true);
        }
    }
    if (!ray.best) return false;
    g.collider = ray.best;
    g.object = ray.m_collisionObject;
    g.hub = top;
    g.normal = ray.normal;
    g.hitDistance = ray.m_closestHitFraction * rayLen;
    return true;
}

void WheelSolver::Airborne(WheelRec& wr, const Frame& f) {
    WheelCollider* w = wr.w;
    w->grounded_ = false;
    w->length_ = std::max(0.0f, w->suspensionDistance);
    w->compression_ = 0;
    // Clearing the hit also zeroes the slips, so on landing the tyre's first grip is read from the
    // start of its friction curve.
    w->hit_ = WheelHit{};
    float brake = std::max(0.0f, w->brakeTorque) * f.dt;
    // The extra 0.5 N*m acts as a light drag, so a wheel spinning freely in the air comes to rest
    // without any brake.
    w->omega_ = FreeSpin(w->omega_, w->motorTorque, brake + 0.5f * f.dt, WheelInertia(w), f.dt);
}

float WheelSolver::Suspension(WheelRec& wr, const Frame& f, const Ground& g) {
    WheelCollider* w = wr.w;
    const float radius = WheelRadius(w);
    const float travel = std::max(0.0f, w->suspensionDistance);
    // What remains of the ray after the radius is the suspension length. A hit at 0.6 m with a 0.5
    // m radius leaves 0.1 m; with 0.3 m of travel the spring is compressed by 0.2 m and gives 7000
    // N at the default rate. A negative length means the tyre is pressed past the end of its
    // travel, and that depth is kept in over.
    float length = g.hitDistance - radius;
    const float over = std::max(0.0f, -length);
    length = std::clamp(length, 0.0f, travel);
    const btVector3 contact = g.hub - f.up * g.hitDistance;
    const btVector3 n = g.normal.length2() > 0 ? g.normal.normalized() : f.up;
    wr.contact = contact;
    wr.relPos = contact - f.comPos;
    wr.normal = n;
    wr.up = f.up;
    btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(g.object));
    wr.groundRel = btVector3(0, 0, 0);
    btVector3 vg(0, 0, 0);
    if (ground) {
        vg = ground->getVelocityInLocalPoint(contact - ground->getCenterOfMassPosition());
        // Only a dynamic ground body is recorded to receive the reaction impulses. Kinematic
        // ground still contributes its velocity, so a wheel on a moving platform measures slip
        // against the platform.
        if (!ground->isStaticOrKinematicObject())
            wr.ground = ground, wr.groundRel = contact - ground->getCenterOfMassPosition();
    }
    wr.groundVel = vg;

    // Spring on the compression, damper on its rate, never pulling.
    const btVector3 v = f.body->getVelocityInLocalPoint(wr.relPos) - vg;
    // Positive while the body closes on the ground, so the damper adds force in compression and
    // takes it away in rebound.
    const float compressionSpeed = -v.dot(f.up);
    float force =
        w->suspensionSpring.spring * (travel - length) + w->suspensionSpring.damper * compressionSpeed;
    force = std::max(0.0f, force);
    float impulse = force * f.dt;
    if (over > 0 && f.dynamic) {
        // Bottomed out: a hard stop takes the closing speed away and pushes back out.
        float kUp = f.body->computeImpulseDenominator(contact, f.up);
        // Dividing by kUp turns a wanted speed change into an impulse. The target is the closing
        // speed plus a fifth of the overlap per step, halved: 0.05 m too deep at a 0.02 s step
        // adds 0.5 m/s before the halving.
        impulse += 0.5f * (std::max(0.0f, compressionSpeed) + 0.2f * over / f.dt) / kUp;
    }
    // The load includes the bottoming-out impulse and so raises the friction limits, while the
    // returned force is the spring and damper alone and feeds rolling resistance and the reported
    // hit.
    wr.load = impulse;
    if (f.dynamic) {
        f.body->applyImpulse(f.up * impulse, wr.relPos);
        if (wr.ground) wr.ground->applyImpulse(-f.up * impulse, wr.groundRel);
    }
    w->grounded_ = true;
    w->length_ = length;
    w->compression_ = travel > 0 ? 1.0f - length / travel : 1.0f;
    return force;
}

// The tyre frame on the ground plane, the friction limits of the load and the brake.
void WheelSolver::TyreSetup(WheelRec& wr, const Frame& f, const Ground& g, float force) {
    WheelCollider* w = wr.w;
    const btVector3 n = wr.normal;
    // Steer about the body's up axis, then flatten onto the ground so that the tyre pushes along
    // the surface. If the heading runs straight along the normal nothing is left to normalize, and
    // the cross product with the right axis supplies a direction in the plane.
    btVector3 fwd = f.forward.rotate(f.up, w->steerAngle * Mathf::Deg2Rad);
    fwd -= n * fwd.dot(n);
    if (fwd.length2() < 1e-8f) fwd = n.cross(f.right);
    fwd.normalize();
    btVector3 side = n.cross(fwd).normalized();
    wr.fwd = fwd;
    wr.side = side;
    const btVector3 applyAt = wr.contact + f.up * w->forceAppPointDistance;
    // Replaces the contact offset that Suspension stored and used. From here on, tyre impulses and
    // slip speeds are taken at the raised point; a higher point nearer the centre of mass gives
    // less roll.
    wr.relPos = applyAt - f.comPos;

    const PhysicMaterial* mat = g.collider->sharedMaterial.get();
    const float surfaceGrip = mat ? mat->staticFriction : 1.0f;
    const float surfaceRolling = mat ? mat->rollingResistance : 0.0f;
    // Grip from the slip of the step before.
    float gripF = w->forwardFriction.Evaluate(w->hit_.forwardSlip) * surfaceGrip;
    float gripS = w->sidewaysFriction.Evaluate(w->hit_.sidewaysSlip) * surfaceGrip;
    // The load is an impulse over the step, so these limits are in N*s and compare directly with
    // the accumulated tyre impulses.
    wr.maxF = gripF * wr.load;
    wr.maxS = gripS * wr.load;
    wr.kFwd = f.dynamic ? f.body->computeImpulseDenominator(applyAt, fwd) : 0;
    wr.kSide = f.dynamic ? f.body->computeImpulseDenominator(applyAt, side) : 0;
    // An angular impulse. Rolling resistance counts as a brake torque of coefficient * force *
    // radius: 0.012 * 5000 N * 0.5 m is 30 N*m, or 0.6 N*m*s over 0.02 s.
    wr.brake =
        (std::max(0.0f, w->brakeTorque) + (w->rollingResistance + surfaceRolling) * force * WheelRadius(w)) *
        f.dt;
    // The motor acts on the spin before the solve, and the tyre impulse then passes that spin on
    // to the body.
    wr.omegaStart = w->omega_ + w->motorTorque * f.dt / WheelInertia(w);
    wr.omegaEnd = wr.omegaStart;
    wr.accFwd = wr.accSide = 0;

    w->hit_.point = FromBt(wr.contact);
    w->hit_.normal = FromBt(n);
    w->hit_.forwardDir = FromBt(fwd);
    w->hit_.sidewaysDir = FromBt(side);
    w->hit_.force = force;
    w->hit_.collider = g.collider;
    w->hit_.groundKind = g.collider->groundKind();
}

void WheelSolver::Roll(BodyRec& b, const Frame& f) {
    for (WheelRec* wr : b.wheels) {
        WheelCollider* w = wr->w;
        if (!w->grounded_) continue;
        // Carried along: the wheel rolls with the ground speed.
        btVector3 v = f.body->getVelocityInLocalPoint(wr->relPos) - wr->groundVel;
        // Spin that matches the ground speed, such as 10 m/s over a 0.5 m radius giving 20 rad/s.
        // Slip is zero by definition, so it is written as such.
        w->omega_ = v.dot(wr->fwd) / WheelRadius(w);
        w->hit_.forwardSlip = w->hit_.sidewaysSlip = 0;
    }
}

namespace {

// The body's velocities while the tyres are solved, held here rather than in the body so that
// the iterations keep them in registers; the arithmetic is the library's own impulse and
// point-velocity arithmetic, so the result is the same to the bit.
struct Motion {
    btVector3 linear, angular, linearFactor, angularFactor;
    btMatrix3x3 invInertia;
    float invMass;
    explicit Motion(const btRigidBody* b)
        : linear(b->getLinearVelocity()),
          angular(b->getAngularVelocity()),
          linearFactor(b->getLinearFactor()),
          angularFactor(b->getAngularFactor()),
          invInertia(b->getInvInertiaTensorWorld()),
          invMass(b->getInvMass()) {}
    btVector3 VelocityAt(const btVector3& rel) const { return linear + angular.cross(rel); }
    void ApplyImpulse(const btVector3& impulse, const btVector3& rel) {
        // A body with no inverse mass cannot be moved by impulses, so its rotation is left alone
        // as well.
        if (invMass == 0) return;
        linear += impulse * linearFactor * invMass;
        angular += invInertia * rel.cross(impulse * linearFactor) * angularFactor;
    }
};

}  // namespace

void WheelSolver::SolveTyres(BodyRec& b, const Frame& f) {
    btRigidBody* body = f.body;
    // Sequential iterations. Gravity of this step is added first so that a held vehicle on a
    // slope gets exactly the friction that cancels it (no creep).
    const btVector3 gdt = body->getGravity() * f.dt;
    Motion m(body);
    m.linear = m.linear + gdt;
    // What stays the same for a wheel over the iterations.
    tyres_.clear();
    for (WheelRec* wr : b.wheels) {
        WheelCollider* w = wr->w;
        // A wheel that touches without load has no friction to offer. It stays out of the
        // iterations and ends with the spin and zero impulses TyreSetup gave it.
        if (!w->grounded_ || wr->load <= 0) continue;
        const float R = WheelRadius(w);
        const float I = WheelInertia(w);
        // Change in slip speed per unit of forward impulse: the body's share plus the wheel's. R =
        // 0.5 and I = 2.5 make the wheel's share 0.1.
        tyres_.push_back({wr, R, I, wr->kFwd + R * R / I});
    }
    constexpr int kIterations = 8;
    // Each wheel changes the shared motion that the next one reads, so repeated passes let the
    // wheels settle on impulses that agree with one another.
    for (int it = 0; it < kIterations; ++it) {
        for (const TyreConstants& t : tyres_) {
            WheelRec* wr = t.wr;
            const float R = t.R;
            const float I = t.I;
            const btVector3 vc = m.VelocityAt(wr->relPos) - wr->groundVel;
            // Taking out the wheel's own accumulated push makes each pass solve for its total
            // impulse afresh, so a wheel can give back what an earlier pass overdid.
            const float uF = vc.dot(wr->fwd) - wr->accFwd * wr->kFwd;  // without this wheel's own push
            const float uS = vc.dot(wr->side) - wr->accSide * wr->kSide;
            const float w0 = wr->omegaStart;
            const float denom = t.denom;
            const float B = wr->brake;
            float F, omega;
            // Rolling without slip: the wheel and the ground meet at the contact.
            float F0 = (w0 * R - uF) / denom;
            // The impulse slows the wheel while it speeds up the body until both speeds meet. With
            // w0 = 22, R = 0.5, I = 2.5, uF = 10 and denom = 0.101, F0 is about 9.9 and the spin
            // drops to about 20.02, which is 10.01 m/s at the tread.
            float w1 = w0 - F0 * R / I;
            if (B > 0) {
                // First try a locked wheel: Flock stops the contact point, and needed is the brake
                // impulse that cancels the starting spin and the ground's turning push. If the
                // brake can supply it, the wheel stands still.
                float Flock = -uF / wr->kFwd;
                float needed = -I * w0 + Flock * R;  // brake impulse that holds the wheel still
                if (std::fabs(needed) <= B) {
                    F = Flock, omega = 0;
                } else {
                    // Otherwise the brake gives all it has, against the direction the wheel would
                    // roll without it.
                    float Bs = w1 >= 0 ? -B : B;
                    F = (w0 * R - uF + Bs * R / I) / denom;
                    omega = w0 + (Bs - F * R) / I;
                }
            } else {
                F = F0, omega = w1;
            }
            float S = -uS / wr->kSide;
            // Friction ellipse of the load.
            float ex = wr->maxF > 0 ? F / wr->maxF : (F != 0 ? 1e9f : 0);
            // A zero limit with a nonzero demand counts as a huge excess, so the scaling below
            // shrinks that demand to almost nothing without dividing by zero.
            float ey = wr->maxS > 0 ? S / wr->maxS : (S != 0 ? 1e9f : 0);
            float r2 = ex * ex + ey * ey;
            if (r2 > 1) {
                // Both parts shrink by the same factor, which keeps the direction of the push. At
                // 1.2 and 0.9 of the limits r2 is 2.25, and they come back to 0.8 and 0.6, exactly
                // on the ellipse.
                float scale = 1.0f / std::sqrt(r2);
                F *= scale;
                S *= scale;
                // The weaker push no longer matches the spin found above, so the spin is worked
                // out again, with the brake able to stop the wheel but not reverse it.
                float wfree = w0 - F * R / I;
                float dw = B / I;
                omega = std::fabs(wfree) <= dw ? 0.0f : wfree - std::copysign(dw, wfree);
            }
            // Only the change since the last pass is applied, because m already contains the
            // earlier totals.
            m.ApplyImpulse(wr->fwd * (F - wr->accFwd) + wr->side * (S - wr->accSide), wr->relPos);
            wr->accFwd = F;
            wr->accSide = S;
            wr->omegaEnd = omega;
        }
    }
    // Written back before the loop below, which reads slip from the body itself.
    body->setLinearVelocity(m.linear);
    body->setAngularVelocity(m.angular);
    for (WheelRec* wr : b.wheels) {
        WheelCollider* w = wr->w;
        if (!w->grounded_) continue;
        if (wr->ground)
            wr->ground->applyImpulse(-(wr->fwd * wr->accFwd + wr->side * wr->accSide), wr->groundRel);
        w->omega_ = wr->omegaEnd;
        // Slip as it will be at the end of the step (gravity still included).
        const btVector3 vc = body->getVelocityInLocalPoint(wr->relPos) - wr->groundVel;
        // Positive when the tread outruns the ground, as under power, and negative when braking.
        // TyreSetup reads both slips in the next step.
        w->hit_.forwardSlip = w->omega_ * WheelRadius(w) - vc.dot(wr->fwd);
        w->hit_.sidewaysSlip = vc.dot(wr->side);
    }
    // Gravity was borrowed for the solve only. Bullet adds it in its own step, so leaving it in
    // would count it twice.
    body->setLinearVelocity(body->getLinearVelocity() - gdt);
}

void WheelSolver::Spin(BodyRec& b, float dt) {
    for (WheelRec* wr : b.wheels) {
        WheelCollider* w = wr->w;
        // Wrapping keeps the angle small enough for a float to stay precise on long drives. fmod
        // keeps the sign, so a wheel rolling backwards holds a negative angle.
        w->spinAngle_ = std::fmod(w->spinAngle_ + w->omega_ * dt * Mathf::Rad2Deg, 360.0f);
    }
}

}  // namespace ew
