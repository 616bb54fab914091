/*
 * Fills a fixed array with the best-scoring spot and point lights, kept sorted by insertion during
 * one pass over the candidates. The scores live in a local array parallel to `lights`, so both
 * must shift together.
 */
#include "platform/render/local_lights.h"

#include <algorithm>
#include <cmath>

#include "platform/core/bounds.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"

namespace ew {

void LocalLights::Pick(const std::vector<Light*>& all, const Vector3& cameraPos, const Frustum* frustum,
                       float nightLevel) {
    std::array<float, kMax> score{};
    count = 0;
    for (Light* l : all) {
        if (l->type == LightType::Directional || !l->isActiveAndEnabled() || l->range <= 0) continue;
        const float intensity = l->intensity * (l->nightOnly ? std::clamp(nightLevel, 0.0f, 1.0f) : 1.0f);
        if (intensity <= 0.01f) continue;
        const Vector3 p = l->transform()->Position();
        if (frustum && !frustum->Intersects(Bounds(p, Vector3(l->range * 2)))) continue;
        // Lower is better, and negative means the camera is within range. A lamp 50 m away with
        // range 30 scores 20 and beats one 28 m away with range 5, which scores 23.
        const float s = Vec3::Distance(p, cameraPos) - l->range;
        // Insertion into the short sorted list; the farthest drops out when it is full.
        int at = count;
        while (at > 0 && score[static_cast<size_t>(at - 1)] > s) --at;
        if (at >= kMax) continue;
        // With 8 lights held and a new one for slot 6, slot 6 moves to 7 and the old slot 7 is
        // overwritten.
        for (int k = std::min(count, kMax - 1); k > at; --k) {
            score[static_cast<size_t>(k)] = score[static_cast<size_t>(k - 1)];
            lights[static_cast<size_t>(k)] = lights[static_cast<size_t>(k - 1)];
        }
        LocalLight& out = lights[static_cast<size_t>(at)];
        score[static_cast<size_t>(at)] = s;
        out.position = p;
        out.range = l->range;
        out.direction = l->transform()->Forward();
        // A 60 degree cone stores cos 30, about 0.866; -2 lies below every real cosine.
        out.cosHalfAngle = l->type == LightType::Spot
                               ? std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * 0.01745329f)
                               : -2.0f;
        const Color c = l->color;
        // The 2.2 power approximates sRGB to linear; negative channels are cut to 0 first, since
        // their fractional power is NaN.
        out.color = Vector3(std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
                            std::pow(std::max(c.b, 0.0f), 2.2f)) *
                    intensity;
        count = std::min(count + 1, kMax);
    }
}

}  // namespace ew
