#pragma once
// What the traffic and the GPS add to each telemetry line: live traffic cars and the nearest
// one's distance from the player, the pools' sizes (created and parked per label), the GPS
// route's length and where its line ends.
#include <nlohmann/json.hpp>

namespace ew {

void AddTrafficTelemetry(nlohmann::json& line);

}  // namespace ew
