#pragma once
// Scene queries and global settings of the physics world that belongs to the current World.
// With no PhysicsWorld alive every query misses.
#include <cmath>
#include <vector>

#include "platform/core/math.h"

namespace ew {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, null for static colliders
    Transform* transform = nullptr;  // the rigid body's transform, else the collider's
};

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

namespace Physics {

inline constexpr int IgnoreRaycastLayer = 2;
inline constexpr int DefaultRaycastLayers = ~(1 << IgnoreRaycastLayer);  // everything but "Ignore Raycast"
inline constexpr int AllLayers = ~0;

// UseGlobal in a query means: hit triggers when this is true.
inline bool queriesHitTriggers = true;

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = INFINITY,
             int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = INFINITY,
             int layerMask = DefaultRaycastLayers,
             QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray, nearest first.
std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                   float maxDistance = INFINITY, int layerMask = DefaultRaycastLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Sweeps: hit.distance is how far the shape travelled before touching.
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance = INFINITY, int layerMask = DefaultRaycastLayers,
                QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
bool CapsuleCast(const Vector3& point1, const Vector3& point2, float radius, const Vector3& direction,
                 RaycastHit& hit, float maxDistance = INFINITY, int layerMask = DefaultRaycastLayers,
                 QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
// Colliders whose shape touches the sphere (exact shape test, not bounding boxes).
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);

Vector3 gravity();
void SetGravity(const Vector3& g);

// The layer collision matrix (32 x 32, symmetric). Queries are not affected.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

}  // namespace Physics
}  // namespace ew
