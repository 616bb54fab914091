// The HUD loop: the money, the vehicle's watchers mirrored into context buttons, the finish,
// and the lamp, horn, wiper and door buttons with the indicator blinking.
#include "common/snd_player.h"
#include "platform/anim/animator.h"
#include "platform/app/application.h"
#include "platform/core/text_format.h"
#include "platform/services/settings/settings.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scene/fuel_manager.h"
#include "scene/game_manager.h"
#include "scene/kapal_manager.h"
#include "scene/keuangan.h"
#include "scene/penumpang_manager.h"
#include "scene/pickup_manager.h"
#include "scene/spawn_manager.h"
#include "scene/waypoint_mover.h"
#include "vehicle/color_img.h"
#include "vehicle/game_input.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_lamp.h"
#include "vehicle/vehicle_wiper.h"

namespace ew {

namespace {
// Scene references are optional: an unset one is skipped, so callers need no test of their own.
void Show(Ref<GameObject>& g, bool on) {
    if (g) g->SetActive(on);
}
}  // namespace

// Polls the vehicle's watchers and copies their flags and targets into this class, where the
// button handlers pick them up. The flags are overwritten on every pass, so a handler that wants
// one to stay cleared must clear it in the watcher as well, as TombolKapalMaju does.
void GameManager::Update() {
    // 1. The vehicle must carry a SpawnManager.
    if (spawnManager) {
        // TombolNextMap hands these three to LoadSceneSpawn by value, so later changes here do not
        // disturb a load that is already running.
        currentScene = spawnManager->currentScene;
        nextScene = spawnManager->nextScene;
        sensorID = spawnManager->sensorID;
    }
    // 2.
    Keuangan::LoadCurrency();
    // Read afresh every frame, so code that changes the money does not have to notify the label.
    if (Uang) Uang->text = TextFormat::N0(Keuangan::currency);
    // 3–6 in this order, so the ferry's marker wins over the cargo's, and the cargo's over the
    // station's.
    if (fuelManager) {
        FuelPump = fuelManager->FuelPump;
        Show(ButtonFuel, FuelPump);
        // Taken only while the pump is in reach and not cleared afterwards. TombolIsiBBM lowers
        // this marker by 10 units, so it must be the one that belongs to the visible button.
        if (FuelPump) Tanda = fuelManager->Tanda;
    }
    if (pickupManager) {
        Pickup = pickupManager->Pickup;
        Show(ButtonPickup, Pickup);
        if (Pickup) {
            // `Barang` is shared with the ferry: here it is the pickup's object, and a ferry zone
            // further down replaces it.
            Barang = pickupManager->Barang;
            Tanda = pickupManager->Tanda;
        }
    }
    if (penumpangManager) {
        Penumpang = penumpangManager->Penumpang;
        Show(ButtonBukaPintu, Penumpang);
    }
    if (kapalManager) {
        // The branches below rank the flags: departure beats closing, and closing beats opening.
        // The buttons are hidden only when all three are false, so each stays up between the
        // stages of a boarding.
        KapalBuka = kapalManager->KapalBuka;
        KapalTutup = kapalManager->KapalTutup;
        KapalMaju = kapalManager->KapalMaju;
        if (KapalMaju) {
            Show(ButtonKapal, true);
            Tanda = kapalManager->Tanda;
            Barang = kapalManager->Barang;
            // TombolKapalMaju enables this mover and makes the vehicle a child of `Barang`, so
            // both have to come from the same watcher in the same frame. Without a `Barang` the
            // mover becomes null and that step is skipped.
            waypointMover = Barang ? Barang->GetComponent<WaypointMover>() : nullptr;
        } else if (KapalTutup) {
            // Uses the animator remembered from the opening stage, since this branch does not look
            // one up. Play is called on every frame while the flag is set.
            if (animPintu) animPintu->Play("Tutup");
        } else if (KapalBuka) {
            Show(ButtonPintuKapal, true);
            Tanda = kapalManager->Tanda;
            Barang = kapalManager->Barang;
            // Kept for two later uses: TombolPintuKapal plays "Buka" on it, and the closing branch
            // plays "Tutup".
            animPintu = Barang ? Barang->GetComponent<Animator>() : nullptr;
        } else {
            Show(ButtonPintuKapal, false);
            Show(ButtonKapal, false);
        }
    }
    // 7. Once finished the controls stay hidden and the vehicle is held still.
    if (vehicleAudio) {
        // Comes last so that the hold is applied after the rest of the pass. The panels are set
        // again each frame, so a finish panel closed elsewhere reappears while the flag is set.
        Finish = vehicleAudio->Finish;
        if (Finish) {
            Show(PanelKontrol, false);
            Show(PanelTopMenu, false);
            Show(PanelFinish, true);
            HoldAtFinish();
        }
    }
}

// The indicator follows its own flag, not the lamp: it flips on each press even when the player
// has no VehicleLamp.
void GameManager::TombolLampuUtama() {
    if (vehicleLamp) vehicleLamp->TombolLampuUtama();
    isShowing = !isShowing;
    if (IndLampu) IndLampu->color = isShowing ? activeColor : originalColor;
    ColorImg::SetColorAll(isShowing ? 1 : 0);
}

// Left, right and hazard exclude each other. Switching one on clears the other two flags, which
// ends their blink loops; pressing the same button again clears only its own flag.
void GameManager::TombolLampuKiri() {
    if (vehicleLamp) vehicleLamp->TombolLampuKiri();
    isKiri = !isKiri;
    if (isKiri) {
        StartCoroutine(BlinkKiri());
        isKanan = false;
        isHazard = false;
    }
}

void GameManager::TombolLampuKanan() {
    if (vehicleLamp) vehicleLamp->TombolLampuKanan();
    isKanan = !isKanan;
    if (isKanan) {
        StartCoroutine(BlinkKanan());
        isHazard = false;
        isKiri = false;
    }
}

// Hazard has its own flag instead of setting left and right together, because each of those
// handlers clears the other.
void GameManager::TombolLampuHazard() {
    if (vehicleLamp) vehicleLamp->TombolLampuHazard();
    isHazard = !isHazard;
    if (isHazard) {
        StartCoroutine(BlinkHazard());
        isKiri = false;
        isKanan = false;
    }
}

void GameManager::TombolLampuStrobo() {
    if (vehicleLamp) vehicleLamp->TombolLampuStrobo();
}
// On and off are separate calls here, so the indicator is set outright and repeating a call does
// not flip it.
void GameManager::TombolLampuJauh() {
    if (vehicleLamp) vehicleLamp->TombolLampuJauh();
    if (IndLampuJauh) IndLampuJauh->color = activeColor;
}
void GameManager::TombolLampuJauhMati() {
    if (vehicleLamp) vehicleLamp->TombolLampuJauhMati();
    if (IndLampuJauh) IndLampuJauh->color = originalColor;
}
void GameManager::TombolLampuRem() {
    if (vehicleLamp) vehicleLamp->TombolLampuRem();
}
// Letting go of the brake also reaches VehicleAudio; pressing it in TombolLampuRem touches only
// the lamp.
void GameManager::TombolLampuRemMati() {
    if (vehicleLamp) vehicleLamp->TombolLampuRemMati();
    if (vehicleAudio) vehicleAudio->DoBrake();
}
void GameManager::TombolLampuMundur() {
    if (vehicleLamp) vehicleLamp->TombolLampuMundur();
}
void GameManager::TombolLampuMundurMati() {
    if (vehicleLamp) vehicleLamp->TombolLampuMundurMati();
}
void GameManager::TombolHorn() {
    if (vehicleAudio) vehicleAudio->DoHorn();
}
void GameManager::TombolSpecialHorn() {
    if (vehicleAudio) vehicleAudio->DoSpecial();
}
void GameManager::TombolWiper() {
    if (vehicleWiper) vehicleWiper->TombolWiper();
}
void GameManager::BukaPintuKiri() {
    if (vehicleDoors) vehicleDoors->BukaPintuKiri();
}
void GameManager::BukaPintuKanan() {
    if (vehicleDoors) vehicleDoors->BukaPintuKanan();
}
void GameManager::BukaPintuAtas() {
    if (vehicleDoors) vehicleDoors->BukaPintuAtas();
}
void GameManager::BukaPintuBawah() {
    if (vehicleDoors) vehicleDoors->BukaPintuBawah();
}

void GameManager::SembunyiKontrol() {
    // Only the opacity changes; the controls keep answering touches.
    bool wasHidden = isKontrol;
    // True means hidden. The opacity moves by a whole step relative to its present value, so a
    // panel at 1 goes to 0 on the first press and back to 1 on the second.
    isKontrol = !isKontrol;
    if (PanelSembunyi) PanelSembunyi->alpha += wasHidden ? 1.0f : -1.0f;
    SndPlayer::playClick();
}

void GameManager::TombolInstagram() {
    Application::OpenURL(Settings::Get().urls.instagram);
    SndPlayer::playClick();
}
void GameManager::TombolYoutube() {
    Application::OpenURL(Settings::Get().urls.youtube);
    SndPlayer::playClick();
}

// The flag is tested once per 0.4 second cycle, after the dark half, so a loop that is switched
// off finishes its cycle and leaves the indicator in its original colour.
Coroutine GameManager::BlinkKiri() {
    while (isKiri) {
        if (IndRetingKiri) IndRetingKiri->color = yellowColor;
        co_await WaitForSeconds{0.2f};
        if (IndRetingKiri) IndRetingKiri->color = originalColor;
        co_await WaitForSeconds{0.2f};
    }
}

Coroutine GameManager::BlinkKanan() {
    while (isKanan) {
        if (IndRetingKanan) IndRetingKanan->color = yellowColor;
        co_await WaitForSeconds{0.2f};
        if (IndRetingKanan) IndRetingKanan->color = originalColor;
        co_await WaitForSeconds{0.2f};
    }
}

// A single loop colours both indicators in the same step, which keeps them in phase; two separate
// loops started at different moments would not be.
Coroutine GameManager::BlinkHazard() {
    while (isHazard) {
        if (IndRetingKiri) IndRetingKiri->color = yellowColor;
        if (IndRetingKanan) IndRetingKanan->color = yellowColor;
        co_await WaitForSeconds{0.2f};
        if (IndRetingKiri) IndRetingKiri->color = originalColor;
        if (IndRetingKanan) IndRetingKanan->color = originalColor;
        co_await WaitForSeconds{0.2f};
    }
}

}  // namespace ew
