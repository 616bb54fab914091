/*
 * Keeps a gift count in memory and the label, panel and button in step with it: each handler
 * changes the counter first and then redraws from it.
 */
#include "frontend/gift_manager.h"

#include <string>

#include "common/snd_player.h"
#include "platform/ui/text.h"

namespace ew {

void GiftManager::ShowCounter() {
    if (giftNumber) giftNumber->text = std::to_string(counter);
}

void GiftManager::start() {  // NOLINT(bugprone-virtual-near-miss): see the header
    ShowCounter();
}

void GiftManager::TombolGift() {
    --counter;
    if (giftPanel) giftPanel->SetActive(true);
    ShowCounter();
    SndPlayer::playBeep();
    // Tested after the decrement: from 2, the first gift leaves 1 and the button stays, the second
    // leaves 0 and hides it.
    if (counter == 0 && giftButton) giftButton->SetActive(false);
}

void GiftManager::TombolCancelGift() {
    ++counter;
    if (giftPanel) giftPanel->SetActive(false);
    ShowCounter();
    SndPlayer::playBeep();
    // Cancelling from 0 gives 1, which brings back the button that the last gift hid.
    if (counter > 0 && giftButton) giftButton->SetActive(true);
}

void GiftManager::Reflect(TypeBuilder<GiftManager>& t) {
    t.Field("giftButton", &GiftManager::giftButton)
        .Field("giftPanel", &GiftManager::giftPanel)
        .Field("giftNumber", &GiftManager::giftNumber)
        .Field("counter", &GiftManager::counter)
        .Method("start", &GiftManager::start)
        .Method("TombolGift", &GiftManager::TombolGift)
        .Method("TombolCancelGift", &GiftManager::TombolCancelGift);
}

}  // namespace ew
