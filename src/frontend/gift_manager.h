#pragma once
// A stand-alone gift counter for a panel: opening the gift panel reserves a gift, cancelling
// gives it back; the gift button hides when none is left. It stores nothing.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class Text;

class GiftManager : public Behaviour {
public:
    Ref<GameObject> giftButton, giftPanel;
    Ref<Text> giftNumber;
    int counter = 2;

    void start();  // NOLINT(bugprone-virtual-near-miss): lower case, and not run by itself: a scene calls it
    void TombolGift();
    void TombolCancelGift();

    static void Reflect(TypeBuilder<GiftManager>& t);

private:
    void ShowCounter();
};

}  // namespace ew
