#pragma once
// The fuel read-out in the top bar (icon, gauge, figure, the unlimited-fuel button), the three
// fuel panels, and the refuel, ramp and departure buttons in the contextual slot under the
// camera row. Wires the GameManager's and the FuelSystem's fields.
#include "platform/core/game_object.h"

namespace ew {
class GameManager;
}

namespace ew::content {

class SceneKit;

// `canvas` is the scene canvas, `topBar` the bar with route and money, `kontrol` the driving
// controls the context buttons belong to.
void BuildFuelAndFerryHud(SceneKit& kit, GameObject* canvas, GameObject* topBar, GameObject* kontrol,
                          GameManager& gm);

}  // namespace ew::content
