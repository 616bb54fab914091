/*
 * Keeps the shop's copy of the wallet in step with the stored "Currency" value, which is the one
 * that counts. Reads and payments reload the copy first, and a payment then updates the label and
 * stores the result.
 */
#include "frontend/t_money.h"

#include "platform/core/text_format.h"
#include "platform/data/player_prefs.h"
#include "platform/ui/text.h"
#include "scene/player_prefs_keys.h"

namespace ew {

std::string T_Money::MoneyText(int amount) {
    // Grouping starts at 51; lower amounts, zero and negatives included, are printed plainly, so
    // -1500 gives "-1500 $".
    if (amount >= 51) return TextFormat::Pattern(amount, "###,###,###,###") + " $";
    return std::to_string(amount) + " $";
}

void T_Money::Start() {
    audioSource = GetComponent<AudioSource>();
    totalMoney = PlayerPrefs::GetInt(PlayerPrefsKeys::Currency);
    UpdateDisplay();
}

int T_Money::GetMoney() {
    totalMoney = PlayerPrefs::GetInt(PlayerPrefsKeys::Currency, totalMoney);
    return totalMoney;
}

void T_Money::ChangeMoney(int value) {
    // Without this reload, a copy of 3000 beside a stored 5000 would turn a payment of -2000 into
    // 1000 instead of 3000. If the key is missing, the copy is kept.
    totalMoney = PlayerPrefs::GetInt(PlayerPrefsKeys::Currency, totalMoney);
    totalMoney += value;
    UpdateDisplay();
    PlayerPrefs::SetInt(PlayerPrefsKeys::Currency, totalMoney);
}

void T_Money::UpdateDisplay() {
    if (totalMoneyText) totalMoneyText->text = MoneyText(totalMoney);
}

void T_Money::PlayAudio(bool id) {
    AudioSource* s = audioSource.get();
    AudioClip* clip = id ? errorClip.get() : buyClip.get();
    if (s && clip) s->PlayOneShot(clip);
}

void T_Money::Reflect(TypeBuilder<T_Money>& t) {
    t.Field("totalMoney", &T_Money::totalMoney)
        .Field("totalMoneyText", &T_Money::totalMoneyText)
        .Field("showOfferWindow", &T_Money::showOfferWindow)
        .Field("audioSource", &T_Money::audioSource)
        .Field("buyClip", &T_Money::buyClip)
        .Field("errorClip", &T_Money::errorClip)
        .Method("UpdateDisplay", &T_Money::UpdateDisplay);
}

}  // namespace ew
