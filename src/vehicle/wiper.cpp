/*
 * Finds the animators of the two arm objects once in Start, then switches both arms and the sound
 * object together on each TombolWiper call.
 */
#include "vehicle/wiper.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"

namespace ew {

void wiper::Start() {
    sapi1 = Wiper1 ? Wiper1->GetComponent<Animator>() : nullptr;
    sapi2 = Wiper2 ? Wiper2->GetComponent<Animator>() : nullptr;
}

void wiper::TombolWiper() {
    // The flag flips even with nothing wired; each missing part is simply skipped.
    isWiper = !isWiper;
    if (Animator* a = sapi1.get()) a->SetEnabled(isWiper);
    if (Animator* a = sapi2.get()) a->SetEnabled(isWiper);
    if (Suara) Suara->SetActive(isWiper);
}

void wiper::Reflect(TypeBuilder<wiper>& t) {
    t.Field("Wiper1", &wiper::Wiper1)
        .Field("Wiper2", &wiper::Wiper2)
        .Field("Suara", &wiper::Suara)
        .Field("sapi1", &wiper::sapi1)
        .Field("sapi2", &wiper::sapi2)
        .Field("isWiper", &wiper::isWiper)
        .Method("TombolWiper", &wiper::TombolWiper);
}

}  // namespace ew
