/*
 * Ties colliders to the physics world and fills in the data of the mesh and terrain kinds.
 * Enabling adds a collider to the current PhysicsWorld, while disabling and destruction go through
 * the stored world_ pointer; slot_ is the index of its record there. Body and bounds queries read
 * that record. SetMesh and SetHeights swap in a fresh shared object instead of editing the old
 * one, which changes the pointer that ColliderShape puts in its key.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world_impl.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"

namespace ew {

Collider::~Collider() {
    if (world_) world_->Remove(this);
}

void Collider::OnEnable() {
    if (auto* pw = PhysicsWorld::Current()) pw->Add(this);
}

// Uses world_ and not Current(), because the collider must be parked in the world that holds it
// even if another one is current by now.
void Collider::OnDisable() {
    if (world_) world_->Park(this);
}

// A built record knows its body, and null there means static. Version ~0u marks a record that is
// not built yet; then the nearest active Rigidbody is sought from the collider's own object
// upwards, passing over disabled ones.
Rigidbody* Collider::attachedRigidbody() const {
    if (world_ && slot_ >= 0) {
        ColliderRec* r = world_->impl()->colliders[slot_].get();
        if (r->version != ~0u) return r->body ? r->body->rb : nullptr;  // built
    }
    for (Transform* t = transform(); t; t = t->Parent())
        if (auto* rb = t->gameObject()->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

// The stored bounds serve records that have their own object or no live Bullet body. For a part of
// a body the box follows the body's current pose; com is subtracted because Bullet puts a body's
// origin at its centre of mass.
Bounds Collider::bounds() const {
    if (!world_ || slot_ < 0) return {};
    ColliderRec* r = world_->impl()->colliders[slot_].get();
    if (r->object || !r->body || !r->body->body || r->childIndex < 0 || !r->shape) return r->bounds;
    btTransform local = r->childLocal;
    local.setOrigin(local.getOrigin() - r->body->com);
    btVector3 lo, hi;
    r->shape->getAabb(r->body->body->getWorldTransform() * local, lo, hi);
    return Bounds::FromMinMax(FromBt(lo), FromBt(hi));
}

void Collider::Reflect(TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger).Field("sharedMaterial", &Collider::sharedMaterial);
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
    t.Base<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
    t.Base<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
    t.Base<Collider>()
        .Field("center", &CapsuleCollider::center)
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

// Indices are not checked here; ColliderShape::Make rejects a mesh with one out of range.
void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles) {
    auto m = std::make_shared<CollisionMesh>();
    m->vertices = std::move(vertices);
    m->triangles = std::move(triangles);
    sharedMesh = std::move(m);
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
    t.Base<Collider>().Field("convex", &MeshCollider::convex);
}

// Blends the four samples around the point, stored row by row along z. With resolution 3 and
// size.x 10, localX 7.5 gives fx 1.5, so columns 1 and 2 mix half and half. Positions outside
// clamp to the edge, and unusable data gives 0.
float TerrainHeights::HeightAt(float localX, float localZ) const {
    if (resolution < 2 || heights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution))
        return 0;
    float fx = std::clamp(localX / size.x, 0.0f, 1.0f) * static_cast<float>(resolution - 1);
    float fz = std::clamp(localZ / size.z, 0.0f, 1.0f) * static_cast<float>(resolution - 1);
    // Capped at the last cell so that x0 + 1 stays in the grid: at the far edge with resolution 3,
    // fx is 2, x0 is 1 and tx is 1.
    int x0 = std::min(static_cast<int>(fx), resolution - 2),
        z0 = std::min(static_cast<int>(fz), resolution - 2);
    float tx = fx - static_cast<float>(x0), tz = fz - static_cast<float>(z0);
    auto h = [&](int x, int z) {
        return heights[static_cast<size_t>(z) * static_cast<size_t>(resolution) + static_cast<size_t>(x)];
    };
    float a = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx;
    float b = h(x0, z0 + 1) + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
    return (a + (b - a) * tz) * size.y;
}

void TerrainHeights::Scale() {
    metres.resize(heights.size());
    lo = INFINITY, hi = -INFINITY;
    for (size_t i = 0; i < heights.size(); ++i) {
        metres[i] = heights[i] * size.y;
        lo = std::min(lo, metres[i]);
        hi = std::max(hi, metres[i]);
    }
    // A flat terrain gets a range of 1 mm instead of an empty one.
    if (hi - lo < 1e-3f) hi = lo + 1e-3f;
}

void TerrainCollider::SetHeights(int resolution, const Vector3& size, std::vector<float> heights) {
    if (resolution < 2 ||
        heights.size() != static_cast<size_t>(resolution) * static_cast<size_t>(resolution)) {
        Debug::LogError("TerrainCollider on '{}': {} heights for resolution {}; keeping the old terrain",
                        gameObject() ? std::string(gameObject()->Name()) : std::string("?"), heights.size(),
                        resolution);
        return;
    }
    // Scale is not called here, so metres stays empty and ColliderShape::Make scales the heights
    // into its record instead.
    auto d = std::make_shared<TerrainHeights>();
    d->resolution = resolution;
    d->size = size;
    d->heights = std::move(heights);
    terrainData = std::move(d);
}

void TerrainCollider::Reflect(TypeBuilder<TerrainCollider>& t) {
    t.Base<Collider>();
}

}  // namespace ew
