#pragma once
// The ferry chunk's two ferries (one waiting at each quay, so the water can be crossed either
// way) with their ramps, zones, deck colliders, linkspans and paths; the rail chunk's crossing
// with its barriers, bell and traffic stop, and the train that runs forth and back over it.
#include <nlohmann/json.hpp>

#include "world_model.h"

namespace ew {
class GameObject;
}

namespace ew::content {

class SceneKit;

// Writes the animator controllers of the ramp ("Buka", "Tutup") and the barriers ("KAclose",
// "KAopen") into anims/.
void WriteFerryAndRailAnimations(SceneKit& kit);
void BuildFerries(SceneKit& kit, const WorldModel& world);
void BuildRailCrossing(SceneKit& kit, const WorldModel& world);

// Exposed for tests: the ramp's and the barrier arm's controller texts.
nlohmann::json RampController();
nlohmann::json BarrierController();

}  // namespace ew::content
