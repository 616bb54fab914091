/*
 * Runs the wipers from one button: Awake finds the animators on the two wiper objects, and each
 * press switches them and the sound object together.
 */
#include "vehicle/vehicle_wiper.h"

#include "common/snd_player.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "vehicle/generate.h"

namespace ew {

// Must run before the first press, since TombolWiper works on the animators found here. A missing
// wiper or animator gives null and is skipped there.
void VehicleWiper::Awake() {
    if (SuaraWiper) SuaraWiper->SetActive(false);
    animWiperKiri = WiperKiri ? WiperKiri->GetComponent<Animator>() : nullptr;
    animWiperKanan = WiperKanan ? WiperKanan->GetComponent<Animator>() : nullptr;
}

void VehicleWiper::TombolWiper() {
    isWiper = !isWiper;
    if (Animator* a = animWiperKiri.get()) a->SetEnabled(isWiper);
    if (Animator* a = animWiperKanan.get()) a->SetEnabled(isWiper);
    if (SuaraWiper) SuaraWiper->SetActive(isWiper);
    SndPlayer::playClick();
}

// Sets the objects only; the animator references change when Awake runs.
void VehicleWiper::Generate() {
    auto part = [this](Ref<GameObject>& field, const char* name) {
        if (Transform* t = FindPartByName(this, name)) field = t->gameObject();
    };
    part(WiperKiri, "wiper-kiri");
    part(WiperKanan, "wiper-kanan");
    part(SuaraWiper, "wiper_Suara");
}

// The animator fields are registered too, but Awake overwrites whatever they held.
void VehicleWiper::Reflect(TypeBuilder<VehicleWiper>& t) {
    t.Field("WiperKiri", &VehicleWiper::WiperKiri)
        .Field("WiperKanan", &VehicleWiper::WiperKanan)
        .Field("SuaraWiper", &VehicleWiper::SuaraWiper)
        .Field("animWiperKiri", &VehicleWiper::animWiperKiri)
        .Field("animWiperKanan", &VehicleWiper::animWiperKanan)
        .Field("isWiper", &VehicleWiper::isWiper)
        .Method("TombolWiper", &VehicleWiper::TombolWiper)
        .Method("Generate", &VehicleWiper::Generate);
}

}  // namespace ew
