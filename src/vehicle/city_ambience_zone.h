#pragma once
// Where a city is, for the sounds of the road: near one the vehicle hears the city's bustle,
// away from them all the birds of the country. The zones keep a list of themselves while
// enabled, so the sound looks at the few cities loaded instead of searching the scene.
//
// Scene wiring: an object at the city's centre; `radius` is where the bustle is at its full.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class CityAmbienceZone : public Behaviour {
public:
    float radius = 300;  // m: full city sound inside
    float fade = 400;    // m beyond the radius over which it gives way to the country

    // 1 inside a zone, falling smoothly to 0 past its fade; the largest over every zone enabled.
    static float Cityness(const Vector3& at);
    static const std::vector<CityAmbienceZone*>& All() { return all_; }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<CityAmbienceZone>& t);

private:
    static inline std::vector<CityAmbienceZone*> all_;
};

}  // namespace ew
