#pragma once
// What the traffic and the GPS add to each telemetry line: live traffic cars and the nearest
// one's distance from the player, the pools' sizes (created and parked per label), the GPS
// route's length and where its line ends.
#include <nlohmann/json.hpp>

namespace ew {

// The values as an object ("trafficCars", "trafficNearestM", "pools", "poolCreated",
// "poolParked", "gpsRouteM", "gpsEnd"; absent ones left out).
nlohmann::json TrafficTelemetry();
// Adds them to every telemetry line under "traffic" (when a telemetry file is being written).
void AddTrafficTelemetry();

}  // namespace ew
