// The livery tab: built-in liveries (preview, buy, get by a rewarded advertisement), the
// player's own PNG from the gallery, back to the default look, and the rims colour. All of it
// acts on the shared body and rims materials of the vehicle on show, which the same vehicle
// wears in "Play".
#include <string>

#include "common/snd_player.h"
#include "frontend/menu_manager.h"
#include "platform/core/log.h"
#include "platform/data/asset.h"
#include "platform/data/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/texture2d.h"
#include "platform/services/gallery/gallery_picker.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/text.h"
#include "scene/keuangan.h"
#include "scene/player_prefs_keys.h"

namespace ew {

namespace {
constexpr int kLiveryPrice = 2000;
}

Material* MenuManager::BodyMaterial() const {
    return ID >= 0 && ID < static_cast<int>(vehicleMaterial.size())
               ? vehicleMaterial[static_cast<size_t>(ID)].get()
               : nullptr;
}

void MenuManager::PasangLivery(int nomor) {
    auto* tex = Resources::Load<Texture2D>("Livery/Livery-" + std::to_string(nomor));
    if (!tex) Debug::LogWarning("Livery " + std::to_string(nomor) + " is not among the built-in pictures");
    if (Material* body = BodyMaterial(); body && tex) body->SetMainTexture(tex);
    LiveryNumber = nomor;
    if (PlayerPrefs::GetInt(PlayerPrefsKeys::Livery(ID)) == nomor) {
        Debug::Log("Benar");
        if (LiveryShop) LiveryShop->SetActive(false);
    } else if (LiveryShop) {
        LiveryShop->SetActive(true);
    }
}

void MenuManager::BeliLivery() {
    // Payable only with more than the price: 2000 exactly is not enough.
    if (PlayerPrefs::GetInt(PlayerPrefsKeys::Currency) <= kLiveryPrice) {
        if (Shop) Shop->SetActive(true);
        return;
    }
    PlayerPrefs::SetInt(PlayerPrefsKeys::Livery(ID), LiveryNumber);
    Keuangan::LoadCurrency();  // pay from what the test above read, not from last frame's copy
    Keuangan::DeductCurrency(kLiveryPrice);
    PlayerPrefs::DeleteKey(PlayerPrefsKeys::Gambar(ID));
    if (LiveryText) LiveryText->text = std::to_string(LiveryNumber);
}

void MenuManager::AdsLivery() {
    RewardedLivery = true;
    if (rewardedAd) rewardedAd->Show();
}

bool MenuManager::GrantRewardedLivery() {
    if (!RewardedLivery) return false;
    PlayerPrefs::SetInt(PlayerPrefsKeys::Livery(ID), LiveryNumber);
    PlayerPrefs::DeleteKey(PlayerPrefsKeys::Gambar(ID));
    RewardedLivery = false;
    if (LiveryText) LiveryText->text = std::to_string(LiveryNumber);
    if (LiveryShop) LiveryShop->SetActive(false);
    return true;
}

void MenuManager::ResetLivery() {
    if (Material* body = BodyMaterial(); body && ID < static_cast<int>(vehicleLivery.size()))
        body->SetMainTexture(vehicleLivery[static_cast<size_t>(ID)].get());
    PlayerPrefs::SetInt(PlayerPrefsKeys::Livery(ID), 0);
    PlayerPrefs::DeleteKey(PlayerPrefsKeys::Gambar(ID));
    if (LiveryText) LiveryText->text = std::to_string(0);
    if (LiveryShop) LiveryShop->SetActive(false);
    SndPlayer::playClick();
}

void MenuManager::CariGambarBody() {
    GalleryPicker::PickImage(
        [this, self = Ref<MenuManager>(this)](const std::optional<std::string>& path) {
            // The menu may be gone (a scene change) before the player has chosen.
            if (self) OnGalleryPicked(path);
        },
        "Select a PNG image", "image/png");
    SndPlayer::playClick();
}

void MenuManager::OnGalleryPicked(const std::optional<std::string>& path) {
    std::string line = "Image path: ";
    if (path) line += *path;
    Debug::Log(line);
    if (!path || path->empty()) return;
    Texture2D* tex = GalleryPicker::LoadImageAtPath(*path, GalleryPicker::kDefaultMaxSize, true, true, false);
    // A picture that cannot be used is not stored: the vehicle keeps the look it has.
    if (!tex) return;
    if (Material* body = BodyMaterial()) body->SetMainTexture(tex);
    PlayerPrefs::SetString(PlayerPrefsKeys::Gambar(ID), *path);
    // The offer of a previewed built-in livery no longer applies to what the body shows.
    if (LiveryShop) LiveryShop->SetActive(false);
}

void MenuManager::ManagemenLivery() {
    const std::string key = PlayerPrefsKeys::Gambar(ID);
    if (!PlayerPrefs::HasKey(key)) return;
    Material* body = BodyMaterial();
    Texture2D* tex = GalleryPicker::LoadImageAtPath(PlayerPrefs::GetString(key));
    if (tex) {
        if (body) body->SetMainTexture(tex);
        return;
    }
    // The stored picture is gone or unusable (the loader said why): the default look.
    if (body && ID < static_cast<int>(vehicleLivery.size()) && vehicleLivery[static_cast<size_t>(ID)])
        body->SetMainTexture(vehicleLivery[static_cast<size_t>(ID)].get());
}

void MenuManager::StartPaint() {
    if (!picker) return;
    picker->onValueChanged.AddListener([this, self = Ref<MenuManager>(this)](const Color& c) {
        if (!self) return;
        if (ID >= 0 && ID < static_cast<int>(vehicleRims.size()))
            if (Material* rims = vehicleRims[static_cast<size_t>(ID)].get()) rims->SetColorMain(c);
    });
}

}  // namespace ew
