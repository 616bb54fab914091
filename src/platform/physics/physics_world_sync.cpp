// Keeping Bullet in step with the components: building what was added or changed (bodies
// first, then their colliders as compound children or objects of their own, then wheels),
// moving what game code moved before a step, and writing moved bodies back after it.
#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/collider_shape.h"
#include "platform/physics/physics_world_impl.h"

namespace ew {

namespace {

bool NearlySame(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

}  // namespace

// Walks from the collider's own object to the root and takes the nearest body that is registered
// in this world and not parked. Skipping a parked body lets the collider join one further up; null
// means it stands alone as a static object.
BodyRec* PhysicsWorldImpl::FindBodyFor(PhysicsWorldImpl& im, Collider* c) {
    for (Transform* t = c->transform(); t; t = t->Parent()) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>();
            rb && rb->world_ == im.owner && rb->slot_ >= 0 && !im.bodies[rb->slot_]->parked)
            return im.bodies[rb->slot_].get();
    }
    return nullptr;
}

// Undoes BuildCollider and leaves the record registered but empty. It works on a record that was
// never built, so BuildCollider can start with it every time.
void PhysicsWorldImpl::DetachCollider(ColliderRec& r) {
    if (r.object) {
        // The object must leave the world before it is destroyed, and it is destroyed before the
        // shape it points to.
        if (r.inWorld) world->removeCollisionObject(r.object.get());
        r.object.reset();
    }
    if (r.body) {
        auto& ch = r.body->children;
        ch.erase(std::remove(ch.begin(), ch.end(), &r), ch.end());
        // The body's compound still refers to the shape released below, so it has to be rebuilt at
        // the next flush.
        r.body->shapeDirty = true;
        pendingBodies.push_back(r.body->slot);
    }
    r.body = nullptr;
    r.info.owner = nullptr;
    r.childIndex = -1;
    r.inWorld = false;
    r.shape.reset();
    r.meshData.reset();
    r.keepAlive.reset();
    r.terrainBounds.Clear();
}

void PhysicsWorldImpl::BuildCollider(ColliderRec& r) {
    DetachCollider(r);
    Collider* c = r.c;
    // From here to the layer, the record takes a snapshot of what it is built from.
    // ColliderChanged and SyncAll compare the component with it to decide on a rebuild, so a new
    // field that affects the shape or object belongs in it too.
    r.key = ColliderShape::KeyOf(c);
    r.key.scale = c->transform()->LossyScale();
    r.trigger = c->isTrigger;
    r.layer = c->gameObject()->layer();
    r.material = c->sharedMaterial.get();
    r.version = c->transform()->version();
    r.serial = ++shapeSerial;
    r.info.layer = r.layer;
    BodyRec* body = FindBodyFor(*this, c);
    r.body = body;
    // A trigger does not join the compound: the no-response flag applies to a whole collision
    // object and would switch off contacts for the solid children as well.
    const bool inCompound = body && !r.trigger;
    r.shape = ColliderShape::Make(r, inCompound);
    const btTransform pose = ColliderShape::WorldPose(r);
    if (r.shape) {
        btVector3 lo, hi;
        r.shape->getAabb(pose, lo, hi);
        r.bounds = Bounds::FromMinMax(FromBt(lo), FromBt(hi));
    }
    // A compound child gets no collision object of its own. Its body is queued even when the shape
    // is null, and RebuildCompound leaves such a child out.
    if (inCompound) {
        body->children.push_back(&r);
        body->shapeDirty = true;
        pendingBodies.push_back(body->slot);
        return;
    }
    // Without a shape there is nothing to add; the record stays, and a later change of the
    // component's fields can still build it.
    if (!r.shape) return;
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    r.object->setWorldTransform(pose);
    r.object->setUserPointer(&r.info);
    // Lets the broadphase filter treat a riding trigger as part of its body, so the two do not
    // pair with each other.
    r.info.owner = body;
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (r.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    r.object->setCollisionFlags(flags);
    if (r.material) {
        r.object->setFriction(r.material->dynamicFriction);
        r.object->setRestitution(r.material->bounciness);
    }
    // Objects that ride on a body are checked every step; static ones only when moved.
    r.object->forceActivationState(body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    // The group bit comes from the layer, for example layer 3 gives 8, and the mask admits
    // everything. Which layers touch is decided by the overlap filter callback, which Bullet asks
    // in place of its group and mask test.
    world->addCollisionObject(r.object.get(), 1 << (r.layer & 31), -1);
    r.inWorld = true;
}

// Builds a new compound from the children and puts the body, created here the first time, back
// into the world. Bullet places a body's origin at its centre of mass, so poses are converted
// between the transform's frame and that one. An existing btRigidBody is kept, with its velocity
// carried across.
void PhysicsWorldImpl::RebuildCompound(BodyRec& b) {
    b.shapeDirty = false;
    Rigidbody* rb = b.rb;
    Transform* t = rb->transform();
    const btTransform bodyT = ToBt(t->Position(), t->Rotation());
    const btTransform inv = bodyT.inverse();
    bool wasInWorld = b.inWorld;
    // Once a Bullet body exists it has the current velocity; before that, the component holds what
    // was set on it or saved from an earlier stay.
    btVector3 v(0, 0, 0), w(0, 0, 0);
    if (b.body)
        v = b.body->getLinearVelocity(), w = b.body->getAngularVelocity();
    else
        v = ToBt(rb->velocity_), w = ToBt(rb->angularVelocity_);
    // The body is out of the world while its shape, mass and group change, so Bullet drops the
    // pairs and contacts computed for the old shape.
    if (wasInWorld) world->removeRigidBody(b.body.get());
    b.inWorld = false;

    // Children in a stable order: the order they were built in.
    btVector3 lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
    for (ColliderRec* c : b.children) {
        btTransform pose = ColliderShape::Pose(c->c, c->key.scale);
        // Kept relative to the transform and not to the centre of mass, so that SyncAll can
        // compare it with a freshly computed local pose.
        c->childLocal = inv * pose;
        if (c->shape) {
            btVector3 a, z;
            c->shape->getAabb(c->childLocal, a, z);
            lo.setMin(a);
            hi.setMax(z);
        }
    }
    // A centre set by game code wins. Otherwise it is the middle of the box around all child
    // shapes: children spanning x from -1 to 3 give x = 1. If no child has a shape, lo stays above
    // hi and the transform's origin is used.
    if (rb->customCenterOfMass_)
        b.com = ToBt(rb->centerOfMass_);
    else if (lo.x() <= hi.x())
        b.com = (lo + hi) * 0.5f;
    else
        b.com = btVector3(0, 0, 0);
    rb->centerOfMass_ = FromBt(b.com);

    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    int index = 0;
    for (ColliderRec* c : b.children) {
        if (!c->shape) {
            c->childIndex = -1;
            continue;
        }
        btTransform local = c->childLocal;
        // Shifts the child into the frame of the centre of mass: a child at x = 2 with the centre
        // at 0.5 goes in at 1.5.
        local.setOrigin(local.getOrigin() - b.com);
        b.compound->addChildShape(local, c->shape.get());
        c->childIndex = index++;
        c->inWorld = true;
    }
    // Map compound child index to collider: children without a shape are left out.
    std::vector<ColliderRec*> ordered;
    // Shaped children come first, so list position and compound index agree. With A, B without a
    // shape, and C, the indices are 0, -1, 1 and the new order is A, C, B.
    ordered.reserve(b.children.size());
    for (ColliderRec* c : b.children)
        if (c->childIndex >= 0) ordered.push_back(c);
    for (ColliderRec* c : b.children)
        if (c->childIndex < 0) ordered.push_back(c);
    b.children.swap(ordered);

    btTransform comPose = bodyT * btTransform(btQuaternion::getIdentity(), b.com);
    // Set before the body is constructed, because Bullet takes the starting pose from the motion
    // state.
    b.motion.pose = comPose;
    if (!b.body) {
        // The mass of 1 is a placeholder that makes the body dynamic; ApplyBodyFields sets the
        // real one below.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, &b.motion, b.compound.get());
        b.body = std::make_unique<btRigidBody>(info);
        b.body->setUserPointer(&b.info);
    } else {
        b.body->setCollisionShape(b.compound.get());
    }
    b.body->setWorldTransform(comPose);
    b.body->setInterpolationWorldTransform(comPose);
    b.layer = rb->gameObject()->layer();
    b.info.layer = b.layer;
    // Forced because the inertia depends on the new compound even when no field has changed. It
    // runs before the body is added, since Bullet reads the flags and gravity settings on adding.
    ApplyBodyFields(b, true);
    b.body->setLinearVelocity(v);
    b.body->setAngularVelocity(w);
    b.version = t->version();
    world->addRigidBody(b.body.get(), 1 << (b.layer & 31), -1);
    b.inWorld = true;
    b.body->activate(true);
}

// Pushes the component's fields into Bullet where they differ from the copies in the record. With
// `force` everything is pushed, as a new body or compound needs.
void PhysicsWorldImpl::ApplyBodyFields(BodyRec& b, bool force) {
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body.get();
    if (!body) return;
    bool massChanged = force || rb->mass != b.mass || rb->isKinematic != b.kinematic;
    if (massChanged) {
        float mass = rb->mass;
        if (!(mass > 0)) {
            if (!rb->isKinematic)
                Debug::LogWarning("Rigidbody on '{}' has mass {}; using 1 kg", rb->gameObject()->Name(),
                                  mass);
            mass = 1.0f;
        }
        // Stores the component's value and not the 1 kg substitute. A mass of 0 then compares
        // equal at the next sync, and the warning is not repeated each step.
        b.mass = rb->mass;
        b.kinematic = rb->isKinematic;
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb->isKinematic) {
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Bullet reads zero mass as immovable, so contacts cannot push a kinematic body.
            body->setMassProps(0, btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body->setCollisionFlags(flags);
            btVector3 inertia(0, 0, 0);
            // A compound without children has no extent to derive inertia from, so a fixed formula
            // stands in: 10 kg gives 1 on each axis. Zero inertia would leave the body unable to
            // turn.
            if (b.compound && b.compound->getNumChildShapes() > 0)
                b.compound->calculateLocalInertia(mass, inertia);
            else
                inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
            body->setMassProps(mass, inertia);
            body->updateInertiaTensor();
            // Left over from being kinematic; without the reset the body could not fall asleep
            // again.
            if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        }
        // A changed mass needs the constraint factors again.
        b.constraints = -1;
        // Differs from the component's value, so the gravity block below runs again after a mass
        // change.
        b.gravity = !rb->useGravity;
    }
    // Negative drag counts as zero. A drag of 2 gives d = 0.865, which leaves about 13.5% of the
    // velocity after one second whatever the step length.
    if (force || rb->drag != b.drag || rb->angularDrag != b.angularDrag) {
        b.drag = rb->drag;
        b.angularDrag = rb->angularDrag;
        // Bullet scales velocity by (1 - d)^dt each step; d = 1 - e^-drag loses the same share per second.
        body->setDamping(std::clamp(1.0f - std::exp(-std::max(0.0f, rb->drag)), 0.0f, 1.0f),
                         std::clamp(1.0f - std::exp(-std::max(0.0f, rb->angularDrag)), 0.0f, 1.0f));
    }
    if (force || rb->useGravity != b.gravity) {
        b.gravity = rb->useGravity;
        if (rb->useGravity) {
            body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(world->getGravity());
        } else {
            // Zero gravity alone would not last: Bullet hands out the world's gravity again when a
            // body is added or the world's value changes, unless this flag is set.
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
    }
    if (force || rb->constraints != b.constraints) {
        b.constraints = rb->constraints;
        int c = rb->constraints;
        // A factor of 0 removes the response to forces and impulses on that axis, so freezing
        // position Y gives (1, 0, 1).
        body->setLinearFactor(
            btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
        body->setAngularFactor(
            btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    }
}

// Creates no Bullet body itself. It queues the colliders and wheels that may belong here and marks
// the shape dirty, and RebuildCompound then makes the body in the same flush.
void PhysicsWorldImpl::BuildBody(BodyRec& b) {
    // Colliders below this body (down to the next body) join it.
    for (Collider* c : b.rb->gameObject()->GetComponentsInChildren<Collider>(false)) {
        ColliderRec* r = RecOf(c);
        if (!r || r->parked) continue;
        // The search from the collider's side settles ownership, so one with a nearer body of its
        // own is left alone, as is one that has already joined.
        if (FindBodyFor(*this, c) == &b && r->body != &b) pendingColliders.push_back(r->slot);
    }
    for (WheelCollider* w : b.rb->gameObject()->GetComponentsInChildren<WheelCollider>(false))
        if (w->world_ == owner && w->slot_ >= 0) pendingWheels.push_back(w->slot_);
    // Set even when no collider was found, since a body without shapes still needs its Bullet
    // body.
    b.shapeDirty = true;
}

// Cuts both directions of the link, the body's list and the wheel's pointers. Calling it on a
// wheel without a body is harmless.
void PhysicsWorldImpl::DropWheel(WheelRec& w) {
    if (w.body) {
        auto& v = w.body->wheels;
        v.erase(std::remove(v.begin(), v.end(), &w), v.end());
    }
    w.body = nullptr;
    w.w->body_ = nullptr;
}

// A parked record keeps its place (a body its compound and wheels) while what it belongs to is
// parked too, as when a whole car leaves the world. What stays enabled around it is rebuilt as
// it would be had the parked part been removed.
void PhysicsWorldImpl::SettleParked() {
    for (int s : parkedColliders) {
        if (s >= static_cast<int>(colliders.size()) || !colliders[s]) continue;
        ColliderRec& r = *colliders[s];
        // The body is still live, so its compound must lose this shape. A trigger has its own
        // object, which Park already took out, and can stay attached.
        if (r.parked && r.body && !r.body->parked && !r.object) DetachCollider(r);
    }
    for (int s : parkedBodies) {
        // The body may have been enabled again, or its slot freed and reused, since it was listed,
        // so the present state decides.
        if (s >= static_cast<int>(bodies.size()) || !bodies[s] || !bodies[s]->parked) continue;
        BodyRec& b = *bodies[s];
        bool enabledPart = false;
        for (const ColliderRec* c : b.children) enabledPart |= !c->parked;
        for (const WheelRec* w : b.wheels) enabledPart |= !w->parked;
        // Triggers riding on the body have objects of their own and are not among the children.
        for (auto& c : colliders) enabledPart |= c && c->body == &b && c->object && !c->parked;
        // With everything on the body parked, the compound and wheel list stay whole, and enabling
        // the group again needs no rebuild. One collider left enabled is enough to go on.
        if (!enabledPart) continue;
        for (auto& c : colliders)
            if (c && c->body == &b && !c->parked) {
                // The enabled collider will find a body further up or become static. Detaching
                // also marks the parked body dirty, so it rebuilds its compound on return.
                DetachCollider(*c);
                pendingColliders.push_back(c->slot);
            }
        // Counts down because DropWheel erases the current entry, which shifts only the entries
        // after it.
        for (size_t i = b.wheels.size(); i-- > 0;) {
            WheelRec* w = b.wheels[i];
            if (w->parked) continue;
            DropWheel(*w);
            pendingWheels.push_back(w->slot);
        }
    }
    for (int s : parkedWheels) {
        if (s >= static_cast<int>(wheels.size()) || !wheels[s]) continue;
        WheelRec& w = *wheels[s];
        if (w.parked && w.body && !w.body->parked) DropWheel(w);
    }
    parkedColliders.clear();
    parkedBodies.clear();
    parkedWheels.clear();
}

// Puts a body back after its parked flag has been cleared. When shape and layer are unchanged, the
// existing Bullet body is given the current pose, fields and velocities and added again.
void PhysicsWorldImpl::ReenterBody(BodyRec& b) {
    Rigidbody* rb = b.rb;
    if (!b.body || b.shapeDirty || rb->gameObject()->layer() != b.layer) {
        // Changed while parked (or never built): the next flush builds it.
        b.shapeDirty = true;
        pendingBodies.push_back(b.slot);
        return;
    }
    btRigidBody* body = b.body.get();
    Transform* t = rb->transform();
    const btTransform comPose =
        ToBt(t->Position(), t->Rotation()) * btTransform(btQuaternion::getIdentity(), b.com);
    b.motion.pose = comPose;
    body->setWorldTransform(comPose);
    // Bullet keeps a second pose for interpolation; left at the old place, it would make the move
    // made while parked look like motion.
    body->setInterpolationWorldTransform(comPose);
    // Forces gathered before parking must not act in the first step after the return.
    body->clearForces();
    ApplyBodyFields(b, false);
    // These are the values Park saved, or whatever the component has been given since.
    body->setLinearVelocity(ToBt(rb->velocity_));
    body->setAngularVelocity(ToBt(rb->angularVelocity_));
    b.version = t->version();
    world->addRigidBody(body, 1 << (b.layer & 31), -1);
    b.inWorld = true;
    body->activate(true);
}

void PhysicsWorldImpl::ReenterCollider(ColliderRec& r) {
    if (!r.object) {
        // A compound child waits in its body; one detached while parked is built afresh.
        if (!r.body) pendingColliders.push_back(r.slot);
        return;
    }
    if (r.inWorld) return;
    // The object may have been moved while it was out, so pose and bounds are taken afresh before
    // it is added.
    const btTransform pose = ColliderShape::WorldPose(r);
    r.object->setWorldTransform(pose);
    btVector3 lo, hi;
    r.shape->getAabb(pose, lo, hi);
    r.bounds = Bounds::FromMinMax(FromBt(lo), FromBt(hi));
    r.version = r.c->transform()->version();
    world->addCollisionObject(r.object.get(), 1 << (r.layer & 31), -1);
    r.inWorld = true;
    if (r.body) {
        r.object->forceActivationState(DISABLE_DEACTIVATION);
    } else {
        // Checked against sleeping bodies for a step, as a moved static object is.
        r.object->forceActivationState(ACTIVE_TAG);
        r.movedThisStep = true;
    }
}

void PhysicsWorldImpl::Flush() {
    // Checked before the queues are emptied. An idle flush leaves the epoch alone, so cached
    // broadphase reads stay usable.
    if (!parkedColliders.empty() || !parkedBodies.empty() || !parkedWheels.empty() ||
        !pendingBodies.empty() || !pendingColliders.empty() || !pendingWheels.empty())
        Touch();
    // Runs before the passes because settling adds detached colliders, wheels and their bodies to
    // the queues they consume.
    if (!parkedColliders.empty() || !parkedBodies.empty() || !parkedWheels.empty()) SettleParked();
    // Bodies first so that colliders find them; a collider built here may dirty its body again.
    for (int pass = 0; pass < 3; ++pass) {
        if (pendingBodies.empty() && pendingColliders.empty() && pendingWheels.empty()) break;
        std::vector<int> bodiesNow;
        bodiesNow.swap(pendingBodies);
        // A queued slot may have been emptied since. A body that already exists in Bullet skips
        // this stage and just gets its compound rebuilt below.
        for (int s : bodiesNow)
            if (s < static_cast<int>(bodies.size()) && bodies[s] && !bodies[s]->body && !bodies[s]->parked)
                BuildBody(*bodies[s]);
        std::vector<int> collidersNow;
        collidersNow.swap(pendingColliders);
        // A slot queued several times is built once, so {4, 1, 4} becomes {1, 4}. Ascending order
        // also fixes the order in which children join a compound, whatever order they were queued
        // in.
        std::sort(collidersNow.begin(), collidersNow.end());
        collidersNow.erase(std::unique(collidersNow.begin(), collidersNow.end()), collidersNow.end());
        for (int s : collidersNow)
            if (s < static_cast<int>(colliders.size()) && colliders[s] && !colliders[s]->parked)
                BuildCollider(*colliders[s]);
        for (int s : bodiesNow)
            if (s < static_cast<int>(bodies.size()) && bodies[s]) bodies[s]->shapeDirty = true;
        // These were queued by the colliders just built or detached. Turning them into flags means
        // a body with ten changed colliders is rebuilt once.
        for (int s : pendingBodies)
            if (s < static_cast<int>(bodies.size()) && bodies[s]) bodies[s]->shapeDirty = true;
        pendingBodies.clear();
        // A parked body keeps its dirty flag, which ReenterBody checks when it returns.
        for (auto& b : bodies)
            if (b && b->shapeDirty && !b->parked) RebuildCompound(*b);
        std::vector<int> wheelsNow;
        wheelsNow.swap(pendingWheels);
        for (int s : wheelsNow) {
            if (s >= static_cast<int>(wheels.size()) || !wheels[s] || wheels[s]->parked) continue;
            WheelRec& w = *wheels[s];
            // Dropping first keeps a wheel from being listed twice when its slot was queued more
            // than once or its body has changed.
            DropWheel(w);
            // The same rule as FindBodyFor: nearest registered body that is not parked, starting
            // at the wheel's own object. Without one the wheel stays registered with no body.
            for (Transform* t = w.w->transform(); t; t = t->Parent()) {
                auto* rb = t->gameObject()->GetComponent<Rigidbody>();
                if (rb && rb->world_ == owner && rb->slot_ >= 0 && !bodies[rb->slot_]->parked) {
                    w.body = bodies[rb->slot_].get();
                    w.w->body_ = rb;
                    break;
                }
            }
            if (w.body) {
                w.body->wheels.push_back(&w);
                // Keep wheels in creation order of their slots for determinism.
                std::sort(w.body->wheels.begin(), w.body->wheels.end(),
                          [](const WheelRec* a, const WheelRec* b2) { return a->slot < b2->slot; });
            }
        }
    }
}

bool PhysicsWorldImpl::ColliderChanged(ColliderRec& r) {
    Collider* c = r.c;
    // The material is compared by pointer, so this notices a different material but not changed
    // values inside the same one.
    if (c->isTrigger != r.trigger || c->gameObject()->layer() != r.layer ||
        c->sharedMaterial.get() != r.material)
        return true;
    ShapeKey k = ColliderShape::KeyOf(c);
    // Takes scale out of the comparison. SyncAll tests it separately, with a tolerance and only
    // after the transform's version has changed.
    k.scale = r.key.scale;
    return !(k == r.key);
}

// The first flush builds what was queued, so the loops below see finished records. The loops then
// move what can be moved and queue what needs rebuilding, and the last flush builds that within
// the same sync.
void PhysicsWorldImpl::SyncAll() {
    Touch();
    Flush();
    for (auto& rp : colliders) {
        if (!rp || rp->parked) continue;
        ColliderRec& r = *rp;
        if (ColliderChanged(r)) {
            pendingColliders.push_back(r.slot);
            continue;
        }
        Transform* t = r.c->transform();
        // The version is a cheap test that spares unmoved colliders the pose and scale
        // computations.
        if (t->version() == r.version) continue;
        r.version = t->version();
        Vector3 scale = t->LossyScale();
        // Scale is built into the shape, so a real change needs a new one. Differences up to 1e-5
        // per axis are taken as rounding: 1.000001 against 1 does not rebuild.
        if (glm::any(glm::greaterThan(glm::abs(scale - r.key.scale), Vector3(1e-5f)))) {
            pendingColliders.push_back(r.slot);
            continue;
        }
        const btTransform pose = ColliderShape::WorldPose(r);
        if (r.object) {
            if (NearlySame(pose, r.object->getWorldTransform())) continue;
            r.object->setWorldTransform(pose);
            // Needed because the step skips the bounds of sleeping objects, and a query made
            // before the step must find the object at its new place.
            world->updateSingleAabb(r.object.get());
            if (!r.body) {
                // A moved static object is checked against sleeping bodies for this step.
                r.object->forceActivationState(ACTIVE_TAG);
                r.movedThisStep = true;
            }
            btVector3 lo, hi;
            r.shape->getAabb(pose, lo, hi);
            r.bounds = Bounds::FromMinMax(FromBt(lo), FromBt(hi));
        } else if (r.body && r.childIndex >= 0 && r.c->gameObject() != r.body->rb->gameObject()) {
            Transform* bt = r.body->rb->transform();
            btTransform local = ToBt(bt->Position(), bt->Rotation()).inverse() * pose;
            // Moving the whole body changes the child's version too, but its pose relative to the
            // body stays the same and nothing needs updating.
            if (NearlySame(local, r.childLocal)) continue;
            r.childLocal = local;
            btTransform shifted = local;
            // The compound works around the centre of mass while childLocal does not, so the same
            // shift as in RebuildCompound applies.
            shifted.setOrigin(shifted.getOrigin() - r.body->com);
            r.body->compound->updateChildTransform(r.childIndex, shifted, true);
            if (r.body->inWorld) world->updateSingleAabb(r.body->body.get());
        }
    }
    for (auto& bp : bodies) {
        if (!bp || !bp->body || bp->parked) continue;
        BodyRec& b = *bp;
        if (b.rb->gameObject()->layer() != b.layer) {
            b.shapeDirty = true;
            continue;
        }
        ApplyBodyFields(b, false);
        Transform* t = b.rb->transform();
        // WriteBack records the version after its own write, so a difference here means that
        // something else moved the transform.
        if (t->version() == b.version) continue;
        b.version = t->version();
        btTransform comPose =
            ToBt(t->Position(), t->Rotation()) * btTransform(btQuaternion::getIdentity(), b.com);
        if (b.kinematic) {
            // A kinematic body gets its pose through the motion state, which Bullet reads during
            // the step to work out a velocity from the distance moved. Setting the world transform
            // directly would make it jump without pushing what it meets.
            b.motion.pose = comPose;
        } else if (!NearlySame(comPose, b.body->getWorldTransform())) {
            // Moved by game code: a teleport that keeps the velocity.
            b.body->setWorldTransform(comPose);
            b.body->setInterpolationWorldTransform(comPose);
            b.motion.pose = comPose;
            world->updateSingleAabb(b.body.get());
            b.body->activate(true);
        }
    }
    Flush();
}

void PhysicsWorldImpl::WriteBack() {
    for (auto& bp : bodies) {
        // Kinematic bodies follow their transforms, so writing them back would reverse the
        // direction of control.
        if (!bp || !bp->inWorld || bp->kinematic) continue;
        BodyRec& b = *bp;
        // A sleeping body is skipped, which leaves its transform's version unchanged and saves
        // work in the next sync.
        if (!b.body->isActive()) continue;
        // Converts from the centre of mass, where Bullet keeps the pose, back to the transform's
        // own origin.
        btTransform pose = b.BodyToTransform(b.body->getWorldTransform());
        Transform* t = b.rb->transform();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        // Read after the write, so that the next sync does not take the step's own result for a
        // teleport.
        b.version = t->version();
    }
    for (auto& rp : colliders) {
        // A static object that moved was kept awake for this one step; now it goes back to sleep
        // so that it costs nothing until it moves again.
        if (rp && rp->movedThisStep) {
            rp->movedThisStep = false;
            if (rp->object) rp->object->forceActivationState(ISLAND_SLEEPING);
        }
    }
}

}  // namespace ew
