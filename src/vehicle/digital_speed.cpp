#include "vehicle/digital_speed.h"

#include <cmath>
#include <string>

namespace ew {

void DigitalSpeed::Update() {
    SpeedoMeter* s = speedo.get();
    Text* t = text.get();
    if (!s || !t) return;
    // Backwards reads as a positive speed, as on a real dashboard; the text changes only with
    // the number, so steady driving makes no garbage.
    float v = std::fabs(s->currentSpeed);
    int kmh = std::isfinite(v) ? static_cast<int>(std::lround(std::min(v, 999.0f))) : 0;
    if (kmh == shown_) return;
    shown_ = kmh;
    t->text = std::to_string(kmh);
}

void DigitalSpeed::Reflect(TypeBuilder<DigitalSpeed>& t) {
    t.Field("speedo", &DigitalSpeed::speedo).Field("text", &DigitalSpeed::text);
}

}  // namespace ew
