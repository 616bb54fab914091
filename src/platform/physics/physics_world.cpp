#include "platform/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cstring>

#include "platform/core/assert.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_messages.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"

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
        if (!i0 || !i1) return true;
        BodyRec* b0 = i0->body ? i0->body : i0->owner;
        BodyRec* b1 = i1->body ? i1->body : i1->owner;
        if (!b0 && !b1) return false;
        if (b0 == b1) return false;
        return world->LayersCollide(i0->layer, i1->layer);
    }
};

uint64_t PairKey(int a, int b) {
    if (a > b) std::swap(a, b);
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

Vector3 Abs3(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

bool NearlySame(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(std::fabs(a.getRotation().dot(b.getRotation())) - 1.0f) < 1e-7f;
}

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

// World pose of a collider's shape: its transform plus its centre offset (scaled).
btTransform ColliderPose(const Collider* c, const Vector3& scale) {
    Transform* t = c->transform();
    Vector3 centre{0, 0, 0};
    switch (c->kind()) {
        case ColliderKind::Box: centre = static_cast<const BoxCollider*>(c)->center; break;
        case ColliderKind::Sphere: centre = static_cast<const SphereCollider*>(c)->center; break;
        case ColliderKind::Capsule: centre = static_cast<const CapsuleCollider*>(c)->center; break;
        default: break;
    }
    Quaternion r = t->Rotation();
    Vector3 p = t->Position() + r * (centre * scale);
    return ToBt(p, r);
}

}  // namespace

ShapeKey CurrentShapeKey(const Collider* c) {
    ShapeKey k;
    k.kind = c->kind();
    switch (k.kind) {
        case ColliderKind::Box: {
            auto* b = static_cast<const BoxCollider*>(c);
            k.a = b->center, k.b = b->size;
            break;
        }
        case ColliderKind::Sphere: {
            auto* s = static_cast<const SphereCollider*>(c);
            k.a = s->center, k.b = {s->radius, 0, 0};
            break;
        }
        case ColliderKind::Capsule: {
            auto* s = static_cast<const CapsuleCollider*>(c);
            k.a = s->center, k.b = {s->radius, s->height, static_cast<float>(s->direction)};
            break;
        }
        case ColliderKind::Mesh: {
            auto* m = static_cast<const MeshCollider*>(c);
            k.data = m->sharedMesh.get();
            k.convex = m->convex;
            break;
        }
        case ColliderKind::Terrain: k.data = static_cast<const TerrainCollider*>(c)->terrainData.get(); break;
    }
    return k;
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<PhysicsWorldImpl>()) {
    for (unsigned& m : layerMasks_) m = ~0u;
    auto& im = *impl_;
    im.owner = this;
    im.dispatcher = std::make_unique<btCollisionDispatcher>(&im.config);
    im.broadphase = std::make_unique<btDbvtBroadphase>();
    im.solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    im.world = std::make_unique<btDiscreteDynamicsWorld>(im.dispatcher.get(), im.broadphase.get(), im.solver.get(),
                                                        &im.config);
    im.world->setGravity(ToBt(gravity_));
    im.world->setForceUpdateAllAabbs(false);
    im.filter = std::make_unique<LayerFilter>(this);
    im.world->getPairCache()->setOverlapFilterCallback(im.filter.get());
    // Deterministic runs: no randomised solver order.
    im.world->getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;

    current_ = this;
    systemId_ = world_.AddSystem(Stage::FixedStep, [this] { Simulate(Time::fixedDeltaTime); }, 0);

    // Pick up what is already live.
    auto visit = [&](auto& self, GameObject* g) -> void {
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
    if (current_ == this) current_ = nullptr;
}

void PhysicsWorld::SetGravity(const Vector3& g) {
    gravity_ = g;
    impl_->world->setGravity(ToBt(g));
    for (auto& b : impl_->bodies)
        if (b && b->body && b->gravity) b->body->setGravity(ToBt(g)), b->body->activate();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Debug::LogError("IgnoreLayerCollision: layers must be 0..31 (got {} and {})", a, b);
        return;
    }
    if (ignore) {
        layerMasks_[a] &= ~(1u << b);
        layerMasks_[b] &= ~(1u << a);
    } else {
        layerMasks_[a] |= 1u << b;
        layerMasks_[b] |= 1u << a;
    }
    // Existing pairs of those layers go away (or come back) with a fresh broadphase pass.
    for (auto& b2 : impl_->bodies)
        if (b2 && b2->inWorld) impl_->world->getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(
                b2->body->getBroadphaseHandle(), impl_->dispatcher.get());
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }

int PhysicsWorld::bodyCount() const {
    int n = 0;
    for (auto& b : impl_->bodies) n += b && b->inWorld;
    return n;
}

int PhysicsWorld::colliderCount() const {
    int n = 0;
    for (auto& c : impl_->colliders) n += c != nullptr;
    return n;
}

// ---- registration ----

void PhysicsWorld::Add(Collider* c) {
    if (c->world_ == this) return;
    auto& im = *impl_;
    int s = AllocSlot(im.colliders, im.freeColliders);
    auto& r = *im.colliders[s];
    r.c = c;
    r.ref.Set(c);
    r.slot = s;
    r.info.collider = &r;
    c->world_ = this;
    c->slot_ = s;
    im.pendingColliders.push_back(s);
}

void PhysicsWorld::Remove(Collider* c) {
    if (c->world_ != this) return;
    auto& im = *impl_;
    int s = c->slot_;
    im.ExitPairsOf(s);
    if (c->slot_ != s) return;  // removed again from inside an exit message
    auto& r = *im.colliders[s];
    im.DetachCollider(r);
    c->world_ = nullptr;
    c->slot_ = -1;
    im.colliders[s].reset();
    im.freeColliders.push_back(s);
}

void PhysicsWorld::Add(Rigidbody* b) {
    if (b->world_ == this) return;
    auto& im = *impl_;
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

void PhysicsWorld::Remove(Rigidbody* b) {
    if (b->world_ != this) return;
    auto& im = *impl_;
    int s = b->slot_;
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
    if (w->world_ == this) return;
    auto& im = *impl_;
    int s = AllocSlot(im.wheels, im.freeWheels);
    auto& r = *im.wheels[s];
    r.w = w;
    r.ref.Set(w);
    r.slot = s;
    w->world_ = this;
    w->slot_ = s;
    im.pendingWheels.push_back(s);
}

void PhysicsWorld::Remove(WheelCollider* w) {
    if (w->world_ != this) return;
    auto& im = *impl_;
    int s = w->slot_;
    EW_ASSERT(s >= 0 && s < static_cast<int>(im.wheels.size()) && im.wheels[s] && im.wheels[s]->w == w,
              "a wheel's slot does not hold that wheel");
    auto& r = *im.wheels[s];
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

// ---- building ----

BodyRec* PhysicsWorldImpl::FindBodyFor(PhysicsWorldImpl& im, Collider* c) {
    for (Transform* t = c->transform(); t; t = t->Parent()) {
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->world_ == im.owner && rb->slot_ >= 0)
            return im.bodies[rb->slot_].get();
    }
    return nullptr;
}

std::unique_ptr<btCollisionShape> PhysicsWorldImpl::MakeShape(ColliderRec& r, bool forBody) {
    Collider* c = r.c;
    const Vector3 s = r.key.scale;
    const float maxScale = std::max({s.x, s.y, s.z});
    switch (c->kind()) {
        case ColliderKind::Box: {
            auto* b = static_cast<BoxCollider*>(c);
            Vector3 half = Abs3(b->size * s) * 0.5f;
            half = glm::max(half, Vector3(0.001f));
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
            return shape;
        }
        case ColliderKind::Sphere: {
            auto* sp = static_cast<SphereCollider*>(c);
            return std::make_unique<btSphereShape>(std::max(0.001f, sp->radius * maxScale));
        }
        case ColliderKind::Capsule: {
            auto* cp = static_cast<CapsuleCollider*>(c);
            float radius = std::max(0.001f, cp->radius * maxScale);
            float axisScale = cp->direction == 0 ? s.x : cp->direction == 2 ? s.z : s.y;
            float between = std::max(0.0f, cp->height * axisScale - 2 * radius);
            if (cp->direction == 0) return std::make_unique<btCapsuleShapeX>(radius, between);
            if (cp->direction == 2) return std::make_unique<btCapsuleShapeZ>(radius, between);
            return std::make_unique<btCapsuleShape>(radius, between);
        }
        case ColliderKind::Mesh: {
            auto* m = static_cast<MeshCollider*>(c);
            auto mesh = m->sharedMesh;
            if (!mesh || mesh->vertices.empty() || mesh->triangles.size() < 3) {
                Debug::LogWarning("MeshCollider on '{}' has no mesh; it collides with nothing", c->gameObject()->Name());
                return nullptr;
            }
            for (int i : mesh->triangles) {
                if (i < 0 || static_cast<size_t>(i) >= mesh->vertices.size()) {
                    Debug::LogError("MeshCollider on '{}': triangle index {} outside {} vertices; mesh ignored",
                                    c->gameObject()->Name(), i, mesh->vertices.size());
                    return nullptr;
                }
            }
            r.keepAlive = mesh;
            if (forBody || m->convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                for (const Vector3& v : mesh->vertices) hull->addPoint(ToBt(v * s), false);
                hull->recalcLocalAabb();
                return hull;
            }
            btIndexedMesh im;
            im.m_numTriangles = static_cast<int>(mesh->triangles.size() / 3);
            im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->triangles.data());
            im.m_triangleIndexStride = 3 * sizeof(int);
            im.m_numVertices = static_cast<int>(mesh->vertices.size());
            im.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
            im.m_vertexStride = sizeof(Vector3);
            im.m_indexType = PHY_INTEGER;
            im.m_vertexType = PHY_FLOAT;
            r.meshData = std::make_unique<btTriangleIndexVertexArray>();
            r.meshData->addIndexedMesh(im, PHY_INTEGER);
            auto shape = std::make_unique<btBvhTriangleMeshShape>(r.meshData.get(), true);
            shape->setLocalScaling(ToBt(s));
            return shape;
        }
        case ColliderKind::Terrain: {
            auto* t = static_cast<TerrainCollider*>(c);
            auto data = t->terrainData;
            if (!data || data->resolution < 2 ||
                data->heights.size() != static_cast<size_t>(data->resolution) * static_cast<size_t>(data->resolution)) {
                Debug::LogWarning("TerrainCollider on '{}' has no usable height data; it collides with nothing",
                                  c->gameObject()->Name());
                return nullptr;
            }
            r.keepAlive = data;
            r.heights.resize(data->heights.size());
            float lo = INFINITY, hi = -INFINITY;
            for (size_t i = 0; i < data->heights.size(); ++i) {
                r.heights[i] = data->heights[i] * data->size.y;
                lo = std::min(lo, r.heights[i]);
                hi = std::max(hi, r.heights[i]);
            }
            if (hi - lo < 1e-3f) hi = lo + 1e-3f;
            int n = data->resolution;
            auto shape = std::make_unique<btHeightfieldTerrainShape>(n, n, r.heights.data(), 1.0f, lo, hi, 1, PHY_FLOAT,
                                                                     false);
            float sx = data->size.x / static_cast<float>(n - 1), sz = data->size.z / static_cast<float>(n - 1);
            shape->setLocalScaling(btVector3(sx, 1, sz));
            r.terrainOffset = btVector3(data->size.x * 0.5f, (lo + hi) * 0.5f, data->size.z * 0.5f);
            return shape;
        }
    }
    return nullptr;
}

void PhysicsWorldImpl::DetachCollider(ColliderRec& r) {
    if (r.object) {
        if (r.inWorld) world->removeCollisionObject(r.object.get());
        r.object.reset();
    }
    if (r.body) {
        auto& ch = r.body->children;
        ch.erase(std::remove(ch.begin(), ch.end(), &r), ch.end());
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
}

void PhysicsWorldImpl::BuildCollider(ColliderRec& r) {
    DetachCollider(r);
    Collider* c = r.c;
    r.key = CurrentShapeKey(c);
    r.key.scale = c->transform()->LossyScale();
    r.trigger = c->isTrigger;
    r.layer = c->gameObject()->layer();
    r.material = c->sharedMaterial.get();
    r.version = c->transform()->version();
    r.info.layer = r.layer;
    BodyRec* body = FindBodyFor(*this, c);
    r.body = body;
    const bool inCompound = body && !r.trigger;
    r.shape = MakeShape(r, inCompound);
    btTransform pose = ColliderPose(c, r.key.scale);
    if (c->kind() == ColliderKind::Terrain) pose.setOrigin(pose.getOrigin() + pose.getBasis() * r.terrainOffset);
    if (r.shape) {
        btVector3 lo, hi;
        r.shape->getAabb(pose, lo, hi);
        r.bounds = Bounds::FromMinMax(FromBt(lo), FromBt(hi));
    }
    if (inCompound) {
        body->children.push_back(&r);
        body->shapeDirty = true;
        pendingBodies.push_back(body->slot);
        return;
    }
    if (!r.shape) return;
    r.object = std::make_unique<btCollisionObject>();
    r.object->setCollisionShape(r.shape.get());
    r.object->setWorldTransform(pose);
    r.object->setUserPointer(&r.info);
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
    world->addCollisionObject(r.object.get(), 1 << (r.layer & 31), -1);
    r.inWorld = true;
}

void PhysicsWorldImpl::RebuildCompound(BodyRec& b) {
    b.shapeDirty = false;
    Rigidbody* rb = b.rb;
    Transform* t = rb->transform();
    const btTransform bodyT = ToBt(t->Position(), t->Rotation());
    const btTransform inv = bodyT.inverse();
    bool wasInWorld = b.inWorld;
    btVector3 v(0, 0, 0), w(0, 0, 0);
    if (b.body) v = b.body->getLinearVelocity(), w = b.body->getAngularVelocity();
    else v = ToBt(rb->velocity_), w = ToBt(rb->angularVelocity_);
    if (wasInWorld) world->removeRigidBody(b.body.get());
    b.inWorld = false;

    // Children in a stable order: the order they were built in.
    btVector3 lo(INFINITY, INFINITY, INFINITY), hi(-INFINITY, -INFINITY, -INFINITY);
    for (ColliderRec* c : b.children) {
        btTransform pose = ColliderPose(c->c, c->key.scale);
        c->childLocal = inv * pose;
        if (c->shape) {
            btVector3 a, z;
            c->shape->getAabb(c->childLocal, a, z);
            lo.setMin(a);
            hi.setMax(z);
        }
    }
    if (rb->customCenterOfMass_) b.com = ToBt(rb->centerOfMass_);
    else if (lo.x() <= hi.x()) b.com = (lo + hi) * 0.5f;
    else b.com = btVector3(0, 0, 0);
    rb->centerOfMass_ = FromBt(b.com);

    b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    int index = 0;
    for (ColliderRec* c : b.children) {
        if (!c->shape) {
            c->childIndex = -1;
            continue;
        }
        btTransform local = c->childLocal;
        local.setOrigin(local.getOrigin() - b.com);
        b.compound->addChildShape(local, c->shape.get());
        c->childIndex = index++;
        c->inWorld = true;
    }
    // Map compound child index to collider: children without a shape are left out.
    std::vector<ColliderRec*> ordered;
    ordered.reserve(b.children.size());
    for (ColliderRec* c : b.children)
        if (c->childIndex >= 0) ordered.push_back(c);
    for (ColliderRec* c : b.children)
        if (c->childIndex < 0) ordered.push_back(c);
    b.children.swap(ordered);

    btTransform comPose = bodyT * btTransform(btQuaternion::getIdentity(), b.com);
    b.motion.pose = comPose;
    if (!b.body) {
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
    ApplyBodyFields(b, true);
    b.body->setLinearVelocity(v);
    b.body->setAngularVelocity(w);
    b.version = t->version();
    world->addRigidBody(b.body.get(), 1 << (b.layer & 31), -1);
    b.inWorld = true;
    b.body->activate(true);
}

void PhysicsWorldImpl::ApplyBodyFields(BodyRec& b, bool force) {
    Rigidbody* rb = b.rb;
    btRigidBody* body = b.body.get();
    if (!body) return;
    bool massChanged = force || rb->mass != b.mass || rb->isKinematic != b.kinematic;
    if (massChanged) {
        float mass = rb->mass;
        if (!(mass > 0)) {
            if (!rb->isKinematic)
                Debug::LogWarning("Rigidbody on '{}' has mass {}; using 1 kg", rb->gameObject()->Name(), mass);
            mass = 1.0f;
        }
        b.mass = rb->mass;
        b.kinematic = rb->isKinematic;
        int flags = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (rb->isKinematic) {
            body->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->setMassProps(0, btVector3(0, 0, 0));
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body->setCollisionFlags(flags);
            btVector3 inertia(0, 0, 0);
            if (b.compound && b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
            else inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);
            body->setMassProps(mass, inertia);
            body->updateInertiaTensor();
            if (body->getActivationState() == DISABLE_DEACTIVATION) body->forceActivationState(ACTIVE_TAG);
        }
        // A changed mass needs the constraint factors again.
        b.constraints = -1;
        b.gravity = !rb->useGravity;
    }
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
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(btVector3(0, 0, 0));
        }
    }
    if (force || rb->constraints != b.constraints) {
        b.constraints = rb->constraints;
        int c = rb->constraints;
        body->setLinearFactor(btVector3(c & FreezePositionX ? 0 : 1, c & FreezePositionY ? 0 : 1, c & FreezePositionZ ? 0 : 1));
        body->setAngularFactor(btVector3(c & FreezeRotationX ? 0 : 1, c & FreezeRotationY ? 0 : 1, c & FreezeRotationZ ? 0 : 1));
    }
}

void PhysicsWorldImpl::BuildBody(BodyRec& b) {
    // Colliders below this body (down to the next body) join it.
    for (Collider* c : b.rb->gameObject()->GetComponentsInChildren<Collider>(false)) {
        ColliderRec* r = RecOf(c);
        if (!r) continue;
        if (FindBodyFor(*this, c) == &b && r->body != &b) pendingColliders.push_back(r->slot);
    }
    for (WheelCollider* w : b.rb->gameObject()->GetComponentsInChildren<WheelCollider>(false))
        if (w->world_ == owner && w->slot_ >= 0) pendingWheels.push_back(w->slot_);
    b.shapeDirty = true;
}

void PhysicsWorldImpl::Flush() {
    // Bodies first so that colliders find them; a collider built here may dirty its body again.
    for (int pass = 0; pass < 3; ++pass) {
        if (pendingBodies.empty() && pendingColliders.empty() && pendingWheels.empty()) break;
        std::vector<int> bodiesNow;
        bodiesNow.swap(pendingBodies);
        for (int s : bodiesNow)
            if (s < static_cast<int>(bodies.size()) && bodies[s] && !bodies[s]->body) BuildBody(*bodies[s]);
        std::vector<int> collidersNow;
        collidersNow.swap(pendingColliders);
        std::sort(collidersNow.begin(), collidersNow.end());
        collidersNow.erase(std::unique(collidersNow.begin(), collidersNow.end()), collidersNow.end());
        for (int s : collidersNow)
            if (s < static_cast<int>(colliders.size()) && colliders[s]) BuildCollider(*colliders[s]);
        for (int s : bodiesNow)
            if (s < static_cast<int>(bodies.size()) && bodies[s]) bodies[s]->shapeDirty = true;
        for (int s : pendingBodies)
            if (s < static_cast<int>(bodies.size()) && bodies[s]) bodies[s]->shapeDirty = true;
        pendingBodies.clear();
        for (auto& b : bodies)
            if (b && b->shapeDirty) RebuildCompound(*b);
        std::vector<int> wheelsNow;
        wheelsNow.swap(pendingWheels);
        for (int s : wheelsNow) {
            if (s >= static_cast<int>(wheels.size()) || !wheels[s]) continue;
            WheelRec& w = *wheels[s];
            if (w.body) {
                auto& v = w.body->wheels;
                v.erase(std::remove(v.begin(), v.end(), &w), v.end());
            }
            w.body = nullptr;
            w.w->body_ = nullptr;
            for (Transform* t = w.w->transform(); t; t = t->Parent()) {
                auto* rb = t->gameObject()->GetComponent<Rigidbody>();
                if (rb && rb->world_ == owner && rb->slot_ >= 0) {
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
    if (c->isTrigger != r.trigger || c->gameObject()->layer() != r.layer || c->sharedMaterial.get() != r.material)
        return true;
    ShapeKey k = CurrentShapeKey(c);
    k.scale = r.key.scale;
    return !(k == r.key);
}

void PhysicsWorldImpl::SyncAll() {
    Flush();
    for (auto& rp : colliders) {
        if (!rp) continue;
        ColliderRec& r = *rp;
        if (ColliderChanged(r)) {
            pendingColliders.push_back(r.slot);
            continue;
        }
        Transform* t = r.c->transform();
        if (t->version() == r.version) continue;
        r.version = t->version();
        Vector3 scale = t->LossyScale();
        if (glm::any(glm::greaterThan(glm::abs(scale - r.key.scale), Vector3(1e-5f)))) {
            pendingColliders.push_back(r.slot);
            continue;
        }
        btTransform pose = ColliderPose(r.c, r.key.scale);
        if (r.c->kind() == ColliderKind::Terrain) pose.setOrigin(pose.getOrigin() + pose.getBasis() * r.terrainOffset);
        if (r.object) {
            if (NearlySame(pose, r.object->getWorldTransform())) continue;
            r.object->setWorldTransform(pose);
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
            if (NearlySame(local, r.childLocal)) continue;
            r.childLocal = local;
            btTransform shifted = local;
            shifted.setOrigin(shifted.getOrigin() - r.body->com);
            r.body->compound->updateChildTransform(r.childIndex, shifted, true);
            if (r.body->inWorld) world->updateSingleAabb(r.body->body.get());
        }
    }
    for (auto& bp : bodies) {
        if (!bp || !bp->body) continue;
        BodyRec& b = *bp;
        if (b.rb->gameObject()->layer() != b.layer) {
            b.shapeDirty = true;
            continue;
        }
        ApplyBodyFields(b, false);
        Transform* t = b.rb->transform();
        if (t->version() == b.version) continue;
        b.version = t->version();
        btTransform comPose = ToBt(t->Position(), t->Rotation()) * btTransform(btQuaternion::getIdentity(), b.com);
        if (b.kinematic) {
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
        if (!bp || !bp->inWorld || bp->kinematic) continue;
        BodyRec& b = *bp;
        if (!b.body->isActive()) continue;
        btTransform pose = b.BodyToTransform(b.body->getWorldTransform());
        Transform* t = b.rb->transform();
        t->SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
        b.version = t->version();
    }
    for (auto& rp : colliders) {
        if (rp && rp->movedThisStep) {
            rp->movedThisStep = false;
            if (rp->object) rp->object->forceActivationState(ISLAND_SLEEPING);
        }
    }
}

void PhysicsWorld::SyncTransforms() { impl_->SyncAll(); }

void PhysicsWorld::Simulate(float dt) {
    if (!(dt > 0)) return;
    auto& im = *impl_;
    im.SyncAll();
    for (auto& bp : im.bodies)
        if (bp && bp->inWorld && !bp->wheels.empty()) im.SimulateWheels(*bp, dt);
    for (auto& bp : im.bodies)
        if (bp && bp->body) bp->preLinear = bp->body->getLinearVelocity(), bp->preAngular = bp->body->getAngularVelocity();
    im.world->stepSimulation(dt, 0, dt);
    im.WriteBack();
    ++steps_;
    im.CollectContacts();
    im.Deliver();
}

// ---- contacts and messages ----

Collider* PhysicsWorldImpl::ColliderOf(const btCollisionObject* o, int childIndex) {
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    if (!info) return nullptr;
    if (info->collider) return info->collider->c;
    if (info->body) {
        const auto& ch = info->body->children;
        if (childIndex >= 0 && childIndex < static_cast<int>(ch.size()) && ch[childIndex]->childIndex == childIndex)
            return ch[childIndex]->c;
        if (ch.size() == 1 || (childIndex < 0 && !ch.empty())) return ch[0]->c;
    }
    return nullptr;
}

namespace {
// Velocity at a point as it was before the solver resolved the contact.
Vector3 PointVelocity(const btCollisionObject* o, const btVector3& p) {
    auto* rb = btRigidBody::upcast(o);
    if (!rb) return {0, 0, 0};
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    btVector3 rel = p - rb->getCenterOfMassPosition();
    if (info && info->body && !info->body->kinematic)
        return FromBt(info->body->preLinear + info->body->preAngular.cross(rel));
    return FromBt(rb->getVelocityInLocalPoint(rel));
}
}  // namespace

void PhysicsWorldImpl::CollectContacts() {
    current.clear();
    contacts.clear();
    points.clear();
    const int n = dispatcher->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool trigger = (o0->getCollisionFlags() | o1->getCollisionFlags()) &
                             btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // Triggers need a real overlap; bodies count as touching within a hair.
        const float limit = trigger ? 0.0f : 0.01f;
        int first = -1;
        for (int k = 0; k < count; ++k)
            if (m->getContactPoint(k).getDistance() <= limit) {
                first = k;
                break;
            }
        if (first < 0) continue;
        const btManifoldPoint& p0 = m->getContactPoint(first);
        Collider* c0 = ColliderOf(o0, p0.m_index0);
        Collider* c1 = ColliderOf(o1, p0.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        PairRecord pr;
        pr.key = PairKey(c0->slot_, c1->slot_);
        const bool swapped = c0->slot_ > c1->slot_;
        pr.a.Set(swapped ? c1 : c0);
        pr.b.Set(swapped ? c0 : c1);
        pr.trigger = trigger;
        current.push_back(pr);
        if (!trigger) {
            ContactInfo ci;
            ci.key = pr.key;
            const btCollisionObject* oa = swapped ? o1 : o0;
            const btCollisionObject* ob = swapped ? o0 : o1;
            btVector3 at = swapped ? p0.getPositionWorldOnB() : p0.getPositionWorldOnA();
            ci.relativeVelocity = PointVelocity(ob, at) - PointVelocity(oa, at);
            ci.impulse = {0, 0, 0};
            ci.first = static_cast<int>(points.size());
            for (int k = 0; k < count; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                if (p.getDistance() > limit) continue;
                ContactPoint cp;
                // Bullet's normal points from body1 towards body0; ours from the other towards a.
                btVector3 nrm = swapped ? -p.m_normalWorldOnB : p.m_normalWorldOnB;
                cp.normal = FromBt(nrm);
                cp.point = FromBt(swapped ? p.getPositionWorldOnA() : p.getPositionWorldOnB());
                cp.separation = p.getDistance();
                cp.thisCollider = swapped ? c1 : c0;
                cp.otherCollider = swapped ? c0 : c1;
                ci.impulse += cp.normal * p.getAppliedImpulse();
                points.push_back(cp);
            }
            ci.count = static_cast<int>(points.size()) - ci.first;
            contacts.push_back(ci);
        }
    }
    std::stable_sort(current.begin(), current.end());
    current.erase(std::unique(current.begin(), current.end(),
                              [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                  current.end());
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const ContactInfo& x, const ContactInfo& y) { return x.key < y.key; });

    events.clear();
    auto contactIndex = [&](uint64_t key) -> int {
        auto it = std::lower_bound(contacts.begin(), contacts.end(), key,
                                   [](const ContactInfo& c, uint64_t k) { return c.key < k; });
        return it != contacts.end() && it->key == key ? static_cast<int>(it - contacts.begin()) : -1;
    };
    size_t i = 0, j = 0;
    while (i < pairs.size() || j < current.size()) {
        if (j == current.size() || (i < pairs.size() && pairs[i].key < current[j].key)) {
            events.push_back({2, pairs[i].trigger, pairs[i].a, pairs[i].b, -1});
            ++i;
        } else if (i == pairs.size() || current[j].key < pairs[i].key) {
            events.push_back({0, current[j].trigger, current[j].a, current[j].b,
                              current[j].trigger ? -1 : contactIndex(current[j].key)});
            ++j;
        } else {
            if (pairs[i].trigger != current[j].trigger) {  // a collider became a trigger or stopped being one
                events.push_back({2, pairs[i].trigger, pairs[i].a, pairs[i].b, -1});
                events.push_back({0, current[j].trigger, current[j].a, current[j].b,
                                  current[j].trigger ? -1 : contactIndex(current[j].key)});
            } else {
                events.push_back({1, current[j].trigger, current[j].a, current[j].b,
                                  current[j].trigger ? -1 : contactIndex(current[j].key)});
            }
            ++i, ++j;
        }
    }
    pairs.swap(current);
}

namespace {

const char* MessageName(int kind, bool trigger) {
    static const char* names[2][3] = {{"OnCollisionEnter", "OnCollisionStay", "OnCollisionExit"},
                                      {"OnTriggerEnter", "OnTriggerStay", "OnTriggerExit"}};
    return names[trigger ? 1 : 0][kind];
}

}  // namespace

void SendPhysicsMessage(GameObject* go, int kind, bool trigger, Collider* other, const Collision* collision) {
    const auto& comps = go->Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b || !b->isActiveAndEnabled()) continue;
        auto* m = dynamic_cast<PhysicsMessages*>(c);
        if (!m) continue;
        try {
            if (trigger) {
                if (kind == 0) m->OnTriggerEnter(other);
                else if (kind == 1) m->OnTriggerStay(other);
                else m->OnTriggerExit(other);
            } else {
                if (kind == 0) m->OnCollisionEnter(*collision);
                else if (kind == 1) m->OnCollisionStay(*collision);
                else m->OnCollisionExit(*collision);
            }
        } catch (const std::exception& e) {
            Debug::LogError("{} of {} on '{}' failed: {}", MessageName(kind, trigger), c->TypeName(), go->Name(),
                            e.what());
        }
    }
}

namespace {

// Both sides hear about the pair: each collider's object, then its body's object if different.
void DeliverPair(PhysicsWorldImpl& im, int kind, bool trigger, Collider* a, Collider* b, int contactIndex) {
    Collision ca, cb;
    if (!trigger) {
        auto fill = [&](Collision& col, Collider* self, Collider* other, bool flip) {
            col.collider = other;
            col.rigidbody = other->attachedRigidbody();
            col.gameObject = col.rigidbody ? col.rigidbody->gameObject() : other->gameObject();
            col.transform = col.gameObject->transform();
            (void)self;
            if (contactIndex >= 0) {
                const auto& ci = im.contacts[contactIndex];
                col.relativeVelocity = flip ? -ci.relativeVelocity : ci.relativeVelocity;
                col.impulse = flip ? -ci.impulse : ci.impulse;
                col.contacts.reserve(ci.count);
                for (int k = 0; k < ci.count; ++k) {
                    ContactPoint cp = im.points[ci.first + k];
                    if (flip) cp.normal = -cp.normal, std::swap(cp.thisCollider, cp.otherCollider);
                    col.contacts.push_back(cp);
                }
            }
        };
        fill(ca, a, b, false);
        fill(cb, b, a, true);
    }
    auto toSide = [&](Collider* self, Collider* other, const Collision& col) {
        GameObject* own = self->gameObject();
        SendPhysicsMessage(own, kind, trigger, other, &col);
        if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != own)
            SendPhysicsMessage(rb->gameObject(), kind, trigger, other, &col);
    };
    toSide(a, b, ca);
    toSide(b, a, cb);
}

}  // namespace

void PhysicsWorldImpl::Deliver() {
    if (events.empty()) return;
    dispatching = true;
    // Handlers may disable colliders (their exits go out at once) or start new ones; work on a copy.
    std::vector<PendingEvent> batch;
    batch.swap(events);
    for (const PendingEvent& e : batch) {
        auto* a = static_cast<Collider*>(e.a.GetObject());
        auto* b = static_cast<Collider*>(e.b.GetObject());
        if (!a || !b) continue;
        // An enter or stay of a collider that left during this delivery is stale.
        if (e.kind != 2 && (a->world_ != owner || b->world_ != owner)) continue;
        DeliverPair(*this, e.kind, e.trigger, a, b, e.contactIndex);
    }
    dispatching = false;
    batch.clear();
    if (events.empty()) events.swap(batch);  // keep the capacity
}

void PhysicsWorldImpl::ExitPairsOf(int slot) {
    std::vector<PairRecord> leaving;
    for (auto it = pairs.begin(); it != pairs.end();) {
        uint32_t lo = static_cast<uint32_t>(it->key >> 32), hi = static_cast<uint32_t>(it->key);
        if (static_cast<int>(lo) == slot || static_cast<int>(hi) == slot) {
            leaving.push_back(*it);
            it = pairs.erase(it);
        } else {
            ++it;
        }
    }
    for (const PairRecord& p : leaving) {
        auto* a = static_cast<Collider*>(p.a.GetObject());
        auto* b = static_cast<Collider*>(p.b.GetObject());
        if (a && b) DeliverPair(*this, 2, p.trigger, a, b, -1);
    }
}

}  // namespace ew
