#pragma once
// The sounds of the road under the engine: tyres rolling (louder and duller on soft ground),
// wind from the body at speed, and the surroundings: a city's bustle near one
// (CityAmbienceZone), birds in the country, fading as the wind takes over. The cab is
// insulated: in the driver view everything here is quieter.
//
// Scene wiring (on the vehicle root, beside VehicleController): four looping AudioSources,
// `tyres` (at the wheels), `wind`, `city` and `country`; `engineSound` tells the camera view
// (the driver's view is its view 3). Each level eases toward its target.
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "vehicle/engine_sound.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

class RoadSounds : public Behaviour {
public:
    Ref<VehicleController> vehicle;  // the one on this object when not set
    Ref<EngineSound> engineSound;
    Ref<AudioSource> tyres, wind, city, country;

    float tyreVolume = 0.3f;  // at tyreFullKmh and above
    float tyreFullKmh = 90;
    float softGroundVolume = 1.4f;  // times the tyre level with every wheel on soft ground
    float softGroundPitch = 0.7f;
    float windVolume = 0.2f;  // at windFullKmh and above
    float windFromKmh = 25;   // no wind noise below
    float windFullKmh = 100;
    float cityVolume = 0.14f;
    float countryVolume = 0.12f;
    float countryQuietKmh = 80;  // the birds are half as loud at this speed
    float cabVolume = 0.45f;     // every level here in the driver view
    float easeRate = 4;          // per second

    // Targets before the view and easing, 0 … the volume.
    float TyreLevel(float kmh) const;
    float WindLevel(float kmh) const;
    float CountryLevel(float kmh, float cityness) const;

    void Start() override;
    void Update() override;
    void OnDisable() override;
    static void Reflect(TypeBuilder<RoadSounds>& t);

    // Working values.
    float cityness = 0, softShare = 0;

private:
    void Drive(AudioSource* s, float target, float pitch, float dt);
};

}  // namespace ew
