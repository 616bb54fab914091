/*
 * Turns presses of the HUD buttons into two flags and carries them to the vehicle's handbrake on
 * every frame. The button handlers set RemStatus and isHandbrake and repaint the HUD; they don't
 * touch the vehicle. Update reads the flags afterwards and writes the result to the
 * VehicleController, so a press takes effect at the next Update. Without a vehicle the HUD still
 * responds, but no brake is applied.
 */
#include "vehicle/transmisi.h"

#include "common/snd_player.h"
#include "platform/core/log.h"

namespace ew {

namespace {
void Show(GameObject* g, bool on) {
    if (g) g->SetActive(on);
}
// Objects that are unset or carry no Image are passed over, so a partly wired HUD still works.
void Tint(GameObject* g, const Color& c) {
    if (!g) return;
    if (auto* img = g->GetComponent<Image>()) img->color = c;
}
}  // namespace

void Transmisi::Start() {
    // References that are already set are kept; the tag and component lookups only fill empty
    // ones.
    if (!player) player = GameObject::FindWithTag("Player");
    if (!player) {
        Debug::LogWarning("Transmisi: no object tagged \"Player\"; the handbrake is not held");
        return;
    }
    if (!vehicle) vehicle = player->GetComponent<VehicleController>();
    if (!vehicle) Debug::LogWarning("Transmisi: \"{}\" has no VehicleController", player->Name());
}

void Transmisi::Update() {
    VehicleController* v = vehicle.get();
    if (!v) return;
    // The parking brake wins over P; with neither, CarInput's value stands. The hold is kept
    // by the dynamics too, so a driver input written after this frame cannot release it.
    if (RemStatus) v->handbrakeInput = 0.8f;
    if (isHandbrake) v->handbrakeInput = 1.0f;
    // Written on every frame, zero included, so that clearing both flags releases the hold. P
    // alone gives 0.8; P with the parking brake on gives 1.
    v->parkingHold = isHandbrake ? 1.0f : RemStatus ? 0.8f : 0.0f;
}

// All four labels are repainted on each call, which clears the earlier highlight without having to
// remember it. A null label highlights nothing.
void Transmisi::Select(GameObject* label, bool maju, bool mundur, bool netral) {
    for (GameObject* g : {persenelengP.get(), persenelengR.get(), persenelengN.get(), persenelengD.get()})
        Tint(g, g == label ? kSelectedTint : Color::white());
    Show(Maju, maju);
    Show(Mundur, mundur);
    Show(Netral, netral);
    SndPlayer::playClick();
}

void Transmisi::buttonP() {
    RemStatus = true;
    Select(persenelengP, false, false, true);
}

// Taking a driving position, here or in buttonD, also dismisses the gear warning; P and N leave it
// as it is.
void Transmisi::buttonR() {
    RemStatus = false;
    Show(warningGear, false);
    Select(persenelengR, false, true, false);
}

void Transmisi::buttonN() {
    RemStatus = false;
    Select(persenelengN, false, false, true);
}

void Transmisi::buttonD() {
    RemStatus = false;
    Show(warningGear, false);
    Select(persenelengD, true, false, false);
}

void Transmisi::showWarningGear() {
    Show(warningGear, true);
    SndPlayer::playBeep();
}

// Releasing the brake hides its warning. Applying it doesn't show the warning, which waits for
// tombolWarningHandbrake.
void Transmisi::tombolHandbrake() {
    isHandbrake = !isHandbrake;
    const Color c = isHandbrake ? kBrakeOnTint : Color::white();
    if (IndParkir) IndParkir->color = c;
    Tint(handBrake, c);
    if (!isHandbrake) Show(warningBrake, false);
    SndPlayer::playClick();
}

// The beep sounds only while the parking brake is on; otherwise the call just hides the warning
// silently.
void Transmisi::tombolWarningHandbrake() {
    if (isHandbrake) {
        Show(warningBrake, true);
        SndPlayer::playBeep();
    } else {
        Show(warningBrake, false);
    }
}

void Transmisi::Reflect(TypeBuilder<Transmisi>& t) {
    t.Field("player", &Transmisi::player)
        .Field("vehicle", &Transmisi::vehicle)
        .Field("RemStatus", &Transmisi::RemStatus)
        .Field("isHandbrake", &Transmisi::isHandbrake)
        .Field("IndParkir", &Transmisi::IndParkir)
        .Field("handBrake", &Transmisi::handBrake)
        .Field("warningGear", &Transmisi::warningGear)
        .Field("warningBrake", &Transmisi::warningBrake)
        .Field("persenelengP", &Transmisi::persenelengP)
        .Field("persenelengR", &Transmisi::persenelengR)
        .Field("persenelengN", &Transmisi::persenelengN)
        .Field("persenelengD", &Transmisi::persenelengD)
        .Field("Maju", &Transmisi::Maju)
        .Field("Mundur", &Transmisi::Mundur)
        .Field("Netral", &Transmisi::Netral)
        .Method("buttonP", &Transmisi::buttonP)
        .Method("buttonR", &Transmisi::buttonR)
        .Method("buttonN", &Transmisi::buttonN)
        .Method("buttonD", &Transmisi::buttonD)
        .Method("tombolHandbrake", &Transmisi::tombolHandbrake)
        .Method("tombolWarningHandbrake", &Transmisi::tombolWarningHandbrake)
        .Method("showWarningGear", &Transmisi::showWarningGear);
}

}  // namespace ew
