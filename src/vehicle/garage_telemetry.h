#pragma once
// What the garage fitted on a vehicle, as a play-through records it: garage index, the body-kit
// item and rim set on show, the body texture's name, and the camber and height applied.
#include <nlohmann/json.hpp>

namespace ew {

class GameObject;

nlohmann::json GarageTelemetry(GameObject* vehicle);

}  // namespace ew
