/*
 * Entry point for registering the vehicle types: it registers two itself and leaves the others to
 * the parts and systems functions, the latter also bringing in the lamps.
 */
#include "vehicle/register_vehicle.h"

#include "platform/core/reflect.h"
#include "vehicle/game_input.h"
#include "vehicle/register_vehicle_parts.h"
#include "vehicle/register_vehicle_systems.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

void RegisterVehicleTypes() {
    TypeRegistry::Register<VehicleController>("VehicleController");
    TypeRegistry::Register<GameInput>("GameInput");
    RegisterVehiclePartsTypes();
    RegisterVehicleSystemsTypes();
}

}  // namespace ew
