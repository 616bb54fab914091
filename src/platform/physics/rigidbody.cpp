/*
 * Stands between game code and a Bullet rigid body held in a record of the physics world. The
 * world pointer and slot lead to that record; setters and pushes go through EW_BODY, which may
 * flush pending work first, while the velocity getters take the record as it is. Without a Bullet
 * body, velocities live in the object's own fields and pushes are dropped. Bullet places a body by
 * its centre of mass, so poses and push points are converted on the way in.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_world_impl.h"

namespace ew {

namespace {
// Null means the body has no world or no slot; otherwise the slot must be a valid index into the
// world's bodies.
BodyRec* Rec(const Rigidbody* rb, PhysicsWorld* w, int slot) {
    if (!w || slot < 0) return nullptr;
    return w->impl()->bodies[slot].get();
}
}  // namespace

// Builds what is pending so that a body made this frame can be pushed at once.
#define EW_BODY()                                   \
    BodyRec* rec = Rec(this, world_, slot_);        \
    if (rec && !rec->body) world_->impl()->Flush(); \
    btRigidBody* body = rec ? rec->body.get() : nullptr

Rigidbody::~Rigidbody() {
    if (world_) world_->Remove(this);
}

void Rigidbody::OnEnable() {
    if (auto* pw = PhysicsWorld::Current()) pw->Add(this);
}

// Goes to the world the body joined, not to whichever is current now. Disabling parks the body,
// and the destructor removes it.
void Rigidbody::OnDisable() {
    if (world_) world_->Park(this);
}

Vector3 Rigidbody::velocity() const {
    BodyRec* rec = Rec(this, world_, slot_);
    return rec && rec->body ? FromBt(rec->body->getLinearVelocity()) : velocity_;
}

// The field is written before the body is looked up, so the value is kept even when there is none.
// A kinematic body gets only this stored copy.
void Rigidbody::SetVelocity(const Vector3& v) {
    velocity_ = v;
    EW_BODY();
    if (body && !isKinematic) {
        body->setLinearVelocity(ToBt(v));
        // A zero velocity does not wake the body, so stopping one that already sleeps leaves it
        // asleep.
        if (glm::dot(v, v) > 0) body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    BodyRec* rec = Rec(this, world_, slot_);
    return rec && rec->body ? FromBt(rec->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    angularVelocity_ = w;
    EW_BODY();
    if (body && !isKinematic) {
        body->setAngularVelocity(ToBt(w));
        if (glm::dot(w, w) > 0) body->activate(true);
    }
}

// Though const, this may flush the world: the automatic centre depends on the colliders, so a
// dirty shape has to be rebuilt before the field is read.
Vector3 Rigidbody::centerOfMass() const {
    if (BodyRec* rec = Rec(this, world_, slot_); rec && rec->shapeDirty) world_->impl()->Flush();
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const Vector3& local) {
    centerOfMass_ = local;
    customCenterOfMass_ = true;
    if (BodyRec* rec = Rec(this, world_, slot_)) {
        rec->shapeDirty = true;
        world_->impl()->Flush();
    }
}

// The old centre stays in the field until the shape is rebuilt, which happens at once if the body
// has a record.
void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    if (BodyRec* rec = Rec(this, world_, slot_)) {
        rec->shapeDirty = true;
        world_->impl()->Flush();
    }
}

Vector3 Rigidbody::worldCenterOfMass() const {
    return transform()->TransformPoint(centerOfMass());
}
Vector3 Rigidbody::position() const {
    return transform()->Position();
}
Quaternion Rigidbody::rotation() const {
    return transform()->Rotation();
}

void Rigidbody::AddForce(const Vector3& f, ForceMode mode) {
    EW_BODY();
    if (!body || isKinematic) return;
    body->activate(true);
    // A mass of zero or less counts as 1, so the mass-independent modes still push.
    float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(ToBt(f));
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass, so multiplying first cancels it: with mass 2, an
            // acceleration of 3 becomes a force of 6 and comes out as 3 again.
            body->applyCentralForce(ToBt(f * m));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(ToBt(f));
            break;
        case ForceMode::VelocityChange:
            body->applyCentralImpulse(ToBt(f * m));
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& f, ForceMode mode) {
    AddForce(transform()->TransformDirection(f), mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& f, const Vector3& worldPoint, ForceMode mode) {
    EW_BODY();
    if (!body || isKinematic) return;
    body->activate(true);
    // Bullet wants the lever arm from the centre of mass in world axes, not the point itself; a
    // push off the centre also turns the body.
    btVector3 rel = ToBt(worldPoint) - body->getCenterOfMassPosition();
    float m = mass > 0 ? mass : 1.0f;
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(ToBt(f), rel);
            break;
        case ForceMode::Acceleration:
            body->applyForce(ToBt(f * m), rel);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(ToBt(f), rel);
            break;
        case ForceMode::VelocityChange:
            body->applyImpulse(ToBt(f * m), rel);
            break;
    }
}

void Rigidbody::AddTorque(const Vector3& t, ForceMode mode) {
    EW_BODY();
    if (!body || isKinematic) return;
    body->activate(true);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(ToBt(t));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(ToBt(t));
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Scale by the inertia about the torque's axis.
            btVector3 w = ToBt(t);
            // Inverting the inverse tensor gives the world inertia, which Bullet's own division
            // then cancels. With inertia 4 about the axis, a request of 2 becomes a torque of 8
            // and turns into 2 rad/s².
            btVector3 inertiaDir = body->getInvInertiaTensorWorld().inverse() * w;
            if (mode == ForceMode::Acceleration)
                body->applyTorque(inertiaDir);
            else
                body->applyTorqueImpulse(inertiaDir);
            break;
        }
    }
}

// Linear velocity plus spin crossed with the lever arm, from the stored values when there is no
// body. Spin (0, 2, 0) at an offset of (3, 0, 0) adds (0, 0, -6).
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    BodyRec* rec = Rec(this, world_, slot_);
    if (!rec || !rec->body) return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
    btRigidBody* body = rec->body.get();
    return FromBt(body->getVelocityInLocalPoint(ToBt(worldPoint) - body->getCenterOfMassPosition()));
}

// The transform and stored velocities are set before the body is looked up, so the move holds even
// when there is none.
void Rigidbody::Teleport(const Vector3& p, const Quaternion& q, bool keepVelocity) {
    transform()->SetPositionAndRotation(p, q);
    if (!keepVelocity) velocity_ = angularVelocity_ = Vector3(0, 0, 0);
    EW_BODY();
    if (!body) return;
    // The centre offset is turned by q before it is added: at p (10, 0, 0) with a half turn about
    // y, an offset of (1, 0, 0) puts the centre at (9, 0, 0).
    btTransform comPose = ToBt(p, q) * btTransform(btQuaternion::getIdentity(), rec->com);
    body->setWorldTransform(comPose);
    // Bullet derives the poses it shows between steps from this transform, so leaving the old one
    // would smear the jump.
    body->setInterpolationWorldTransform(comPose);
    rec->motion.pose = comPose;
    // Read after the transform has moved, so the stored version belongs to the new pose.
    rec->version = transform()->version();
    if (!keepVelocity) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setInterpolationLinearVelocity(btVector3(0, 0, 0));
        body->setInterpolationAngularVelocity(btVector3(0, 0, 0));
        body->clearForces();
    }
    world_->impl()->Touch();
    // Refreshes the broadphase box now, so queries made before the next step find the body in its
    // new place. Only a body in the world has such a box.
    if (rec->inWorld) world_->impl()->world->updateSingleAabb(body);
    body->activate(true);
}

void Rigidbody::MovePosition(const Vector3& p) {
    transform()->SetPosition(p);
}
void Rigidbody::MoveRotation(const Quaternion& q) {
    transform()->SetRotation(q);
}

// False without a Bullet body, and asking never builds one.
bool Rigidbody::IsSleeping() const {
    BodyRec* rec = Rec(this, world_, slot_);
    return rec && rec->body && !rec->body->isActive();
}

void Rigidbody::Sleep() {
    EW_BODY();
    if (!body || isKinematic) return;
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because the ordinary setter leaves a body alone when its deactivation is disabled.
    body->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    EW_BODY();
    if (body) body->activate(true);
}

// Velocity and centre are bound to the stored fields, not to the getters that ask Bullet.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("constraints", &Rigidbody::constraints)
        .Field("velocity", &Rigidbody::velocity_)
        .Field("centerOfMass", &Rigidbody::centerOfMass_)
        .Field("customCenterOfMass", &Rigidbody::customCenterOfMass_);
}

}  // namespace ew
