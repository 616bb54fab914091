/*
 * Scores from 0 to 1 how much of a city is heard at a point. Enabled zones share one static list,
 * joined in OnEnable and left in OnDisable; Cityness only reads it, so with no zone enabled the
 * score is 0.
 */
#include "vehicle/city_ambience_zone.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace ew {

float CityAmbienceZone::Cityness(const Vector3& at) {
    float best = 0;
    for (const CityAmbienceZone* z : all_) {
        Vector3 d = at - z->transform()->Position();
        float dist = std::sqrt(d.x * d.x + d.z * d.z);  // across the ground: height does not matter
        // t is 0 up to the radius and 1 past the fade. A fade of 0 or less would break the
        // division, so it gives a hard edge instead.
        float t = z->fade > 0 ? std::clamp((dist - z->radius) / z->fade, 0.0f, 1.0f)
                              : (dist <= z->radius ? 0.0f : 1.0f);
        // Smoothstep turned upside down: with radius 300 and fade 400, a distance of 400 gives t =
        // 0.25 and a score of about 0.84.
        best = std::max(best, 1 - t * t * (3 - 2 * t));
    }
    return best;
}

void CityAmbienceZone::OnEnable() {
    if (std::find(all_.begin(), all_.end(), this) == all_.end()) all_.push_back(this);
}

void CityAmbienceZone::OnDisable() {
    all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end());
}

void CityAmbienceZone::Reflect(TypeBuilder<CityAmbienceZone>& t) {
    t.Field("radius", &CityAmbienceZone::radius).Field("fade", &CityAmbienceZone::fade);
}

}  // namespace ew
