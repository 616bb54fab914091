/*
 * Turns the length of the GPS route into a short label text. Update rounds the length to a whole
 * step and rewrites the label only when that step differs from shown_.
 */
#include "navigation/gps_distance_label.h"

#include <fmt/format.h>

#include <cmath>

#include "navigation/graphway_gps.h"
#include "platform/ui/text.h"

namespace ew {

void GpsDistanceLabel::Reflect(TypeBuilder<GpsDistanceLabel>& t) {
    t.Field("label", &GpsDistanceLabel::label);
}

namespace {
// Tens of metres below 1 km (0..99), else 100 + tenths of a km.
int Step(float m) {
    // From 995 m on, rounding would reach 100, which belongs to the km range: 994 gives 99, shown
    // as 990 m, and 995 gives 110, shown as 1.0 km.
    if (m < 995) return static_cast<int>(std::lround(m / 10));
    return 100 + static_cast<int>(std::lround(m / 100));
}
}  // namespace

std::string GpsDistanceLabel::Format(float metres) {
    const int s = Step(std::max(0.0f, metres));
    if (s < 100) return fmt::format("{} m", s * 10);
    return fmt::format("{:.1f} km", (s - 100) / 10.0);
}

void GpsDistanceLabel::Update() {
    Text* t = label.get();
    if (!t) return;
    GraphwayGPS* gps = GraphwayGPS::Current();
    const bool has = gps && gps->routeLength() > 0;
    // No route is -1, kept apart from step 0, which is a real distance shown as 0 m.
    const int s = has ? Step(gps->routeLength()) : -1;
    if (s == shown_) return;
    shown_ = s;
    t->SetText(has ? Format(gps->routeLength()) : std::string());
}

}  // namespace ew
