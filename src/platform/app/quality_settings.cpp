/*
 * Keeps one current quality level and copies that level's row of a constant table into the render
 * settings shared through Graphics::Quality(). The getters read those shared settings, not the
 * table, and first make sure that a level has been applied. The state is process-wide and has no
 * locking.
 */
#include "platform/app/quality_settings.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace ew {

namespace {
// -1 means no level has been applied yet; the first getter call replaces it.
int g_level = -1;
// What each level draws; the README's quality section says the same for players.
const RenderQuality kLevels[4] = {
    {.shadows = false,
     .shadowResolution = 512,
     .shadowDistance = 0,
     .drawDistance = 300,
     .msaaSamples = 0,
     .terrainDetail = 0.15f,
     .terrainNormalMaps = false,
     .terrainLayerMeans = true,
     .simpleSky = true,
     .renderScale = 0.5f,
     .textureCameraScale = 0.75f,
     .smallObjectDistance = {100, 220, 280}},
    {.shadows = false,
     .shadowResolution = 512,
     .shadowDistance = 0,
     .drawDistance = 500,
     .msaaSamples = 0,
     .terrainDetail = 0.25f,
     .terrainNormalMaps = false,
     .terrainLayerMeans = true,
     .simpleSky = true,
     .renderScale = 0.6f,
     .textureCameraScale = 0.75f,
     .smallObjectDistance = {120, 300, 400}},
    {.shadows = true,
     .shadowResolution = 1024,
     .shadowDistance = 60,
     .drawDistance = 800,
     .msaaSamples = 0,
     .terrainDetail = 0.4f,
     .terrainNormalMaps = true,
     .simpleSky = false,
     .renderScale = 0.8f,
     .textureCameraScale = 1,
     .smallObjectDistance = {180, 450, 0}},
    {.shadows = true,
     .shadowResolution = 2048,
     .shadowDistance = 120,
     .drawDistance = 1500,
     .msaaSamples = 4,
     .terrainDetail = 1.4f,
     .terrainNormalMaps = true,
     .simpleSky = false,
     .renderScale = 1,
     .textureCameraScale = 1,
     .smallObjectDistance = {0, 0, 0}},
};
}  // namespace

void QualitySettings::SetQualityLevel(int level, bool) {
    if (level < 0 || level > 3) {
        Debug::LogWarning("QualitySettings: level {} is outside 0..3; using {}", level,
                          std::clamp(level, 0, 3));
        // Clamping keeps the table index valid: 7 becomes 3 and -2 becomes 0.
        level = std::clamp(level, 0, 3);
    }
    g_level = level;
    // The whole row is assigned, so a single field changed by hand in Graphics::Quality() is lost
    // at the next level change.
    Graphics::Quality() = kLevels[level];
}

int QualitySettings::GetQualityLevel() {
    if (g_level < 0) SetQualityLevel(2);  // until the game picks one: "Medium"
    return g_level;
}

const std::vector<std::string>& QualitySettings::names() {
    // The order must follow the rows of kLevels, since a level number indexes both.
    static const std::vector<std::string> n = {"Low", "Fair", "Medium", "High"};
    return n;
}

// The comma runs GetQualityLevel() only for its side effect of applying the default level, then
// yields the field. Without it, a read before any level was set would return whatever the render
// settings started with. The three getters below work the same way.
int QualitySettings::antiAliasing() {
    return GetQualityLevel(), Graphics::Quality().msaaSamples;
}
bool QualitySettings::shadows() {
    return GetQualityLevel(), Graphics::Quality().shadows;
}
float QualitySettings::shadowDistance() {
    return GetQualityLevel(), Graphics::Quality().shadowDistance;
}
float QualitySettings::drawDistance() {
    return GetQualityLevel(), Graphics::Quality().drawDistance;
}

}  // namespace ew
