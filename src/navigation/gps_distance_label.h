#pragma once
// The HUD's distance left along the GPS route ("850 m", "12.4 km"), next to the top bar's
// direction arrow. Empty until the GPS has a route. Rewrites its text only when the shown value
// changes.
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Text;

class GpsDistanceLabel : public Behaviour {
public:
    Ref<Text> label;

    // The text for a distance in metres: whole tens of metres below 1 km, else tenths of a km.
    static std::string Format(float metres);

    void Update() override;
    static void Reflect(TypeBuilder<GpsDistanceLabel>& t);

private:
    int shown_ = -1;  // the value on show, in its unit's steps
};

}  // namespace ew
