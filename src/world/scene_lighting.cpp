/*
 * Copies a set of look values into the static RenderSettings each time the component is enabled.
 * Nothing is put back on disable, so the component enabled last decides the look. NightSky reads
 * five of these colours in its Start, so they must be written before that.
 */
#include "world/scene_lighting.h"

namespace ew {

void SceneLighting::OnEnable() {
    RenderSettings::ambientSkyColor = ambientSkyColor;
    RenderSettings::ambientGroundColor = ambientGroundColor;
    RenderSettings::ambientIntensity = ambientIntensity;
    RenderSettings::fog = fog;
    RenderSettings::fogMode = fogMode;
    RenderSettings::fogColor = fogColor;
    RenderSettings::fogDensity = fogDensity;
    // The distances are copied whatever fogMode is, as is the density above; no choice by mode
    // happens here.
    RenderSettings::fogStartDistance = fogStartDistance;
    RenderSettings::fogEndDistance = fogEndDistance;
    RenderSettings::skyTopColor = skyTopColor;
    RenderSettings::skyHorizonColor = skyHorizonColor;
    RenderSettings::skyGroundColor = skyGroundColor;
}

void SceneLighting::Reflect(TypeBuilder<SceneLighting>& t) {
    t.Field("ambientSkyColor", &SceneLighting::ambientSkyColor)
        .Field("ambientGroundColor", &SceneLighting::ambientGroundColor)
        .Field("ambientIntensity", &SceneLighting::ambientIntensity)
        .Field("fog", &SceneLighting::fog)
        .Field("fogMode", &SceneLighting::fogMode)
        .Field("fogColor", &SceneLighting::fogColor)
        .Field("fogDensity", &SceneLighting::fogDensity)
        .Field("fogStartDistance", &SceneLighting::fogStartDistance)
        .Field("fogEndDistance", &SceneLighting::fogEndDistance)
        .Field("skyTopColor", &SceneLighting::skyTopColor)
        .Field("skyHorizonColor", &SceneLighting::skyHorizonColor)
        .Field("skyGroundColor", &SceneLighting::skyGroundColor);
}

}  // namespace ew
