#pragma once
// Keyboard and game-pad play on a desktop: the keys feed the same GameInput requests, the same
// on-screen wheel and the same HUD buttons as touch does, and F1 shows the layout.
//
//   W / Up, pad right trigger     throttle          S / Down, pad left trigger   brake, then reverse
//   A D / Left Right, pad stick   steering          Space, pad A                 handbrake
//   L                             headlamps         K                            high beam (held)
//   Q / E                         indicators        X                            hazard lights
//   H, pad Y                      horn              J                            special horn
//   V                             wipers            B                            strobe
//   5 6 7 8                       gears P R N D     Z                            parking brake
//   1 2 3 4                       doors             C, pad buttons               camera (the camera reads
//   them) F                             refuel at a station   G / Enter                ferry ramp / ferry
//   departure T                             fill the tank (the fuel system reads it; R stays reverse) , / .
//   look left / right (held) F1                            this help
//
// A request is written only when its key goes down or up, so touches on the HUD are never
// overridden by an idle keyboard.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class GameManager;
class Transmisi;

class DesktopControls : public Behaviour {
public:
    Ref<GameManager> gameManager;  // found by the "GameController" tag when not set
    Ref<GameObject> helpPanel;     // made on first use when not set
    Ref<Transmisi> transmisi;      // the gear selector; found in the scene when not set
    Ref<GameObject> look;          // the object with the look-left/right turns (optional)

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void ToggleHelp();

    static void Reflect(TypeBuilder<DesktopControls>& t);

private:
    void BuildHelp();
    bool reversing_ = false;
};

}  // namespace ew
