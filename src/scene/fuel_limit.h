#pragma once
// On the fuel-limit panel: a countdown from 5 seconds while the panel is shown; at its end the
// rewarded interstitial advertisement is offered once per drive. The countdown is never
// restarted, so the panel's second showing reads "0" and offers nothing.
//
// Scene wiring: `gameManager`, `countdownTxt` (the label of the seconds left).
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class GameManager;
class Text;

class FuelLimit : public Behaviour {
public:
    Ref<GameManager> gameManager;
    float timeLeft = 5;  // s
    Ref<Text> countdownTxt;
    bool onetime = false;  // the advertisement was asked for

    void Update() override;

    static void Reflect(TypeBuilder<FuelLimit>& t);
};

}  // namespace ew
