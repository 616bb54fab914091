#pragma once
// The player's vehicles: buses and a rigid truck with every part the vehicle code drives
// (doors, wipers, lamps, steering wheel, mirrors, driver camera, wheels with five rim styles,
// three of each body-kit part) as separate, correctly pivoted nodes.
#include <string>
#include <vector>

#include "model.h"

namespace ew::content {

// Degrees a wiper arm turns from where it lies parked to upright.
inline constexpr float kWiperSweep = 80;

// The body a player vehicle is modelled with; the values index per-style tables.
enum class VehicleStyle { CityBus = 0, Coach = 1, DoubleDecker = 2, Minibus = 3, SchoolBus = 4, Truck = 5 };

// What a player vehicle is built from: its size, wheel layout, body style and livery.
struct VehicleBlueprint {
    std::string name;  // node and file name
    std::string displayName;
    float length, width, height;  // m
    float floorY;                 // m, body underside
    float wheelRadius;            // m
    float frontAxleZ, rearAxleZ;  // m from the root (root = ground, mid-wheelbase)
    bool tagAxle;                 // a second rear axle
    VehicleStyle style;
    int livery;  // default livery picture
};

const std::vector<VehicleBlueprint>& PlayerVehicleBlueprints();
// A catalogue vehicle in another livery that stands parked beside the one on show in the
// showroom; written to ParkedVehiclePath (its name carries the livery number).
const VehicleBlueprint& ShowroomNeighbour();
std::string ParkedVehiclePath(const VehicleBlueprint& vehicle);
Model BuildPlayerVehicle(const VehicleBlueprint& vehicle);

// One rim of the five styles as a mesh centred on the wheel, lying along x.
void BuildRim(MeshBuilder& m, int style, float radius, float width, int metal, int dark, float side);

}  // namespace ew::content
