#include "vehicle/register_vehicle.h"

#include "platform/core/reflect.h"
#include "vehicle/game_input.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

void RegisterVehicleTypes() {
    TypeRegistry::Register<VehicleController>("VehicleController");
    TypeRegistry::Register<GameInput>("GameInput");
}

}  // namespace ew
