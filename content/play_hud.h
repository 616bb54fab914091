#pragma once
// The driving HUD of "Play": pedals, steering (buttons or the on-screen wheel, by the stored
// mode), the gear selector and parking brake, the gauges, lamp, horn, wiper and door buttons,
// the indicator icons, the camera buttons, hide-controls and the money read-out. Wires every
// HUD field of the GameManager.
#include "platform/core/game_object.h"

namespace ew {
class CameraController;
class GameManager;
}  // namespace ew

namespace ew::content {

class SceneKit;

// Writes the HUD's own pictures (wheel, dials, needle, pedals) into ui/hud/.
void WriteHudPictures(SceneKit& kit);
// `canvas` is the scene canvas; `topBar` the bar with route and home button (PanelTopMenu).
void BuildPlayHud(SceneKit& kit, GameObject* canvas, GameObject* topBar, GameManager& gm,
                  CameraController& cam);

}  // namespace ew::content
