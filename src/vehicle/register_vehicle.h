#pragma once
namespace ew {
// Registers the vehicle component types; safe to call more than once.
void RegisterVehicleTypes();
}  // namespace ew
