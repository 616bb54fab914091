#pragma once
// Game components that want trigger or collision messages inherit this beside Behaviour:
//   class FuelManager : public Behaviour, public PhysicsMessages {
//       void OnTriggerStay(Collider* other) override;
//   };
// Messages go, after each fixed step, to the enabled components of the collider's object and
// of its rigid body's object.
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"

namespace ew {

class PhysicsMessages {
public:
    virtual ~PhysicsMessages() = default;
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerStay(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
};

}  // namespace ew
