/*
 * Blends five scene-wide colours between a day look read from RenderSettings and the night colours
 * held here. Start must run after the scene has written its colours, since it captures them once;
 * LateUpdate then mixes from the captured values each frame and writes the results back over the
 * same settings.
 */
#include "world/night_sky.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace ew {

namespace {
float Smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
Color Mix(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// Eases from 0 at -0.12 to 1 at 0.3; a height of 0.09 lies halfway and gives 0.5.
float NightSky::DayFactor(float sunHeight) {
    return Smooth(-0.12f, 0.3f, sunHeight);
}
float NightSky::NightLevel(float sunHeight) {
    return 1 - Smooth(-0.02f, 0.1f, sunHeight);
}

void NightSky::Start() {
    daySkyTop_ = RenderSettings::skyTopColor;
    daySkyHorizon_ = RenderSettings::skyHorizonColor;
    daySkyGround_ = RenderSettings::skyGroundColor;
    dayFog_ = RenderSettings::fogColor;
    dayGround_ = RenderSettings::ambientGroundColor;
    captured_ = true;
}

void NightSky::LateUpdate() {
    if (!captured_) return;
    Light* sun = RenderSettings::ActiveSun();
    // Negated because the light's forward points away from the sun; with no sun the height is 1,
    // full day.
    const float h = sun ? -sun->transform()->Forward().y : 1.0f;
    const float day = DayFactor(h);
    // A warm horizon while the sun is near it, on either side of sunset.
    const float dusk = std::max(0.0f, 1 - std::abs(h) / 0.18f) * 0.6f;
    // dusk peaks at 0.6 with h at 0 and ends at 0.18 either way; h = 0.09 gives 0.3.
    RenderSettings::skyTopColor = Mix(nightSkyTop, daySkyTop_, day);
    RenderSettings::skyHorizonColor = Mix(Mix(nightSkyHorizon, daySkyHorizon_, day), duskHorizon, dusk);
    RenderSettings::skyGroundColor = Mix(nightGround, daySkyGround_, day);
    RenderSettings::fogColor = Mix(Mix(nightFog, dayFog_, day), duskHorizon, dusk * 0.5f);
    RenderSettings::ambientGroundColor = Mix(nightGround, dayGround_, day);
    RenderSettings::nightLevel = NightLevel(h);
}

void NightSky::Reflect(TypeBuilder<NightSky>& t) {
    t.Field("nightSkyTop", &NightSky::nightSkyTop)
        .Field("nightSkyHorizon", &NightSky::nightSkyHorizon)
        .Field("nightFog", &NightSky::nightFog)
        .Field("nightGround", &NightSky::nightGround)
        .Field("duskHorizon", &NightSky::duskHorizon);
}

}  // namespace ew
