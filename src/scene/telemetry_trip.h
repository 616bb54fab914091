#pragma once
// The trip's part of a telemetry line: passengers seated, the load carried, the trip's phase
// ("at stop", "driving", "finished") and the wage.
#include <nlohmann/json.hpp>

namespace ew {

void AddTripTelemetry(nlohmann::json& line);

}  // namespace ew
