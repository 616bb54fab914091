#pragma once
// People and animals with named limbs pivoted at their joints, buildings, plants and road
// furniture, the ferry, the train and the rail-crossing barriers.
#include <functional>
#include <string>
#include <vector>

#include "model.h"

namespace ew::content {

struct NamedModel {
    std::string file;  // models/<file>.glb
    std::function<Model()> build;
};

// Every scenery model, in a fixed order.
std::vector<NamedModel> SceneryModels();

}  // namespace ew::content
