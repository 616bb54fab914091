#pragma once
namespace ew {
// Registers the driver-input and bodywork component types (CarInput, Setir, TestInput,
// DriverControllerScript, VehicleDoors, VehicleWiper, wiper, VehicleCamber, VehicleView,
// VehicleFeatured); safe to call more than once.
void RegisterVehiclePartsTypes();
}  // namespace ew
