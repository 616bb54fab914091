/*
 * Registers the sound, gauge and gearbox types, then hands over to the lamp function, so one call
 * covers both groups.
 */
#include "vehicle/register_vehicle_systems.h"

#include "platform/core/reflect.h"
#include "vehicle/city_ambience_zone.h"
#include "vehicle/digital_speed.h"
#include "vehicle/engine_sound.h"
#include "vehicle/road_sounds.h"
#include "vehicle/speedo_meter.h"
#include "vehicle/transmisi.h"
#include "vehicle/vehicle_audio.h"

namespace ew {

void RegisterVehicleSystemsTypes() {
    // Engine and Wheels are nested in VehicleAudio and are registered in their own right, with a
    // dot in the name where C++ writes a double colon.
    TypeRegistry::Register<VehicleAudio::Engine>("VehicleAudio.Engine");
    TypeRegistry::Register<VehicleAudio::Wheels>("VehicleAudio.Wheels");
    TypeRegistry::Register<VehicleAudio>("VehicleAudio");
    TypeRegistry::Register<Transmisi>("Transmisi");
    TypeRegistry::Register<SpeedoMeter>("SpeedoMeter");
    TypeRegistry::Register<DigitalSpeed>("DigitalSpeed");
    TypeRegistry::Register<RoadSounds>("RoadSounds");
    TypeRegistry::Register<CityAmbienceZone>("CityAmbienceZone");
    TypeRegistry::Register<EngineSound>("EngineSound");
    RegisterVehicleLampTypes();
}

}  // namespace ew
