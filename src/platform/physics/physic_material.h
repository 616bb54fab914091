#pragma once
// Surface properties shared by colliders. The ground kind tells tyres (and the skid sound) whether
// they roll on a hard road or on soft grass and dirt.
#include "platform/data/asset.h"

namespace ew {

template <class T>
class TypeBuilder;

enum class GroundKind { Hard = 0, Soft = 1 };

class PhysicMaterial : public Asset {
public:
    float dynamicFriction = 0.6f;  // sliding contacts, 0..
    float staticFriction = 0.6f;   // also the tyre grip multiplier on this surface
    float bounciness = 0.0f;       // 0..1
    GroundKind groundKind = GroundKind::Hard;
    // Extra rolling resistance for tyres on this surface, as a fraction of the wheel load.
    float rollingResistance = 0.0f;

    // A soft ground surface (grass, dirt): less grip, more rolling resistance.
    static PhysicMaterial* Soft();
    static PhysicMaterial* Hard();  // asphalt, the default for colliders without a material

    static void Reflect(TypeBuilder<PhysicMaterial>& t);
};

}  // namespace ew
