#pragma once
// The day-and-night cycle: every frame the sun light turns with the time of day (pitch
// currentTime x 360 - 90), the phase of the day sets the ambient sky colour, the sun's
// intensity and the cloud layer's "_CloudColor", and the time moves on by the frame time over
// the cycle's length, wrapping from 1 to 0. Each phase band is open at both ends: exactly on a
// boundary nothing is set that frame.
// Scene wiring: `directionalLight` the sun, `Cloud` the cloud layer (optional).
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class Light;

class DayAndNightControl : public Behaviour {
public:
    enum class Phase { None = -1, Night, Morning, Noon, Afternoon, Evening, LateNight };

    Color morning{0.55f, 0.5f, 0.45f, 1}, noon{0.5f, 0.56f, 0.64f, 1}, afternoon{0.55f, 0.48f, 0.4f, 1},
        evening{0.3f, 0.25f, 0.3f, 1}, night{0.06f, 0.07f, 0.12f, 1};
    Ref<Light> directionalLight;
    float SecondsInAFullDay = 60;  // s for a whole cycle
    float currentTime = 0.2f;      // 0 .. 1, the time of day
    Ref<GameObject> Cloud;

    void Update() override;
    // For scripts and options: jump to a time of day (wrapped into 0 .. 1), change the day's length.
    void SetTimeOfDay(float t);
    void SetDayLength(float seconds);

    // The band t lies in; None exactly on a boundary (0, 0.2, 0.25, 0.75, 0.8, 0.95) or outside.
    static Phase PhaseOf(float t);
    static float SunIntensity(Phase p);
    // The last one that ran (the time of day for telemetry); null when none.
    static DayAndNightControl* Current() { return current_; }

    void OnEnable() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<DayAndNightControl>& t);

private:
    void SetCloudColor(const Color& c);
    static inline DayAndNightControl* current_ = nullptr;
};

}  // namespace ew
