#pragma once
// A scene's look: ambient light, fog and sky colours, applied when it becomes active (the
// values are the renderer's scene-wide settings; the sun is the scene's directional light).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/render/render_settings.h"

namespace ew {

class SceneLighting : public Behaviour {
public:
    Color ambientSkyColor{0.50f, 0.56f, 0.64f, 1};
    Color ambientGroundColor{0.30f, 0.28f, 0.22f, 1};
    float ambientIntensity = 1;
    bool fog = true;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.70f, 0.78f, 0.86f, 1};
    float fogDensity = 0.0012f;
    float fogStartDistance = 0, fogEndDistance = 1500;
    Color skyTopColor{0.22f, 0.45f, 0.82f, 1};
    Color skyHorizonColor{0.74f, 0.83f, 0.92f, 1};
    Color skyGroundColor{0.40f, 0.40f, 0.36f, 1};

    void OnEnable() override;
    static void Reflect(TypeBuilder<SceneLighting>& t);
};

}  // namespace ew
