/*
 * Counts `timeLeft` down each frame, shows it with a floor of 0, and sends the advertisement
 * request once when it runs out.
 */
#include "scene/fuel_limit.h"

#include "platform/core/text_format.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "scene/game_manager.h"

namespace ew {

void FuelLimit::Update() {
    timeLeft -= Time::deltaTime;
    if (countdownTxt) countdownTxt->text = TextFormat::Pattern(timeLeft < 0 ? 0 : timeLeft, "0");
    if (timeLeft < 0) {
        // From 0 the next frame goes below zero again, so this branch keeps running; `onetime` is
        // what stops a second request.
        timeLeft = 0;
        if (!onetime && gameManager) {
            onetime = true;
            // By name: the rewards own the rewarded interstitial.
            SendMessage(gameManager->gameObject(), "ShowRewardedInterstitialAd");
        }
    }
}

void FuelLimit::Reflect(TypeBuilder<FuelLimit>& t) {
    t.Field("gameManager", &FuelLimit::gameManager)
        .Field("timeLeft", &FuelLimit::timeLeft)
        .Field("countdownTxt", &FuelLimit::countdownTxt)
        .Field("onetime", &FuelLimit::onetime);
}

}  // namespace ew
