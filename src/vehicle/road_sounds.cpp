/*
 * Turns the vehicle's speed, the ground under its wheels and the nearness of a city into the
 * volume and pitch of four looping sources. Start finds the vehicle and mutes the loops. Each
 * Update first refreshes softShare and cityness, then gets target levels from the level functions,
 * scales them for the driver view and passes them to Drive. Drive eases the volumes and decides
 * when a source plays, so the level functions can stay free of state.
 */
#include "vehicle/road_sounds.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "vehicle/city_ambience_zone.h"

namespace ew {

namespace {
// Not-a-number and infinity both become 0, because std::clamp would pass a NaN through. A
// tyreFullKmh of 0 therefore gives silent tyres, not a broken volume.
float Clamp01(float x) {
    return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f;
}
}  // namespace

float RoadSounds::TyreLevel(float kmh) const {
    // Rises quickly off the line and flattens out: the roar of a heavy vehicle.
    return tyreVolume * std::pow(Clamp01(std::fabs(kmh) / tyreFullKmh), 0.7f);
}

float RoadSounds::WindLevel(float kmh) const {
    // The divisor is held at 1 or more in case windFullKmh is not above windFromKmh. With the
    // defaults, 62.5 km/h gives t = 0.5 and a level of 0.2 * 0.5 * 0.707, about 0.07.
    float t = Clamp01((std::fabs(kmh) - windFromKmh) / std::max(1.0f, windFullKmh - windFromKmh));
    return windVolume * t * std::sqrt(t);
}

float RoadSounds::CountryLevel(float kmh, float cityNess) const {
    // The clamp applies to half the speed ratio, so speed alone never masks below 1/3, reached at
    // twice countryQuietKmh.
    float masked = 1 / (1 + Clamp01(std::fabs(kmh) / std::max(1.0f, countryQuietKmh) * 0.5f) *
                                2);  // 1 at rest, 1/2 at the quiet speed
    return countryVolume * (1 - Clamp01(cityNess)) * masked;
}

void RoadSounds::Start() {
    if (!vehicle) vehicle = GetComponent<VehicleController>();
    for (AudioSource* s : {tyres.get(), wind.get(), city.get(), country.get()})
        if (s) {
            s->loop = true;
            s->volume = 0;
        }
}

void RoadSounds::Drive(AudioSource* s, float target, float pitch, float dt) {
    if (!s) return;
    // Clamping the step to 1 makes a long frame land on the target instead of overshooting it.
    s->volume += (target - s->volume) * Clamp01(easeRate * dt);
    // Easing only approaches zero, so the tail is cut here; otherwise the Stop branch below would
    // be reached very late.
    if (s->volume < 1e-4f && target == 0) s->volume = 0;
    s->pitch = pitch;
    // A silent loop is not kept playing, so a vehicle at rest in the city costs two sources.
    if (s->volume > 0 && !s->isPlaying())
        s->Play();
    else if (s->volume == 0 && s->isPlaying())
        s->Stop();
}

void RoadSounds::Update() {
    VehicleController* v = vehicle.get();
    if (!v) return;
    const float kmh = v->speed() * 3.6f;
    const float dt = Time::deltaTime;
    int grounded = 0, soft = 0;
    for (const VehicleWheelState& w : v->wheelState()) {
        if (!w.grounded) continue;
        ++grounded;
        soft += w.groundKind == GroundKind::Soft;
    }
    // Counts only wheels that touch: two soft out of four gives 0.5, and a vehicle in the air
    // gives 0 without dividing by zero.
    softShare = grounded ? static_cast<float>(soft) / static_cast<float>(grounded) : 0.0f;
    cityness = CityAmbienceZone::Cityness(transform()->Position());
    const EngineSound* es = engineSound.get();
    const float view = es && es->InDriverView() ? cabVolume : 1.0f;

    // Blends from 1 to softGroundVolume by softShare: half on soft ground gives 1 + 0.4 * 0.5 =
    // 1.2. In the air the target is 0 and Drive fades the tyres out.
    float tyre = grounded ? TyreLevel(kmh) * (1 + (softGroundVolume - 1) * softShare) : 0.0f;
    float tyrePitch =
        (0.75f + 0.5f * Clamp01(std::fabs(kmh) / 100)) * (1 + (softGroundPitch - 1) * softShare);
    Drive(tyres.get(), tyre * view, tyrePitch, dt);
    Drive(wind.get(), WindLevel(kmh) * view, 0.8f + 0.4f * Clamp01(std::fabs(kmh) / 100), dt);
    Drive(city.get(), cityVolume * cityness * view, 1, dt);
    Drive(country.get(), CountryLevel(kmh, cityness) * view, 1, dt);
}

// Cuts the loops without easing but leaves their volumes, so a later Update resumes from those
// levels.
void RoadSounds::OnDisable() {
    for (AudioSource* s : {tyres.get(), wind.get(), city.get(), country.get()})
        if (s) s->Stop();
}

void RoadSounds::Reflect(TypeBuilder<RoadSounds>& t) {
    t.Field("vehicle", &RoadSounds::vehicle)
        .Field("engineSound", &RoadSounds::engineSound)
        .Field("tyres", &RoadSounds::tyres)
        .Field("wind", &RoadSounds::wind)
        .Field("city", &RoadSounds::city)
        .Field("country", &RoadSounds::country)
        .Field("tyreVolume", &RoadSounds::tyreVolume)
        .Field("tyreFullKmh", &RoadSounds::tyreFullKmh)
        .Field("softGroundVolume", &RoadSounds::softGroundVolume)
        .Field("softGroundPitch", &RoadSounds::softGroundPitch)
        .Field("windVolume", &RoadSounds::windVolume)
        .Field("windFromKmh", &RoadSounds::windFromKmh)
        .Field("windFullKmh", &RoadSounds::windFullKmh)
        .Field("cityVolume", &RoadSounds::cityVolume)
        .Field("countryVolume", &RoadSounds::countryVolume)
        .Field("countryQuietKmh", &RoadSounds::countryQuietKmh)
        .Field("cabVolume", &RoadSounds::cabVolume)
        .Field("easeRate", &RoadSounds::easeRate);
}

}  // namespace ew
