/*
 * Restores the scene-wide lighting defaults and picks the light that acts as the sun.
 */
#include "platform/render/render_settings.h"

#include "platform/render/light.h"

namespace ew {

// These values repeat the initialisers in the header; change both together, or the first world and
// later ones differ.
void RenderSettings::Reset() {
    ambientSkyColor = {0.45f, 0.50f, 0.58f, 1};
    ambientGroundColor = {0.28f, 0.26f, 0.22f, 1};
    ambientIntensity = 1;
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.62f, 0.70f, 0.78f, 1};
    fogDensity = 0.002f;
    fogStartDistance = 0;
    fogEndDistance = 300;
    skyTopColor = {0.20f, 0.42f, 0.78f, 1};
    skyHorizonColor = {0.70f, 0.80f, 0.90f, 1};
    skyGroundColor = {0.36f, 0.36f, 0.34f, 1};
    nightLevel = 0;
    sun = nullptr;
}

Light* RenderSettings::ActiveSun() {
    // A sun that is set but disabled falls through to the search.
    if (Light* s = sun.get(); s && s->isActiveAndEnabled()) return s;
    for (Light* l : Light::All())
        if (l->type == LightType::Directional && l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace ew
