#include "platform/physics/wheel_collider.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_world_impl.h"

namespace ew {

namespace {

float WheelInertia(const WheelCollider* w) {
    float r = std::max(0.05f, w->radius);
    return std::max(0.05f, 0.5f * std::max(0.1f, w->mass) * r * r);
}

// Spin of a wheel in the air: motor torque, then brake torque towards zero.
float FreeSpin(float omega, float motor, float brakeImpulse, float inertia, float dt) {
    omega += motor * dt / inertia;
    float dw = brakeImpulse / inertia;
    return std::fabs(omega) <= dw ? 0.0f : omega - std::copysign(dw, omega);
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

// The closest accepted hit of the ray among `ground`, as a full world ray test would find it.
void RayAmong(const std::vector<btCollisionObject*>& ground, const btVector3& from, const btVector3& to, ClosestRay& ray) {
    const btVector3 lo(std::min(from.x(), to.x()), std::min(from.y(), to.y()), std::min(from.z(), to.z()));
    const btVector3 hi(std::max(from.x(), to.x()), std::max(from.y(), to.y()), std::max(from.z(), to.z()));
    btTransform fromT, toT;
    fromT.setIdentity();
    toT.setIdentity();
    fromT.setOrigin(from);
    toT.setOrigin(to);
    for (btCollisionObject* o : ground) {
        const btBroadphaseProxy* p = o->getBroadphaseHandle();
        if (!p || !TestAabbAgainstAabb2(lo, hi, p->m_aabbMin, p->m_aabbMax)) continue;
        if (ray.needsCollision(const_cast<btBroadphaseProxy*>(p)))
            btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), ray);
    }
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    slip = std::fabs(slip);
    float v;
    if (slip <= extremumSlip) {
        // Full grip from the start: a tyre that barely slips already holds (no creep at rest).
        v = extremumValue;
    } else if (slip < asymptoteSlip && asymptoteSlip > extremumSlip) {
        float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
        t = t * t * (3 - 2 * t);
        v = extremumValue + (asymptoteValue - extremumValue) * t;
    } else {
        v = asymptoteValue;
    }
    return std::max(0.0f, v * stiffness);
}

void PhysicsWorldImpl::SimulateWheels(BodyRec& b, float dt) {
    btRigidBody* body = b.body.get();
    const bool dynamic = !b.kinematic;
    bool wantsDrive = false;
    for (WheelRec* wr : b.wheels) wantsDrive |= wr->w->motorTorque != 0;
    if (dynamic && !body->isActive()) {
        if (!wantsDrive) return;  // asleep and nothing asks it to move: wheels keep their last state
        body->activate(true);
    }

    const btTransform comPose = body->getWorldTransform();
    const btTransform tPose = b.BodyToTransform(comPose);
    const btVector3 up = tPose.getBasis().getColumn(1);
    const btVector3 fwdBody = tPose.getBasis().getColumn(2);
    const btVector3 comPos = comPose.getOrigin();
    QueryFilter filter{owner, ~0, false, &b, b.layer};

    // One look at the broadphase for every wheel of the body.
    wheelGround.clear();
    {
        btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
        for (WheelRec* wr : b.wheels) {
            WheelCollider* w = wr->w;
            const btVector3 top = ToBt(w->transform()->TransformPoint(w->center));
            const btVector3 bottom = top - up * (std::max(0.0f, w->suspensionDistance) + std::max(0.05f, w->radius));
            lo.setMin(top);
            lo.setMin(bottom);
            hi.setMax(top);
            hi.setMax(bottom);
        }
        CollectObjects collect(filter, wheelGround);
        if (!b.wheels.empty()) broadphase->aabbTest(lo, hi, collect);
    }

    int groundedCount = 0;
    for (WheelRec* wr : b.wheels) {
        WheelCollider* w = wr->w;
        const float radius = std::max(0.05f, w->radius);
        const float travel = std::max(0.0f, w->suspensionDistance);
        const float inertia = WheelInertia(w);
        const btVector3 top = ToBt(w->transform()->TransformPoint(w->center));
        const float rayLen = travel + radius;
        ClosestRay ray(filter, top, top - up * rayLen);
        RayAmong(wheelGround, top, top - up * rayLen, ray);
        wr->load = 0;
        wr->ground = nullptr;
        if (!ray.best) {
            w->grounded_ = false;
            w->length_ = travel;
            w->compression_ = 0;
            w->hit_ = WheelHit{};
            float brake = std::max(0.0f, w->brakeTorque) * dt;
            w->omega_ = FreeSpin(w->omega_, w->motorTorque, brake + 0.5f * dt, inertia, dt);
            continue;
        }
        const float hitDist = ray.m_closestHitFraction * rayLen;
        float length = hitDist - radius;
        const float over = std::max(0.0f, -length);
        length = std::clamp(length, 0.0f, travel);
        btVector3 contact = top - up * hitDist;
        btVector3 n = ray.normal.length2() > 0 ? ray.normal.normalized() : up;
        wr->contact = contact;
        wr->relPos = contact - comPos;
        wr->normal = n;
        wr->up = up;
        btRigidBody* ground = const_cast<btRigidBody*>(btRigidBody::upcast(ray.m_collisionObject));
        wr->groundRel = btVector3(0, 0, 0);
        btVector3 vg(0, 0, 0);
        if (ground) {
            vg = ground->getVelocityInLocalPoint(contact - ground->getCenterOfMassPosition());
            if (!ground->isStaticOrKinematicObject()) wr->ground = ground, wr->groundRel = contact - ground->getCenterOfMassPosition();
        }
        wr->groundVel = vg;

        // Suspension: spring on the compression, damper on its rate, never pulling.
        const btVector3 v = body->getVelocityInLocalPoint(wr->relPos) - vg;
        const float compressionSpeed = -v.dot(up);
        float force = w->suspensionSpring.spring * (travel - length) + w->suspensionSpring.damper * compressionSpeed;
        force = std::max(0.0f, force);
        float impulse = force * dt;
        if (over > 0 && dynamic) {
            // Bottomed out: a hard stop takes the closing speed away and pushes back out.
            float kUp = body->computeImpulseDenominator(contact, up);
            impulse += 0.5f * (std::max(0.0f, compressionSpeed) + 0.2f * over / dt) / kUp;
        }
        wr->load = impulse;
        if (dynamic) {
            body->applyImpulse(up * impulse, wr->relPos);
            if (wr->ground) wr->ground->applyImpulse(-up * impulse, wr->groundRel);
        }

        // Tyre frame on the ground plane.
        btVector3 fwd = fwdBody.rotate(up, w->steerAngle * Mathf::Deg2Rad);
        fwd -= n * fwd.dot(n);
        if (fwd.length2() < 1e-8f) fwd = n.cross(tPose.getBasis().getColumn(0));
        fwd.normalize();
        btVector3 side = n.cross(fwd).normalized();
        wr->fwd = fwd;
        wr->side = side;
        const btVector3 applyAt = contact + up * w->forceAppPointDistance;
        wr->relPos = applyAt - comPos;

        Collider* groundCollider = ray.best;
        const PhysicMaterial* mat = groundCollider->sharedMaterial.get();
        const float surfaceGrip = mat ? mat->staticFriction : 1.0f;
        const float surfaceRolling = mat ? mat->rollingResistance : 0.0f;
        float gripF = w->forwardFriction.Evaluate(w->hit_.forwardSlip) * surfaceGrip;
        float gripS = w->sidewaysFriction.Evaluate(w->hit_.sidewaysSlip) * surfaceGrip;
        wr->maxF = gripF * impulse;
        wr->maxS = gripS * impulse;
        wr->kFwd = dynamic ? body->computeImpulseDenominator(applyAt, fwd) : 0;
        wr->kSide = dynamic ? body->computeImpulseDenominator(applyAt, side) : 0;
        wr->brake = (std::max(0.0f, w->brakeTorque) + (w->rollingResistance + surfaceRolling) * force * radius) * dt;
        wr->omegaStart = w->omega_ + w->motorTorque * dt / inertia;
        wr->omegaEnd = wr->omegaStart;
        wr->accFwd = wr->accSide = 0;

        w->grounded_ = true;
        w->length_ = length;
        w->compression_ = travel > 0 ? 1.0f - length / travel : 1.0f;
        w->hit_.point = FromBt(contact);
        w->hit_.normal = FromBt(n);
        w->hit_.forwardDir = FromBt(fwd);
        w->hit_.sidewaysDir = FromBt(side);
        w->hit_.force = force;
        w->hit_.collider = groundCollider;
        w->hit_.groundKind = groundCollider->groundKind();
        ++groundedCount;
    }

    if (!dynamic || groundedCount == 0) {
        for (WheelRec* wr : b.wheels) {
            WheelCollider* w = wr->w;
            if (!w->grounded_) continue;
            // Carried along: the wheel rolls with the ground speed.
            btVector3 v = body->getVelocityInLocalPoint(wr->relPos) - wr->groundVel;
            w->omega_ = v.dot(wr->fwd) / std::max(0.05f, w->radius);
            w->hit_.forwardSlip = w->hit_.sidewaysSlip = 0;
        }
    } else {
        // Tyre impulses by sequential iterations. Gravity of this step is added first so that a
        // held vehicle on a slope gets exactly the friction that cancels it (no creep).
        const btVector3 gdt = body->getGravity() * dt;
        body->setLinearVelocity(body->getLinearVelocity() + gdt);
        constexpr int kIterations = 8;
        for (int it = 0; it < kIterations; ++it) {
            for (WheelRec* wr : b.wheels) {
                WheelCollider* w = wr->w;
                if (!w->grounded_ || wr->load <= 0) continue;
                const float R = std::max(0.05f, w->radius);
                const float I = WheelInertia(w);
                const btVector3 vc = body->getVelocityInLocalPoint(wr->relPos) - wr->groundVel;
                const float uF = vc.dot(wr->fwd) - wr->accFwd * wr->kFwd;  // without this wheel's own push
                const float uS = vc.dot(wr->side) - wr->accSide * wr->kSide;
                const float w0 = wr->omegaStart;
                const float denom = wr->kFwd + R * R / I;
                const float B = wr->brake;
                float F, omega;
                // Rolling without slip: the wheel and the ground meet at the contact.
                float F0 = (w0 * R - uF) / denom;
                float w1 = w0 - F0 * R / I;
                if (B > 0) {
                    float Flock = -uF / wr->kFwd;
                    float needed = -I * w0 + Flock * R;  // brake impulse that holds the wheel still
                    if (std::fabs(needed) <= B) {
                        F = Flock, omega = 0;
                    } else {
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
                float ey = wr->maxS > 0 ? S / wr->maxS : (S != 0 ? 1e9f : 0);
                float r2 = ex * ex + ey * ey;
                if (r2 > 1) {
                    float scale = 1.0f / std::sqrt(r2);
                    F *= scale;
                    S *= scale;
                    float wfree = w0 - F * R / I;
                    float dw = B / I;
                    omega = std::fabs(wfree) <= dw ? 0.0f : wfree - std::copysign(dw, wfree);
                }
                body->applyImpulse(wr->fwd * (F - wr->accFwd) + wr->side * (S - wr->accSide), wr->relPos);
                wr->accFwd = F;
                wr->accSide = S;
                wr->omegaEnd = omega;
            }
        }
        for (WheelRec* wr : b.wheels) {
            WheelCollider* w = wr->w;
            if (!w->grounded_) continue;
            if (wr->ground) wr->ground->applyImpulse(-(wr->fwd * wr->accFwd + wr->side * wr->accSide), wr->groundRel);
            w->omega_ = wr->omegaEnd;
            // Slip as it will be at the end of the step (gravity still included).
            const btVector3 vc = body->getVelocityInLocalPoint(wr->relPos) - wr->groundVel;
            w->hit_.forwardSlip = w->omega_ * std::max(0.05f, w->radius) - vc.dot(wr->fwd);
            w->hit_.sidewaysSlip = vc.dot(wr->side);
        }
        body->setLinearVelocity(body->getLinearVelocity() - gdt);
    }
    for (WheelRec* wr : b.wheels) {
        WheelCollider* w = wr->w;
        w->spinAngle_ = std::fmod(w->spinAngle_ + w->omega_ * dt * Mathf::Rad2Deg, 360.0f);
    }
}

// ---- component ----

WheelCollider::~WheelCollider() {
    if (world_) world_->Remove(this);
}

void WheelCollider::OnEnable() {
    length_ = suspensionDistance;
    if (auto* pw = PhysicsWorld::Current()) pw->Add(this);
}

void WheelCollider::OnDisable() {
    if (world_) world_->Remove(this);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

float WheelCollider::rpm() const { return omega_ * 60.0f / (2.0f * Mathf::PI); }

void WheelCollider::GetWorldPose(Vector3& pos, Quaternion& rot) const {
    Transform* t = transform();
    Vector3 up = body_ ? body_->transform()->Up() : t->Up();
    pos = t->TransformPoint(center) - up * length_;
    rot = t->Rotation() * Quat::AngleAxis(steerAngle, Vec3::up) * Quat::AngleAxis(spinAngle_, Vec3::right);
}

void JointSpring::Reflect(TypeBuilder<JointSpring>& t) {
    t.Field("spring", &JointSpring::spring)
        .Field("damper", &JointSpring::damper)
        .Field("targetPosition", &JointSpring::targetPosition);
}

void WheelFrictionCurve::Reflect(TypeBuilder<WheelFrictionCurve>& t) {
    t.Field("extremumSlip", &WheelFrictionCurve::extremumSlip)
        .Field("extremumValue", &WheelFrictionCurve::extremumValue)
        .Field("asymptoteSlip", &WheelFrictionCurve::asymptoteSlip)
        .Field("asymptoteValue", &WheelFrictionCurve::asymptoteValue)
        .Field("stiffness", &WheelFrictionCurve::stiffness);
}

void WheelCollider::Reflect(TypeBuilder<WheelCollider>& t) {
    t.Field("center", &WheelCollider::center)
        .Field("radius", &WheelCollider::radius)
        .Field("mass", &WheelCollider::mass)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance)
        .Field("rollingResistance", &WheelCollider::rollingResistance)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("forwardFriction", &WheelCollider::forwardFriction)
        .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
        .Field("motorTorque", &WheelCollider::motorTorque)
        .Field("brakeTorque", &WheelCollider::brakeTorque)
        .Field("steerAngle", &WheelCollider::steerAngle);
}

}  // namespace ew
