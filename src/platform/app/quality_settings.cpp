#include "platform/app/quality_settings.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/graphics.h"

namespace ew {

namespace {
int g_level = -1;
// Shadows, shadow map, shadow distance, draw distance, MSAA, terrain detail. Terrain is the
// largest share of the triangles drawn, so the lower levels thin it out soonest.
const RenderQuality kLevels[4] = {
    {false, 512, 0, 300, 0, 0.35f},
    {false, 512, 0, 500, 0, 0.6f},
    {true, 1024, 60, 800, 0, 1.0f},
    {true, 2048, 120, 1500, 4, 1.4f},
};
}  // namespace

void QualitySettings::SetQualityLevel(int level, bool) {
    if (level < 0 || level > 3) {
        Debug::LogWarning("QualitySettings: level {} is outside 0..3; using {}", level,
                          std::clamp(level, 0, 3));
        level = std::clamp(level, 0, 3);
    }
    g_level = level;
    Graphics::Quality() = kLevels[level];
}

int QualitySettings::GetQualityLevel() {
    if (g_level < 0) SetQualityLevel(2);  // until the game picks one: "Medium"
    return g_level;
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> n = {"Low", "Fair", "Medium", "High"};
    return n;
}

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
