/*
 * Maintains the shared list of enabled lights; each light stores its own index there, so leaving
 * the list needs no search.
 */
#include "platform/render/light.h"

namespace ew {

Light::~Light() {
    OnDisable();
}

void Light::OnEnable() {
    if (listIndex_ >= 0) return;
    listIndex_ = static_cast<int>(all_.size());
    all_.push_back(this);
}

void Light::OnDisable() {
    if (listIndex_ < 0) return;
    Light* last = all_.back();
    // The last light fills the gap, so the list's order is not stable.
    all_[static_cast<size_t>(listIndex_)] = last;
    last->listIndex_ = listIndex_;
    all_.pop_back();
    // Must come last, because `last` may be this very light.
    listIndex_ = -1;
}

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("shadows", &Light::shadows)
        .Field("range", &Light::range)
        .Field("spotAngle", &Light::spotAngle)
        .Field("nightOnly", &Light::nightOnly);
}

}  // namespace ew
