#pragma once
// The body-kit shop's money: its own copy of the wallet, reloaded from "Currency" before every
// test and payment (other menu purchases and rewards change the wallet while the shop is open),
// shown as "<amount> $", with the purchase and error sounds.
//
// Scene wiring (on the shop's money label object): totalMoneyText, showOfferWindow (opened when
// money is short), buyClip, errorClip; the sound source is the object's own.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"

namespace ew {

class Text;

class T_Money : public Behaviour {
public:
    int totalMoney = 0;
    Ref<Text> totalMoneyText;
    Ref<GameObject> showOfferWindow;
    Ref<AudioSource> audioSource;
    Ref<AudioClip> buyClip, errorClip;

    int GetMoney();
    void ChangeMoney(int value);
    void UpdateDisplay();
    void PlayAudio(bool id);  // false: the purchase sound, true: the error sound
    // The label text for an amount: "3,000 $", "50 $", "-20 $".
    static std::string MoneyText(int amount);

    void Start() override;
    static void Reflect(TypeBuilder<T_Money>& t);
};

}  // namespace ew
