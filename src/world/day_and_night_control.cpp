/*
 * Advances a clock from 0 to 1 and derives the sun's pitch and intensity, the ambient sky colour
 * and the cloud colour from it. Update applies the current time first and moves the clock
 * afterwards, so a time set through SetTimeOfDay is shown by the next Update before it advances. A
 * static pointer to the instance last enabled or updated lets telemetry read the time.
 */
#include "world/day_and_night_control.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "scene/telemetry.h"

namespace ew {

DayAndNightControl::Phase DayAndNightControl::PhaseOf(float t) {
    if (t > 0 && t < 0.2f) return Phase::Night;
    if (t > 0.2f && t < 0.25f) return Phase::Morning;
    if (t > 0.25f && t < 0.75f) return Phase::Noon;
    if (t > 0.75f && t < 0.8f) return Phase::Afternoon;
    if (t > 0.8f && t < 0.95f) return Phase::Evening;
    if (t > 0.95f && t < 1) return Phase::LateNight;
    return Phase::None;
}

float DayAndNightControl::SunIntensity(Phase p) {
    switch (p) {
        case Phase::Night:
        case Phase::LateNight:
            return 0.5f;
        case Phase::Morning:
            return 0.9f;
        case Phase::Noon:
            return 1.3f;
        case Phase::Afternoon:
            return 1.0f;
        case Phase::Evening:
            return 0.8f;
        default:
            return 0;
    }
}

void DayAndNightControl::OnEnable() {
    current_ = this;
    // `--telemetry` carries the time of day: added once to each telemetry file.
    static const Telemetry* addedTo = nullptr;
    // The static pointer outlives single instances, so enabling again with the same Telemetry adds
    // no second field. The callback captures nothing and asks Current() each time, so it gives
    // null while no instance is current.
    if (Telemetry* t = Telemetry::Current(); t && t != addedTo) {
        addedTo = t;
        Telemetry::AddField("timeOfDay", []() -> nlohmann::json {
            if (DayAndNightControl* d = DayAndNightControl::Current()) return d->currentTime;
            return nullptr;
        });
    }
}

void DayAndNightControl::OnDisable() {
    // Another instance may have taken over, and it must stay current when this one is disabled.
    if (current_ == this) current_ = nullptr;
}

void DayAndNightControl::SetCloudColor(const Color& c) {
    GameObject* cloud = Cloud.get();
    if (!cloud) return;
    if (auto* r = cloud->GetComponent<Renderer>())
        if (Material* m = r->material()) m->SetColor("_CloudColor", c);
}

void DayAndNightControl::SetTimeOfDay(float t) {
    // Keeps the fractional part: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    currentTime = t - std::floor(t);
}
void DayAndNightControl::SetDayLength(float seconds) {
    SecondsInAFullDay = seconds;
}

void DayAndNightControl::Update() {
    current_ = this;
    Light* sun = directionalLight.get();
    // The pitch is -90 degrees at time 0, 0 at 0.25, 90 at 0.5 and 180 at 0.75.
    if (sun) sun->transform()->SetLocalEulerAngles({currentTime * 360 - 90, 170, 0});
    const Phase p = PhaseOf(currentTime);
    const Color* sky = nullptr;
    switch (p) {
        // Night sets no cloud colour, so the black from LateNight stays across the wrap to 0.
        case Phase::Night:
            sky = &night;
            break;
        case Phase::Morning:
            sky = &morning;
            SetCloudColor(Color(132 / 255.0f, 132 / 255.0f, 132 / 255.0f, 50 / 255.0f));
            break;
        case Phase::Noon:
            sky = &noon;
            SetCloudColor(Color::white());
            break;
        case Phase::Afternoon:
            sky = &afternoon;
            SetCloudColor(Color(173 / 255.0f, 173 / 255.0f, 173 / 255.0f, 50 / 255.0f));
            break;
        case Phase::Evening:
            sky = &evening;
            SetCloudColor(Color(132 / 255.0f, 132 / 255.0f, 132 / 255.0f, 50 / 255.0f));
            break;
        case Phase::LateNight:
            sky = &night;
            SetCloudColor(Color::black());
            break;
        case Phase::None:
            break;
    }
    // With no phase, sky is null, and the ambient colour and intensity keep their last values
    // instead of dropping to the 0 that SunIntensity gives for None.
    if (sky) {
        RenderSettings::ambientSkyColor = *sky;
        if (sun) sun->intensity = SunIntensity(p);
    }
    // A zero-length day would never advance; treat it as a frozen clock rather than divide by 0.
    if (SecondsInAFullDay > 0) currentTime += Time::deltaTime / SecondsInAFullDay;
    // The overshoot is dropped, not carried over: 1.003 becomes 0. That is a boundary, so the next
    // frame sets no colours and Night begins one step later.
    if (currentTime >= 1) currentTime = 0;
}

void DayAndNightControl::Reflect(TypeBuilder<DayAndNightControl>& t) {
    t.Field("morning", &DayAndNightControl::morning)
        .Field("noon", &DayAndNightControl::noon)
        .Field("afternoon", &DayAndNightControl::afternoon)
        .Field("evening", &DayAndNightControl::evening)
        .Field("night", &DayAndNightControl::night)
        .Field("directionalLight", &DayAndNightControl::directionalLight)
        .Field("SecondsInAFullDay", &DayAndNightControl::SecondsInAFullDay)
        .Field("currentTime", &DayAndNightControl::currentTime)
        .Field("Cloud", &DayAndNightControl::Cloud)
        .Method("SetTimeOfDay", &DayAndNightControl::SetTimeOfDay)
        .Method("SetDayLength", &DayAndNightControl::SetDayLength);
}

}  // namespace ew
