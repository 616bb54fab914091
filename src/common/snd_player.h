#pragma once
// The interface sounds of a scene: a click for nearly every button, a beep for warnings, and
// the engine-start sound once when the player becomes active. Anyone can ask for a click or
// a beep through the static forms without holding a reference.
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class SndPlayer : public Behaviour {
public:
    // The instance that became active last; reads null once that instance is destroyed.
    static inline Ref<SndPlayer> current;

    Ref<AudioSource> audioSource;
    Ref<AudioClip> engineStartClip, clickClip, beepClip;

    void OnEnable() override;

    static void playClick();
    static void playBeep();
    // This instance's clip through the sound source of `current`.
    void clickSound();
    void beepSound();

    static void Reflect(TypeBuilder<SndPlayer>& t);

private:
    static void PlayThroughCurrent(AudioClip* clip);
};

}  // namespace ew
