#pragma once
namespace ew {
// Registers the gearbox, gauge, engine-sound, lamp, strobe and HUD-widget component types;
// safe to call more than once.
void RegisterVehicleSystemsTypes();
// The lamp, strobe and HUD-widget half of the above (its own source file: the physics and render
// headers cannot share one yet, both define ew::Bounds).
void RegisterVehicleLampTypes();
}  // namespace ew
