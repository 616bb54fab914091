#pragma once
// The physics of one World: Bullet under a thin layer. Create one after the World (the app
// and tests do); it hooks the fixed step and picks up every collider, body and wheel that is
// active. Queries in Physics:: go to the current one.
//
// One fixed step: sync moved transforms and changed fields into Bullet, wheels, Bullet step,
// write dynamic bodies back to their transforms, then trigger and collision messages.
#include <memory>
#include <vector>

#include "platform/core/math.h"
#include "platform/physics/physics.h"

namespace ew {

class Collider;
class RayBundle;
class Rigidbody;
class WheelCollider;
class World;
struct PhysicsWorldImpl;

class PhysicsWorld {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Current() { return current_; }

    // Runs one fixed step by hand (the FixedStep system calls this with Time::fixedDeltaTime).
    void Simulate(float dt);

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool LayersCollide(int a, int b) const { return (layerMasks_[a & 31] >> (b & 31)) & 1u; }

    // Queries; `ignoreBody` skips that body's colliders and wheels' own casts.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, QueryTriggerInteraction q, const Rigidbody* ignoreBody = nullptr);
    // The same ray among what the bundle's box holds (see RayBundle).
    bool Raycast(RayBundle& bundle, const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance, int layerMask, QueryTriggerInteraction q,
                 const Rigidbody* ignoreBody = nullptr);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                       int layerMask, QueryTriggerInteraction q);
    bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                    float maxDistance, int layerMask, QueryTriggerInteraction q,
                    const Rigidbody* ignoreBody = nullptr);
    bool CapsuleCast(const Vector3& p1, const Vector3& p2, float radius, const Vector3& direction,
                     RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction q);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask,
                                         QueryTriggerInteraction q);
    // Same, into a caller's buffer (no allocation once it has grown); returns the count.
    int OverlapSphereNonAlloc(const Vector3& center, float radius, std::vector<Collider*>& results,
                              int layerMask, QueryTriggerInteraction q);

    // Brings Bullet up to date with transforms and fields now (queries call it when needed).
    void SyncTransforms();

    // Counters for tests and the developer overlay.
    int bodyCount() const;
    int colliderCount() const;
    int stepCount() const { return steps_; }

    PhysicsWorldImpl* impl() const { return impl_.get(); }  // opaque outside the physics folder

    // Registration, called by the components. A disabled component is parked, not removed: its
    // records, shapes and Bullet objects wait out of the simulation, so enabling it again (a
    // pooled car taken out) builds nothing. Destruction removes it.
    void Park(Collider* c);
    void Park(Rigidbody* b);
    void Park(WheelCollider* w);
    void Add(Collider* c);
    void Remove(Collider* c);
    void Add(Rigidbody* b);
    void Remove(Rigidbody* b);
    void Add(WheelCollider* w);
    void Remove(WheelCollider* w);

private:
    static inline PhysicsWorld* current_ = nullptr;
    World& world_;
    int systemId_ = 0;
    Vector3 gravity_{0, -9.81f, 0};
    unsigned layerMasks_[32];
    int steps_ = 0;
    std::unique_ptr<PhysicsWorldImpl> impl_;
    friend struct PhysicsWorldImpl;
    friend class Rigidbody;
    friend class Collider;
    friend class WheelCollider;
};

}  // namespace ew
