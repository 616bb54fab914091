#include "platform/render/static_geometry.h"

#include "platform/render/static_batcher.h"

namespace ew {

void StaticGeometry::Start() {
    arrived_ = true;
    StaticBatcher::Get().Add(this);
}

void StaticGeometry::OnEnable() {
    // Shown again after being hidden: Start does not come twice.
    if (arrived_) StaticBatcher::Get().Add(this);
}

void StaticGeometry::OnDisable() {
    if (StaticBatcher* b = StaticBatcher::Peek()) b->Remove(this);
}

}  // namespace ew
