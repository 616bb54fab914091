// Refuelling at a station and the unlimited-fuel advertisement.
#include <algorithm>
#include <cmath>

#include "common/snd_player.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "scene/fuel_system.h"
#include "scene/game_manager.h"
#include "scene/keuangan.h"

namespace ew {

void GameManager::TombolIsiBBM() {
    if (!fuelSystem) return;
    // The price is for a 150-unit tank whatever the tank's size; a bigger tank filled past 150
    // costs nothing rather than paying the player.
    const float cost = std::max(0.0f, 150 - fuelSystem->current);
    if (cost <= static_cast<float>(Keuangan::currency)) {
        // The station's zone moves away from the vehicle: each marker serves once per drive.
        if (Tanda)
            Tanda->transform()->SetPosition(Tanda->transform()->Position() -
                                            Tanda->transform()->Up() * 10.0f);
        fuelSystem->resetFuel();
        SndPlayer::playClick();
        Keuangan::DeductCurrency(static_cast<int>(std::ceil(cost)));
    } else if (Shop) {
        Shop->SetActive(true);
    }
}

void GameManager::TombolUnlimitedBBM() {
    if (rewardedAd) {
        rewardedAd->Show();
        rewardedfuelunlimited = true;
    } else if (WarningConnection) {
        WarningConnection->SetActive(true);
    }
    SndPlayer::playClick();
}

}  // namespace ew
