#pragma once
// Collider base. A collider with a Rigidbody on its object or a parent belongs to that body;
// otherwise it is static (moving its transform still moves it). Shapes are built lazily at the
// next physics step, so fields may be set right after AddComponent.
#include "platform/core/bounds.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/physic_material.h"

namespace ew {

class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;

enum class ColliderKind { Box, Sphere, Capsule, Mesh, Terrain };

class Collider : public Behaviour {
public:
    ~Collider() override;
    bool isTrigger = false;
    Ref<PhysicMaterial> sharedMaterial;  // null: the hard default

    virtual ColliderKind kind() const = 0;
    Rigidbody* attachedRigidbody() const;
    // The surface this collider offers to tyres.
    GroundKind groundKind() const { return sharedMaterial ? sharedMaterial->groundKind : GroundKind::Hard; }
    Bounds bounds() const;  // world bounding box (zero before the first physics step)

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<Collider>& t);

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    friend class ContactTracker;
    friend class WheelSolver;
    PhysicsWorld* world_ = nullptr;
    int slot_ = -1;
};

}  // namespace ew
