#pragma once
// What the traffic and the GPS add to each telemetry line: live traffic cars, the pools' sizes
// (created and parked per label) and the GPS route's length.
#include <nlohmann/json.hpp>

namespace ew {

void AddTrafficTelemetry(nlohmann::json& line);

}  // namespace ew
