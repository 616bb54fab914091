#pragma once
// Water too deep to drive through: a level surface at the object's y over a rectangle of
// `size.x` by `size.z` metres centred on the object (not turned). VehicleRecovery puts a
// vehicle that sinks in it back on the road.
//
// Scene wiring: one per body of water in a chunk scene, at the water's surface.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class DeepWater : public Behaviour {
public:
    Vector3 size{100, 0, 100};  // m; y is not used

    float Surface() const;
    bool Covers(const Vector3& worldPosition) const;  // over the rectangle, at any height

    static const std::vector<DeepWater*>& Active() { return active_; }

    ~DeepWater() override;
    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<DeepWater>& t);

private:
    static inline std::vector<DeepWater*> active_;
};

}  // namespace ew
