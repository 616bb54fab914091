#pragma once
// The templates (player vehicles, waiting passengers, the finish area) and the "Play" and
// "Menu" scenes.
#include <vector>

#include "platform/core/game_object.h"
#include "world_model.h"

namespace ew::content {

class SceneKit;

// templates/vehicles/<Name>.json, in garage order; the loaded template roots.
std::vector<GameObject*> BuildVehicleTemplates(SceneKit& kit);
void BuildPlayScene(SceneKit& kit, const WorldModel& world, const std::vector<GameObject*>& vehicles);
void BuildMenuScene(SceneKit& kit, const WorldModel& world, const std::vector<GameObject*>& vehicles);

}  // namespace ew::content
