/*
 * Registers the lamp and strobe types under their names, along with the TOrder enum and the
 * TAnimation type.
 */
#include "platform/core/reflect.h"
#include "vehicle/blinker.h"
#include "vehicle/color_img.h"
#include "vehicle/control_strobo.h"
#include "vehicle/register_vehicle_systems.h"
#include "vehicle/strobo_lamp.h"
#include "vehicle/vehicle_lamp.h"

namespace ew {

void RegisterVehicleLampTypes() {
    TypeRegistry::Register<VehicleLamp>("VehicleLamp");
    // The names and numbers are written out by hand here, so a change to the enum's values has to
    // be repeated in this table.
    TypeRegistry::RegisterEnum<TOrder>("TOrder", {{"Order", 0}, {"PingPong", 1}, {"Random", 2}});
    TypeRegistry::Register<TAnimation>("TAnimation");
    TypeRegistry::Register<StroboLamp>("StroboLamp");
    TypeRegistry::Register<ControlStrobo>("ControlStrobo");
    TypeRegistry::Register<Blinker>("Blinker");
    TypeRegistry::Register<ColorImg>("ColorImg");
}

}  // namespace ew
