#pragma once
// Marks the colliders on its object as soft ground (grass, dirt, sand): less grip and more
// rolling resistance for tyres, and the soft ground kind for the tyre sounds. The chunk terrain
// carries it; roads, aprons and everything else built on top stay hard.
#include "platform/core/component.h"

namespace ew {

template <class T>
class TypeBuilder;

class SoftGround : public Behaviour {
public:
    void Awake() override;
    static void Reflect(TypeBuilder<SoftGround>& t);
};

}  // namespace ew
