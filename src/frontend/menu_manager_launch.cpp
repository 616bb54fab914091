// The menu's start-up part of launch: the consent check and the stored gifts.
#include <algorithm>

#include "frontend/gdpr.h"
#include "frontend/menu_manager.h"
#include "platform/core/log.h"
#include "platform/data/player_prefs.h"
#include "platform/ui/text.h"

namespace ew {

void MenuManager::StartLaunch() {
    // Blocks on the first menu start of a run, at most the settings' http time-out.
    if (gDPR) gDPR->PrivacyPolicy();
    if (PlayerPrefs::HasKey("counter")) {
        counter = PlayerPrefs::GetInt("counter", counter);
        // Below 0 the countdown (which runs at exactly 0) would never bring the gifts back.
        if (counter < 0 || counter > kGifts) {
            Debug::LogWarning("Gift counter: stored \"counter\" {} is out of 0..{}; using {}", counter,
                              kGifts, std::clamp(counter, 0, kGifts));
            counter = std::clamp(counter, 0, kGifts);
            PlayerPrefs::SetInt("counter", counter);
        }
    }
    if (giftNumber) giftNumber->text = std::to_string(counter);
    if (tampilJam && !jamLabel) jamLabel = tampilJam->GetComponentInChildren<Text>(true);
}

}  // namespace ew
