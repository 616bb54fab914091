// The trip: boarding, cargo, the finish with its wage, and the teleports to the crane point.
#include <cstdlib>
#include <string>

#include "common/snd_player.h"
#include "platform/core/log.h"
#include "platform/data/player_prefs.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "scene/game_manager.h"
#include "scene/keuangan.h"
#include "scene/penumpang_manager.h"
#include "scene/pickup_manager.h"
#include "vehicle/game_input.h"
#include "vehicle/vehicle_doors.h"

namespace ew {

namespace {
void Show(Ref<GameObject>& g) {
    if (g) g->SetActive(true);
}
}  // namespace

namespace {
// The stored city number; a store that has the city's word but not its number (the game scene
// started without the route panel) goes by the word, as the start-up does.
int CityNumber(const char* idKey, const char* wordKey) {
    if (PlayerPrefs::HasKey(idKey)) return PlayerPrefs::GetInt(idKey);
    return GameManager::CityNumberOfWord(PlayerPrefs::GetString(wordKey));
}
}  // namespace

void GameManager::HitungGaji() {
    TotalGaji = std::abs(CityNumber("OriginID", "Origin") - CityNumber("DestinationID", "Destination")) *
                kGajiPerKota;
    if (gaji) gaji->text = std::to_string(TotalGaji);
}

void GameManager::AngkutPenumpang() {
    if (penumpangManager) penumpangManager->AngkutPenumpang();
    // The kerb-side door is toggled, not opened: one already open is closed.
    if (lajurTraffic == LajurTraffic::LajurKanan)
        BukaPintuKanan();
    else
        BukaPintuKiri();
}

void GameManager::PickupBarang() {
    if (!pickupManager || !pickupManager->pickupPoint) return;
    if (!Barang) {
        Debug::LogWarning("GameManager: the cargo place in reach has no cargo");
        return;
    }
    Transform* slot = pickupManager->pickupPoint.get();
    if (slot->ChildCount() > 0) {
        Muatan = slot->GetChild(0)->gameObject();
        Object::Destroy(Muatan.get());
    }
    Barang->transform()->SetParent(slot, false);
    Barang->transform()->SetLocalPositionAndRotation({0, 0, 0}, Quat::identity);
    DropZone(Tanda.get());
}

bool GameManager::PayWage() {
    // Each trip pays once: a second press during the fade, or a reward after "no", would pay again.
    if (tripPaid_) return false;
    tripPaid_ = true;
    Keuangan::AddCurrency(TotalGaji);
    return true;
}

void GameManager::TombolFinishNo() {
    if (!tripPaid_) {
        ShowInterstitialIfLoaded();
        StartCoroutine(KeSceneAwal());
        PayWage();
    }
    SndPlayer::playClick();
}

void GameManager::TombolFinishYes() {
    if (!tripPaid_) {
        if (rewardedAd) {
            rewardedAd->Show();
            rewardedFinish = true;
        } else {
            Show(WarningConnection);
        }
    }
    SndPlayer::playClick();
}

void GameManager::TombolTeleport() {
    if (rewardedAd) {
        rewardedAd->Show();
        rewardedTeleport = true;
    } else {
        Show(WarningConnection);
    }
    SndPlayer::playClick();
}

void GameManager::teleportPlayerPay() {
    Keuangan::LoadCurrency();
    if (Keuangan::currency < kTeleportPrice) {
        Show(Shop);
    } else if (!Crane || !player) {
        // Nowhere to go (the chunk's data object is missing): nothing is charged.
        Debug::LogWarning("GameManager: no crane point in this region; the teleport is not charged");
    } else {
        Keuangan::DeductCurrency(kTeleportPrice);
        TeleportToCrane();
    }
    SndPlayer::playClick();
}

void GameManager::TeleportToCrane() {
    if (!Crane || !player) return;
    player->transform()->SetPositionAndRotation(Crane->Position(), Crane->Rotation());
    if (auto* body = player->GetComponent<Rigidbody>()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
}

void GameManager::HoldAtFinish() {
    // Inputs held at zero would let the vehicle roll on past the stop with nothing to stop it.
    GameInput::accelAmount = 0;
    GameInput::steerAmount = 0;
    GameInput::brakeAmount = 1;
    GameInput::handbrakeAmount = 1;
}

void GameManager::ReflectTrip(TypeBuilder<GameManager>& t) {
    t.Field("TotalGaji", &GameManager::TotalGaji)
        .Field("gaji", &GameManager::gaji)
        .Field("Shop", &GameManager::Shop)
        .Field("WarningConnection", &GameManager::WarningConnection)
        .Method("AngkutPenumpang", &GameManager::AngkutPenumpang)
        .Method("PickupBarang", &GameManager::PickupBarang)
        .Method("TombolFinishNo", &GameManager::TombolFinishNo)
        .Method("TombolFinishYes", &GameManager::TombolFinishYes)
        .Method("TombolTeleport", &GameManager::TombolTeleport)
        .Method("teleportPlayerPay", &GameManager::teleportPlayerPay)
        .Method("ShowRewardedInterstitialAd", &GameManager::ShowRewardedInterstitialAd);
}

}  // namespace ew
