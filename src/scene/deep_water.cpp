#include "scene/deep_water.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"

namespace ew {

float DeepWater::Surface() const {
    return transform()->Position().y;
}

bool DeepWater::Covers(const Vector3& p) const {
    const Vector3 c = transform()->Position();
    return std::fabs(p.x - c.x) <= size.x * 0.5f && std::fabs(p.z - c.z) <= size.z * 0.5f;
}

// However it goes (a scene unloaded, a world torn down), it leaves the list.
DeepWater::~DeepWater() {
    OnDisable();
}

void DeepWater::OnEnable() {
    if (std::find(active_.begin(), active_.end(), this) == active_.end()) active_.push_back(this);
}

void DeepWater::OnDisable() {
    active_.erase(std::remove(active_.begin(), active_.end(), this), active_.end());
}

void DeepWater::Reflect(TypeBuilder<DeepWater>& t) {
    t.Field("size", &DeepWater::size);
}

}  // namespace ew
