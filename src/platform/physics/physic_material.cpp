/*
 * Creates the two shared ground materials on first request and registers the material's fields for
 * reflection.
 */
#include "platform/physics/physic_material.h"

#include "platform/core/reflect.h"

namespace ew {

PhysicMaterial* PhysicMaterial::Soft() {
    // The lambda runs on the first call; later calls return the same object, so a change made
    // through the pointer reaches all its users.
    static PhysicMaterial* soft = [] {
        auto* m = new PhysicMaterial();
        m->SetName("Soft ground");
        m->dynamicFriction = 0.6f;
        m->staticFriction = 0.7f;
        m->groundKind = GroundKind::Soft;
        m->rollingResistance = 0.05f;
        return m;
    }();
    return soft;
}

PhysicMaterial* PhysicMaterial::Hard() {
    static PhysicMaterial* hard = [] {
        auto* m = new PhysicMaterial();
        m->SetName("Hard ground");
        m->dynamicFriction = 0.8f;
        m->staticFriction = 1.0f;
        // Ground kind and rolling resistance keep their defaults, Hard and 0.
        return m;
    }();
    return hard;
}

void PhysicMaterial::Reflect(TypeBuilder<PhysicMaterial>& t) {
    t.Field("dynamicFriction", &PhysicMaterial::dynamicFriction)
        .Field("staticFriction", &PhysicMaterial::staticFriction)
        .Field("bounciness", &PhysicMaterial::bounciness)
        .Field("groundKind", &PhysicMaterial::groundKind)
        .Field("rollingResistance", &PhysicMaterial::rollingResistance);
}

}  // namespace ew
