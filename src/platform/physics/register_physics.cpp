/*
 * Enters the physics types in the reflection registry under string names. The core types go in
 * first, then the ground enum, the material, the body and the colliders, with the spring and
 * friction structs last but for the wheel collider.
 */
#include "platform/physics/register_physics.h"

#include "platform/core/reflect.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"

namespace ew {

void RegisterPhysicsTypes() {
    RegisterCoreTypes();
    // The pairs tie each name to its number, so Soft stands for 1 and renumbering GroundKind means
    // changing this list too.
    TypeRegistry::RegisterEnum<GroundKind>("GroundKind", {{"Hard", 0}, {"Soft", 1}});
    TypeRegistry::Register<PhysicMaterial>("PhysicMaterial");
    TypeRegistry::Register<Rigidbody>("Rigidbody");
    TypeRegistry::Register<Collider>("Collider");
    TypeRegistry::Register<BoxCollider>("BoxCollider");
    TypeRegistry::Register<SphereCollider>("SphereCollider");
    TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::Register<MeshCollider>("MeshCollider");
    TypeRegistry::Register<TerrainCollider>("TerrainCollider");
    TypeRegistry::Register<JointSpring>("JointSpring");
    TypeRegistry::Register<WheelFrictionCurve>("WheelFrictionCurve");
    TypeRegistry::Register<WheelCollider>("WheelCollider");
}

}  // namespace ew
