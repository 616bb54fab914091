#pragma once
// ShadowBox: the orthographic box the sun's shadow map covers. It reaches half the shadow
// distance around a point that far ahead of the camera, but its centre moves only in steps of
// kStepTexels whole texels along the light's axes, so while the view stays within a step the box
// and the map's static casters stay exactly as they were, and a step keeps the texel grid where
// it was (the shadow edges do not crawl). The box is half a step wider each way than the
// distance asks, so it always covers what an unsnapped box would; the map grows by as many
// texels, so each texel covers the same ground.
#include "platform/core/math.h"

namespace ew {

struct ShadowBox {
    static constexpr int kStepDivisor = 16;  // the step: this fraction of the base map's side

    Matrix4x4 viewProjection{1};
    int size = 0;  // texels a side of the map
    Vector3 center{0, 0, 0};
    float halfWidth = 0;  // m, across the light's view

    // `toSun` is a unit vector, `baseSize` the level's map size for `distance` metres.
    static ShadowBox Fit(const Vector3& cameraPosition, const Vector3& cameraForward, const Vector3& toSun,
                         float distance, int baseSize);
};

}  // namespace ew
