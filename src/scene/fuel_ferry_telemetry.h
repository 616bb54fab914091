#pragma once
// The telemetry lines' fuel, ferry and rail-crossing values: "fuel" (units left, unlimited),
// "ferry" (the watcher's flags, whether the vehicle rides a ferry and which), "crossing" (the
// train's position and whether its crossing is closed, the barrier arm's state).
#include <nlohmann/json.hpp>

namespace ew {

void SampleFuelAndFerry(nlohmann::json& line);

}  // namespace ew
