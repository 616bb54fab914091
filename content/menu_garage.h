#pragma once
// The menu's garage and customisation screens: the catalogue and its arrows, name, price and
// owned mark, BUY and DRIVE; the offer, warning and reset dialogs; the customisation tabs
// (livery grid, body-kit cards with prices and locks, rims, camber sliders) with the shop; the
// showroom camera; and the marks of the chosen settings.
#include <vector>

#include "platform/core/game_object.h"

namespace ew {
class MenuManager;
}

namespace ew::content {

class SceneKit;

struct GarageScreens {
    GameObject* garage = nullptr;  // CanvasGarage
    GameObject* custom = nullptr;  // CanvasCustom
};

// `canvas` is the menu's canvas, `settings` the settings panel (its buttons get their marks),
// `camera` the menu's camera, `respawn` where the showroom vehicle stands, `props` the showroom's
// props, hidden while they stand between the camera and the vehicle.
GarageScreens BuildGarageScreens(SceneKit& kit, GameObject* canvas, MenuManager* menu, GameObject* settings,
                                 GameObject* camera, GameObject* respawn,
                                 const std::vector<GameObject*>& vehicles,
                                 const std::vector<GameObject*>& props);

}  // namespace ew::content
