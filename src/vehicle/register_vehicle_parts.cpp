#include "vehicle/register_vehicle_parts.h"

#include "platform/core/reflect.h"
#include "vehicle/car_input.h"
#include "vehicle/driver_controller_script.h"
#include "vehicle/setir.h"
#include "vehicle/test_input.h"
#include "vehicle/vehicle_camber.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_featured.h"
#include "vehicle/vehicle_view.h"
#include "vehicle/vehicle_wiper.h"
#include "vehicle/wiper.h"

namespace ew {

void RegisterVehiclePartsTypes() {
    TypeRegistry::Register<CarInput>("CarInput");
    TypeRegistry::Register<Setir>("Setir");
    TypeRegistry::Register<TestInput>("TestInput");
    TypeRegistry::Register<DriverControllerScript>("DriverControllerScript");
    TypeRegistry::Register<VehicleDoors>("VehicleDoors");
    TypeRegistry::Register<VehicleWiper>("VehicleWiper");
    TypeRegistry::Register<wiper>("wiper");
    TypeRegistry::Register<VehicleView>("VehicleView");
    TypeRegistry::Register<VehicleCamber>("VehicleCamber");
    TypeRegistry::Register<VehicleFeatured>("VehicleFeatured");
}

}  // namespace ew
