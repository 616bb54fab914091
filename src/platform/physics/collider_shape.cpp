/*
 * Decides which Bullet shape a collider gets and where it stands. KeyOf captures the fields that
 * determine the shape, Make builds it from the collider and the scale in its record's key, and
 * Pose and WorldPose place it. Bullet's triangle mesh and heightfield shapes read vertices and
 * heights in place, so Make also stores in the record what they point to, and that must outlive
 * the shape. WorldPose adds the terrain offset that Make writes, so for a terrain Make has to run
 * first.
 */
#include "platform/physics/collider_shape.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"

namespace ew {

namespace {

Vector3 Abs3(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}  // namespace

// Mesh and terrain data go in by address, not content: changing vertices in place leaves the key
// the same, while SetMesh makes a new object and so a new key. The trigger flag and the material
// are left out, as they do not affect the shape.
ShapeKey ColliderShape::KeyOf(const Collider* c) {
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
        case ColliderKind::Terrain:
            k.data = static_cast<const TerrainCollider*>(c)->terrainData.get();
            break;
    }
    return k;
}

// The scale stretches the centre offset before rotation and is not part of the returned transform,
// which holds rotation and position only. A centre of (0, 1, 0) at scale (1, 2, 1) lies 2 along
// the object's own y axis.
btTransform ColliderShape::Pose(const Collider* c, const Vector3& scale) {
    Transform* t = c->transform();
    Vector3 centre{0, 0, 0};
    switch (c->kind()) {
        case ColliderKind::Box:
            centre = static_cast<const BoxCollider*>(c)->center;
            break;
        case ColliderKind::Sphere:
            centre = static_cast<const SphereCollider*>(c)->center;
            break;
        case ColliderKind::Capsule:
            centre = static_cast<const CapsuleCollider*>(c)->center;
            break;
        default:
            break;
    }
    Quaternion r = t->Rotation();
    Vector3 p = t->Position() + r * (centre * scale);
    return ToBt(p, r);
}

// Takes the scale from the record's key, the same one Make uses, so that pose and shape agree.
btTransform ColliderShape::WorldPose(const ColliderRec& r) {
    btTransform pose = Pose(r.c, r.key.scale);
    if (r.c->kind() == ColliderKind::Terrain)
        pose.setOrigin(pose.getOrigin() + pose.getBasis() * r.terrainOffset);
    return pose;
}

std::unique_ptr<btCollisionShape> ColliderShape::Make(ColliderRec& r, bool forBody) {
    Collider* c = r.c;
    const Vector3 s = r.key.scale;
    const float maxScale = std::max({s.x, s.y, s.z});
    switch (c->kind()) {
        case ColliderKind::Box: {
            auto* b = static_cast<BoxCollider*>(c);
            // Bullet wants half extents, and a mirrored (negative) scale must not turn them
            // negative.
            Vector3 half = Abs3(b->size * s) * 0.5f;
            half = glm::max(half, Vector3(0.001f));
            auto shape = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet's default margin of 0.04 would be too thick for a thin box. One that is 0.02
            // thick has a half extent of 0.01 and gets a margin of 0.005.
            shape->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
            return shape;
        }
        case ColliderKind::Sphere: {
            auto* sp = static_cast<SphereCollider*>(c);
            // A Bullet sphere cannot be stretched into an ellipsoid, so the largest scale counts:
            // radius 0.5 at scale (1, 3, 1) gives 1.5.
            return std::make_unique<btSphereShape>(std::max(0.001f, sp->radius * maxScale));
        }
        case ColliderKind::Capsule: {
            auto* cp = static_cast<CapsuleCollider*>(c);
            float radius = std::max(0.001f, cp->radius * maxScale);
            // The height follows the scale of the capsule's own axis, while the radius takes the
            // largest of the three. A direction other than 0 or 2 counts as y.
            float axisScale = cp->direction == 0 ? s.x : cp->direction == 2 ? s.z : s.y;
            // Bullet wants the distance between the cap centres, while height includes both caps:
            // height 2 and radius 0.5 give 1. When the caps use up the whole height this is 0 and
            // the capsule becomes a sphere.
            float between = std::max(0.0f, cp->height * axisScale - 2 * radius);
            if (cp->direction == 0) return std::make_unique<btCapsuleShapeX>(radius, between);
            if (cp->direction == 2) return std::make_unique<btCapsuleShapeZ>(radius, between);
            return std::make_unique<btCapsuleShape>(radius, between);
        }
        case ColliderKind::Mesh: {
            auto* m = static_cast<MeshCollider*>(c);
            auto mesh = m->sharedMesh;
            if (!mesh || mesh->vertices.empty() || mesh->triangles.size() < 3) {
                Debug::LogWarning("MeshCollider on '{}' has no mesh; it collides with nothing",
                                  c->gameObject()->Name());
                return nullptr;
            }
            // Bullet does not check indices itself and would read outside the vertex array.
            for (int i : mesh->triangles) {
                if (i < 0 || static_cast<size_t>(i) >= mesh->vertices.size()) {
                    Debug::LogError(
                        "MeshCollider on '{}': triangle index {} outside {} vertices; mesh ignored",
                        c->gameObject()->Name(), i, mesh->vertices.size());
                    return nullptr;
                }
            }
            // The collider may be given another mesh while this shape is still in use; the
            // record's own reference keeps the arrays alive until then.
            r.keepAlive = mesh;
            // Bullet's triangle mesh shape is not meant for dynamic bodies, so a body gets a
            // convex hull, which fills in any hollows of the mesh.
            if (forBody || m->convex) {
                auto hull = std::make_unique<btConvexHullShape>();
                // The scale is baked into the points. Passing false puts off the bounding box,
                // which is then computed once after the loop.
                for (const Vector3& v : mesh->vertices) hull->addPoint(ToBt(v * s), false);
                hull->recalcLocalAabb();
                return hull;
            }
            btIndexedMesh im;
            // The integer division drops leftover indices: 7 of them make 2 triangles.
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
            // The shared vertices stay unscaled, so colliders of different sizes can use the same
            // mesh.
            shape->setLocalScaling(ToBt(s));
            return shape;
        }
        case ColliderKind::Terrain: {
            auto* t = static_cast<TerrainCollider*>(c);
            auto data = t->terrainData;
            if (!data || data->resolution < 2 ||
                data->heights.size() !=
                    static_cast<size_t>(data->resolution) * static_cast<size_t>(data->resolution)) {
                Debug::LogWarning(
                    "TerrainCollider on '{}' has no usable height data; it collides with nothing",
                    c->gameObject()->Name());
                return nullptr;
            }
            r.keepAlive = data;
            const float* metres = data->metres.data();
            float lo = data->lo, hi = data->hi;
            // Heights already in metres are used in place, without a copy for each collider.
            // Otherwise the record gets its own scaled array, which the shape then points into.
            if (data->metres.size() != data->heights.size()) {
                r.heights.resize(data->heights.size());
                lo = INFINITY, hi = -INFINITY;
                for (size_t i = 0; i < data->heights.size(); ++i) {
                    r.heights[i] = data->heights[i] * data->size.y;
                    lo = std::min(lo, r.heights[i]);
                    hi = std::max(hi, r.heights[i]);
                }
                if (hi - lo < 1e-3f) hi = lo + 1e-3f;
                metres = r.heights.data();
            }
            int n = data->resolution;
            auto shape =
                std::make_unique<btHeightfieldTerrainShape>(n, n, metres, 1.0f, lo, hi, 1, PHY_FLOAT, false);
            // n samples span n - 1 cells: 101 samples over 100 m are 1 m apart. The object's scale
            // is not applied to terrain.
            float sx = data->size.x / static_cast<float>(n - 1),
                  sz = data->size.z / static_cast<float>(n - 1);
            shape->setLocalScaling(btVector3(sx, 1, sz));
            // Bullet centres a heightfield on its box, while the data starts at a corner. A 100 x
            // 100 terrain with heights from 0 to 20 gives (50, 10, 50), which WorldPose adds.
            r.terrainOffset = btVector3(data->size.x * 0.5f, (lo + hi) * 0.5f, data->size.z * 0.5f);
            r.terrainBounds.Set(metres, n, sx, sz, (lo + hi) * 0.5f);
            return shape;
        }
    }
    return nullptr;
}

}  // namespace ew
