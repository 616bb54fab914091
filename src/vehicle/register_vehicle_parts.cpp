/*
 * Registers the driver-input and bodywork components, each class paired with a name given as a
 * string. The string stands apart from the class: renaming a class in code leaves its registered
 * name as it was until the string is changed too. A new component of this group needs its header
 * included above and a line in the function.
 */
#include "vehicle/register_vehicle_parts.h"

#include "platform/core/reflect.h"
#include "vehicle/car_input.h"
#include "vehicle/driver_controller_script.h"
#include "vehicle/setir.h"
#include "vehicle/t_front_bumper.h"
#include "vehicle/t_rear_bumper.h"
#include "vehicle/t_rings.h"
#include "vehicle/t_side_skirt.h"
#include "vehicle/t_spoiler.h"
#include "vehicle/test_input.h"
#include "vehicle/vehicle_camber.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_featured.h"
#include "vehicle/vehicle_materials.h"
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
    // A separate class from VehicleWiper; its registered name is lower case like the class.
    TypeRegistry::Register<wiper>("wiper");
    TypeRegistry::Register<VehicleView>("VehicleView");
    TypeRegistry::Register<VehicleCamber>("VehicleCamber");
    TypeRegistry::Register<VehicleFeatured>("VehicleFeatured");
    // The five T_ types are the body-kit parts and rims that GarageTelemetry reads back.
    TypeRegistry::Register<T_FrontBumper>("T_FrontBumper");
    TypeRegistry::Register<T_RearBumper>("T_RearBumper");
    TypeRegistry::Register<T_SideSkirt>("T_SideSkirt");
    TypeRegistry::Register<T_Spoiler>("T_Spoiler");
    TypeRegistry::Register<T_Rings>("T_Rings");
    TypeRegistry::Register<VehicleMaterials>("VehicleMaterials");
}

}  // namespace ew
