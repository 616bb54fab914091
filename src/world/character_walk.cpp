/*
 * Adds a special action and a one-shot sound to PathWalker: while inSpecialAction is set, Update
 * holds back the base class's update and watches the animator instead.
 */
#include "world/character_walk.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"

namespace ew {

void CharacterWalk::Start() {
    PathWalker::Start();
    if (!source) source = gameObject()->GetComponent<AudioSource>();
}

void CharacterWalk::Update() {
    if (inSpecialAction) {
        Animator* a = anim.get();
        // Without an animator the action ends at once, as nothing could report "idle1". The frame
        // that clears the flag still returns, so PathWalker::Update resumes on the next one.
        if (!a || a->GetCurrentAnimatorStateInfo(0).IsName("idle1")) inSpecialAction = false;
        return;
    }
    PathWalker::Update();
}

void CharacterWalk::Sit() {
    PlayState("sit");
    inSpecialAction = true;
}

void CharacterWalk::PlaySound() {
    if (AudioSource* s = source.get(); s && sound) s->PlayOneShot(sound.get());
}

void CharacterWalk::Reflect(TypeBuilder<CharacterWalk>& t) {
    t.Base<PathWalker>()
        .Field("sound", &CharacterWalk::sound)
        .Field("source", &CharacterWalk::source)
        .Field("inSpecialAction", &CharacterWalk::inSpecialAction)
        .Method("Sit", &CharacterWalk::Sit)
        .Method("PlaySound", &CharacterWalk::PlaySound);
}

}  // namespace ew
