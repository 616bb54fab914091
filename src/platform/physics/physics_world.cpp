/*
 * Turns component registration into slot records and drives the fixed step over them. Adding a new
 * component makes a record and queues its slot; the Bullet objects are built when a later sync
 * flushes the queues, so components may arrive in any order. The component holds its world and
 * slot, and the record points back at the component, so both ends must change together. Parking
 * leaves that link in place, while removal cuts it and frees the slot for reuse. Simulate syncs,
 * steps, writes poses back and then sends messages, and that order matters because message
 * handlers may register or remove components.
 */
#include "platform/physics/physics_world.h"

#include <algorithm>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world_impl.h"

namespace ew {

namespace {

// Pairs the broadphase keeps: at least one side moves with a body, not two parts of one body,
// and the layer matrix lets the layers touch. Static-static pairs never reach the narrowphase.
struct LayerFilter : btOverlapFilterCallback {
    const PhysicsWorld* world;
    explicit LayerFilter(const PhysicsWorld* w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* i0 = static_cast<ObjectInfo*>(o0->getUserPointer());
        auto* i1 = static_cast<ObjectInfo*>(o1->getUserPointer());
        // An object without an ObjectInfo is accepted unfiltered, because there is no layer or
        // body to judge it by.
        if (!i0 || !i1) return true;
        // `body` is set for a rigid body's own object and `owner` for a trigger riding on a body.
        // When both are null the object is static.
        BodyRec* b0 = i0->body ? i0->body : i0->owner;
        BodyRec* b1 = i1->body ? i1->body : i1->owner;
        if (!b0 && !b1) return false;
        if (b0 == b1) return false;
        return world->LayersCollide(i0->layer, i1->layer);
    }
};

// Returns the index of a fresh record, taking the most recently freed slot first: with 5 slots and
// a free list of {1, 3}, it returns 3, then 1, then 5. Records sit behind unique_ptr, so pointers
// to them survive growth of the vector, and the slots of other records do not shift.
template <class T>
int AllocSlot(std::vector<std::unique_ptr<T>>& v, std::vector<int>& free) {
    if (!free.empty()) {
        int s = free.back();
        free.pop_back();
        v[s] = std::make_unique<T>();
        return s;
    }
    v.push_back(std::make_unique<T>());
    return static_cast<int>(v.size()) - 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<PhysicsWorldImpl>()) {
    for (unsigned& m : layerMasks_) m = ~0u;
    auto& im = *impl_;
    im.owner = this;
    im.Touch();
    im.dispatcher = std::make_unique<GroundPairDispatcher>(&im.config);
    im.broadphase = std::make_unique<btDbvtBroadphase>();
    im.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    im.world = std::make_unique<btDiscreteDynamicsWorld>(im.dispatcher.get(), im.broadphase.get(),
                                                         im.solver.get(), &im.config);
    im.world->setGravity(ToBt(gravity_));
    // Bullet then refreshes the bounds of active objects only, so code that moves a sleeping or
    // static object has to call updateSingleAabb itself.
    im.world->setForceUpdateAllAabbs(false);
    im.filter = std::make_unique<LayerFilter>(this);
    // The pair cache keeps a raw pointer, which is why the filter is stored in the impl beside the
    // world.
    im.world->getPairCache()->setOverlapFilterCallback(im.filter.get());
    // Deterministic runs: no randomised solver order.
    im.world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;

    current_ = this;
    systemId_ = world_.AddSystem(
        Stage::FixedStep, [this] { Simulate(Time::fixedDeltaTime); }, 0);

    // Pick up what is already live.
    auto visit = [&](auto& self, GameObject* g) -> void {
        // An inactive object ends the walk for its whole subtree, since nothing below it can be
        // active in the hierarchy.
        if (!g->activeInHierarchy()) return;
        for (auto& comp : g->Components()) {
            if (auto* b = dynamic_cast<Rigidbody*>(comp.get()); b && b->isActiveAndEnabled()) Add(b);
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->isActiveAndEnabled()) Add(c);
            if (auto* w = dynamic_cast<WheelCollider*>(comp.get()); w && w->isActiveAndEnabled()) Add(w);
        }
        for (Transform* ch : g->transform()->Children()) self(self, ch->gameObject());
    };
    for (auto& scene : world_.Scenes())
        if (scene->isLive())
            for (GameObject* root : scene->GetRootGameObjects()) visit(visit, root);
}

// Takes objects out of the Bullet world before their records are freed, because Bullet holds raw
// pointers to them. Components are reset through their raw pointers only where `ref` still finds
// the object; the others are already gone.
PhysicsWorld::~PhysicsWorld() {
    world_.RemoveSystem(systemId_);
    auto& im = *impl_;
    for (auto& r : im.wheels)
        if (r && r->ref.GetObject()) r->w->world_ = nullptr, r->w->slot_ = -1, r->w->body_ = nullptr;
    for (auto& r : im.colliders) {
        if (!r) continue;
        if (r->ref.GetObject()) r->c->world_ = nullptr, r->c->slot_ = -1;
        if (r->object && r->inWorld) im.world->removeCollisionObject(r->object.get());
    }
    for (auto& b : im.bodies) {
        if (!b) continue;
        if (b->ref.GetObject()) {
            b->rb->velocity_ = FromBt(b->body->getLinearVelocity());
            b->rb->angularVelocity_ = FromBt(b->body->getAngularVelocity());
            b->rb->world_ = nullptr, b->rb->slot_ = -1;
        }
        if (b->inWorld) im.world->removeRigidBody(b->body.get());
    }
    im.colliders.clear();
    im.bodies.clear();
    im.wheels.clear();
    im.world.reset();
    // A world created later may have become the current one, and it must stay so.
    if (current_ == this) current_ = nullptr;
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    impl_->world->setGravity(ToBt(g));
    // The world's own setGravity passes over sleeping bodies and does not know parked ones, so
    // gravity is set on each body here. Waking them lets a resting body react to the new
    // direction.
    for (auto& b : impl_->bodies)
        if (b && b->body && b->gravity) b->body->setGravity(ToBt(g)), b->body->activate();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogError("IgnoreLayerCollision: layers must be 0..31 (got {} and {})", a, b);
        return;
    }
    if (ignore) {
        // Both rows are changed to keep the matrix symmetric, since LayersCollide reads just one:
        // ignoring 3 and 5 clears bit 5 of mask 3 and bit 3 of mask 5.
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    // Existing pairs of those layers go away (or come back) with a fresh broadphase pass.
    for (auto& b2 : impl_->bodies)
        if (b2 && b2->inWorld)
            impl_->world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                b2->body->getBroadphaseHandle(), impl_->dispatcher.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    return !LayersCollide(a, b);
}

int PhysicsWorld::bodyCount() const {
    int n = 0;
    // Counts bodies in the simulation, so parked ones and those still waiting to be built are left
    // out.
    for (auto& b : impl_->bodies) n += b && b->inWorld;
    return n;
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    // Unlike bodyCount, this counts parked and pending colliders too: any occupied slot adds one.
    for (auto& c : impl_->colliders) n += c != nullptr;
    return n;
}

// ---- registration ----

void PhysicsWorld::Add(Collider* c) {
    impl_->Touch();
    auto& im = *impl_;
    // Already registered here: a parked collider comes back with its old record, and a second Add
    // of a live one changes nothing.
    if (c->world_ == this) {
        ColliderRec& r = *im.colliders[c->slot_];
        if (r.parked) {
            r.parked = false;
            im.ReenterCollider(r);
        }
        return;
    }
    if (c->world_) c->world_->Remove(c);  // parked in a world that is no longer current
    int s = AllocSlot(im.colliders, im.freeColliders);
    auto& r = *im.colliders[s];
    r.c = c;
    r.ref.Set(c);
    r.slot = s;
    r.info.collider = &r;
    c->world_ = this;
    c->slot_ = s;
    // Building waits for the flush because the collider's body may not be registered yet, and the
    // body decides which kind of shape is made.
    im.pendingColliders.push_back(s);
}

void PhysicsWorld::Park(Collider* c) {
    impl_->Touch();
    if (c->world_ != this) return;
    auto& im = *impl_;
    const int s = c->slot_;
    // Exit messages run game code that may remove or park this very collider. The record is
    // therefore looked up after the call, and both the link and the parked flag are tested again.
    im.contacts.ExitPairsOf(s);
    if (c->world_ != this || c->slot_ != s) return;  // removed from inside an exit message
    ColliderRec& r = *im.colliders[s];
    if (r.parked) return;
    r.parked = true;
    // Only a collider with an object of its own leaves the world here. A compound child stays in
    // its body's shape until SettleParked sees whether the body was parked as well.
    if (r.object && r.inWorld) {
        im.world->removeCollisionObject(r.object.get());
        r.inWorld = false;
    }
    r.movedThisStep = false;
    im.parkedColliders.push_back(s);
}

void PhysicsWorld::Remove(Collider* c) {
    impl_->Touch();
    if (c->world_ != this) return;
    auto& im = *impl_;
    int s = c->slot_;
    im.contacts.ExitPairsOf(s);
    if (c->slot_ != s) return;  // removed again from inside an exit message
    auto& r = *im.colliders[s];
    // Must come before the record is freed: it takes the record out of its body's children, which
    // are raw pointers, and queues the body for a new compound.
    im.DetachCollider(r);
    c->world_ = nullptr;
    c->slot_ = -1;
    // The pending and parked lists may still name this slot. Their readers check for an empty slot
    // and for the record's present state, so stale entries need no cleanup here.
    im.colliders[s].reset();
    im.freeColliders.push_back(s);
}

void PhysicsWorld::Add(Rigidbody* b) {
    impl_->Touch();
    auto& im = *impl_;
    if (b->world_ == this) {
        BodyRec& r = *im.bodies[b->slot_];
        if (r.parked) {
            r.parked = false;
            im.ReenterBody(r);
        }
        return;
    }
    if (b->world_) b->world_->Remove(b);
    int s = AllocSlot(im.bodies, im.freeBodies);
    auto& r = *im.bodies[s];
    r.rb = b;
    r.ref.Set(b);
    r.slot = s;
    r.info.body = &r;
    b->world_ = this;
    b->slot_ = s;
    im.pendingBodies.push_back(s);
}

void PhysicsWorld::Park(Rigidbody* b) {
    impl_->Touch();
    if (b->world_ != this) return;
    auto& im = *impl_;
    BodyRec& r = *im.bodies[b->slot_];
    if (r.parked) return;
    r.parked = true;
    // The component keeps the velocities while the body is out, and ReenterBody gives them back to
    // Bullet.
    if (r.body) {
        b->velocity_ = FromBt(r.body->getLinearVelocity());
        b->angularVelocity_ = FromBt(r.body->getAngularVelocity());
    }
    if (r.inWorld) {
        im.world->removeRigidBody(r.body.get());
        r.inWorld = false;
    }
    im.parkedBodies.push_back(r.slot);
}

void PhysicsWorld::Remove(Rigidbody* b) {
    impl_->Touch();
    if (b->world_ != this) return;
    auto& im = *impl_;
    int s = b->slot_;
    // Guards the link between component and record; with a wrong slot the code below would tear
    // down another body.
    EW_ASSERT(s >= 0 && s < static_cast<int>(im.bodies.size()) && im.bodies[s] && im.bodies[s]->rb == b,
              "a body's slot does not hold that body");
    auto& r = *im.bodies[s];
    if (r.body) {
        b->velocity_ = FromBt(r.body->getLinearVelocity());
        b->angularVelocity_ = FromBt(r.body->getAngularVelocity());
    }
    // Its colliders and wheels look for a new home (static, or a body further up).
    for (auto& c : im.colliders)
        if (c && c->body == &r) {
            // The loop runs over all colliders and not over the body's children, because
            // DetachCollider erases from that list. It also finds triggers, which are not in it.
            im.DetachCollider(*c);
            im.pendingColliders.push_back(c->slot);
        }
    for (auto& w : im.wheels)
        if (w && w->body == &r) {
            w->body = nullptr;
            w->w->body_ = nullptr;
            im.pendingWheels.push_back(w->slot);
        }
    if (r.inWorld) im.world->removeRigidBody(r.body.get());
    b->world_ = nullptr;
    b->slot_ = -1;
    im.bodies[s].reset();
    im.freeBodies.push_back(s);
}

void PhysicsWorld::Add(WheelCollider* w) {
    impl_->Touch();
    auto& im = *impl_;
    if (w->world_ == this) {
        WheelRec& r = *im.wheels[w->slot_];
        if (r.parked) {
            r.parked = false;
            // A wheel still attached to its body simply resumes. One that SettleParked dropped has
            // to look for a body again.
            if (!r.body) im.pendingWheels.push_back(r.slot);
        }
        return;
    }
    if (w->world_) w->world_->Remove(w);
    int s = AllocSlot(im.wheels, im.freeWheels);
    auto& r = *im.wheels[s];
    r.w = w;
    r.ref.Set(w);
    r.slot = s;
    w->world_ = this;
    w->slot_ = s;
    im.pendingWheels.push_back(s);
}

void PhysicsWorld::Park(WheelCollider* w) {
    impl_->Touch();
    if (w->world_ != this) return;
    auto& im = *impl_;
    WheelRec& r = *im.wheels[w->slot_];
    if (r.parked) return;
    r.parked = true;
    w->grounded_ = false;
    im.parkedWheels.push_back(r.slot);
}

void PhysicsWorld::Remove(WheelCollider* w) {
    impl_->Touch();
    if (w->world_ != this) return;
    auto& im = *impl_;
    int s = w->slot_;
    EW_ASSERT(s >= 0 && s < static_cast<int>(im.wheels.size()) && im.wheels[s] && im.wheels[s]->w == w,
              "a wheel's slot does not hold that wheel");
    auto& r = *im.wheels[s];
    // The body's wheel list holds raw pointers, so this record must leave it before it is freed.
    if (r.body) {
        auto& v = r.body->wheels;
        v.erase(std::remove(v.begin(), v.end(), &r), v.end());
    }
    w->world_ = nullptr;
    w->slot_ = -1;
    w->body_ = nullptr;
    w->grounded_ = false;
    im.wheels[s].reset();
    im.freeWheels.push_back(s);
}

void PhysicsWorld::SyncTransforms() {
    impl_->SyncAll();
}

void PhysicsWorld::Simulate(float dt) {
    // Written as a negation so that NaN is turned away along with zero and negative steps.
    if (!(dt > 0)) return;
    auto& im = *impl_;
    im.Touch();
    im.SyncAll();
    for (auto& bp : im.bodies)
        if (bp && bp->inWorld && !bp->wheels.empty()) im.wheelSolver.Step(*bp, this, *im.broadphase, dt);
    // Taken after the wheels and before the step, because the step overwrites the velocities with
    // the results of its collisions.
    for (auto& bp : im.bodies)
        if (bp && bp->body)
            bp->preLinear = bp->body->getLinearVelocity(), bp->preAngular = bp->body->getAngularVelocity();
    // With zero substeps Bullet advances once by exactly dt, without collecting leftover time or
    // interpolating poses.
    im.world->stepSimulation(dt, 0, dt);
    im.Touch();
    // Transforms are written before the messages go out, so handlers see the poses this step
    // produced.
    im.WriteBack();
    ++steps_;
    // Contacts are gathered in full before any message is sent, since a handler may remove the
    // objects they came from.
    im.contacts.Collect(*im.dispatcher);
    im.contacts.Deliver(this);
}

// ---- records ----

Collider* PhysicsWorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) {
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    if (!info) return nullptr;
    if (info->collider) return info->collider->c;
    if (info->body) {
        // RebuildCompound puts children with a shape first, so a compound index is also the
        // position in this list. The childIndex test catches a list that has changed since.
        const auto& ch = info->body->children;
        if (childIndex >= 0 && childIndex < static_cast<int>(ch.size()) &&
            ch[childIndex]->childIndex == childIndex)
            return ch[childIndex]->c;
        // With one child the index does not matter, and a negative index means the child is
        // unknown, so the first stands in. With three children, index 5 finds nothing and gives
        // null.
        if (ch.size() == 1 || (childIndex < 0 && !ch.empty())) return ch[0]->c;
    }
    return nullptr;
}

}  // namespace ew
