#pragma once
// The spot and point lights a camera's shaders add (headlamps, street lamps): the few whose
// reach is nearest the camera, inside its view, with some light left after night-only lights
// are scaled by RenderSettings::nightLevel. Picked once per camera per frame.
#include <array>
#include <vector>

#include "platform/core/math.h"

namespace ew {

class Light;
struct Frustum;

struct LocalLight {
    Vector3 position{0, 0, 0};
    float range = 0;             // m
    Vector3 direction{0, 0, 1};  // spots: where the cone points
    float cosHalfAngle = -2;     // spots: cosine of half the cone; -2 for a point light
    Vector3 color{0, 0, 0};      // linear, times the effective intensity
};

struct LocalLights {
    static constexpr int kMax = 8;
    std::array<LocalLight, kMax> lights;
    int count = 0;

    // Replaces the set with the lights of `all` that light anything `frustum` sees, nearest
    // reach first (distance from the camera less the light's range).
    void Pick(const std::vector<Light*>& all, const Vector3& cameraPos, const Frustum* frustum,
              float nightLevel);
};

}  // namespace ew
