#pragma once
// The menu's launch and reward screens: the splash with its picture, the consent panel, the
// gift button with its clock and offer, the warning when no video is there; and the music
// panels of the menu and of the driving HUD.
namespace ew {
class GameObject;
class MenuManager;
}  // namespace ew

namespace ew::content {

class SceneKit;

// The splash and the consent panel, each a canvas of its own above `menu`'s canvas.
void BuildLaunchScreens(SceneKit& k, MenuManager& menu);
// The gift button, the clock and the gift and warning panels; the button and clock sit in the
// right of `topBar`, left of the money; the panels are modals on a canvas of their own.
void BuildGiftCorner(SceneKit& k, GameObject* topBar, MenuManager& menu);
// The music player with its panel (a modal opened from a button in the top bar's right).
void BuildMenuMusic(SceneKit& k, GameObject* topBar);
// The small player in the driving HUD's top bar (x 390-810, y 0-108 on the reference canvas).
void BuildHudMusic(SceneKit& k, GameObject* topBar);

}  // namespace ew::content
