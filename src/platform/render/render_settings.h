#pragma once
// Scene-wide lighting: ambient, fog, sky colours and the sun. RenderWorld resets them when it
// is created, so every world starts from the same look.
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace ew {

class Light;
class Material;

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct RenderSettings {
    // Hemisphere ambient: sky colour from above, ground colour from below.
    static inline Color ambientSkyColor{0.45f, 0.50f, 0.58f, 1};
    static inline Color ambientGroundColor{0.28f, 0.26f, 0.22f, 1};
    static inline Color& ambientLight = ambientSkyColor;
    static inline float ambientIntensity = 1;

    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline Color fogColor{0.62f, 0.70f, 0.78f, 1};
    static inline float fogDensity = 0.002f;
    static inline float fogStartDistance = 0;
    static inline float fogEndDistance = 300;

    // Gradient drawn by cameras that clear to the sky.
    static inline Color skyTopColor{0.20f, 0.42f, 0.78f, 1};
    static inline Color skyHorizonColor{0.70f, 0.80f, 0.90f, 1};
    static inline Color skyGroundColor{0.36f, 0.36f, 0.34f, 1};

    // 0 by day, 1 by night: how much night-only lights shine (the day cycle sets it).
    static inline float nightLevel = 0;

    // The sun; when unset, the first enabled directional light.
    static inline Ref<Light> sun;

    static void Reset();
    static Light* ActiveSun();
};

}  // namespace ew
