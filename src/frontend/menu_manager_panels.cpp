// The menu's panel, settings and link buttons.
#include "common/snd_player.h"
#include "frontend/menu_manager.h"
#include "platform/app/application.h"
#include "platform/data/player_prefs.h"
#include "platform/services/settings/settings.h"

namespace ew {

// Each call sets all four panels, so opening one closes the other three and no button needs to
// know which was open. CanvasLoading is not among them. A panel that is not assigned is skipped
// and the click still sounds.
void MenuManager::ShowPanels(bool settings, bool garage, bool custom, bool map) {
    if (CanvasSettings) CanvasSettings->SetActive(settings);
    if (CanvasGarage) CanvasGarage->SetActive(garage);
    if (CanvasCustom) CanvasCustom->SetActive(custom);
    if (CanvasMap) CanvasMap->SetActive(map);
    SndPlayer::playClick();
}

void MenuManager::TombolSettings() {
    ShowPanels(true, false, false, false);
}
void MenuManager::TombolGarage() {
    ShowPanels(false, true, false, false);
}
void MenuManager::TombolCustom() {
    ShowPanels(false, false, true, false);
}
void MenuManager::TombolMap() {
    ShowPanels(false, false, false, true);
}

// Also the first step of TombolPlay and GantiScenePlay, so the loading panel is requested before
// their scene load starts. The advertisement is shown only if it has already loaded; otherwise the
// button goes on without waiting for it.
void MenuManager::TombolLoading() {
    if (interstitial && interstitial->IsLoaded()) interstitial->Show();
    // The garage and customisation panels stay as they are, under the loading panel.
    if (CanvasSettings) CanvasSettings->SetActive(false);
    if (CanvasMap) CanvasMap->SetActive(false);
    if (CanvasLoading) CanvasLoading->SetActive(true);
    SndPlayer::playClick();
}

namespace {
// The value is written before ShowSettingChoices runs, so a refresh that reads the preference
// finds the new choice and not the previous one.
void Store(MenuManager& menu, const char* key, const char* value) {
    PlayerPrefs::SetString(key, value);
    menu.ShowSettingChoices();
    SndPlayer::playClick();
}
void Open(const std::string& url) {
    Application::OpenURL(url);
    SndPlayer::playClick();
}
}  // namespace

void MenuManager::KontrolTombol() {
    Store(*this, "Setir", "Tombol");
}
void MenuManager::KontrolTilt() {
    Store(*this, "Setir", "Tilt");
}
void MenuManager::KontrolSetir() {
    // "Setir" is both the preference key and one of its three values, beside "Tombol" and "Tilt",
    // so renaming one must not touch the other.
    Store(*this, "Setir", "Setir");
}
void MenuManager::GraphicLow() {
    Store(*this, "Graphic", "Low");
}
void MenuManager::GraphicMedium() {
    Store(*this, "Graphic", "Medium");
}
void MenuManager::GraphicHigh() {
    Store(*this, "Graphic", "High");
}
void MenuManager::TrafficLow() {
    Store(*this, "Traffic", "Low");
}
void MenuManager::TrafficMedium() {
    Store(*this, "Traffic", "Medium");
}
void MenuManager::TrafficHigh() {
    Store(*this, "Traffic", "High");
}

void MenuManager::TombolInstagram() {
    Open(Settings::Get().urls.instagram);
}
void MenuManager::TombolYoutube() {
    Open(Settings::Get().urls.youtube);
}
void MenuManager::TombolMore() {
    Open(Settings::Get().urls.developerPage);
}
void MenuManager::TombolRate() {
    // The market scheme is handled by the store app on Android; the application's own identifier
    // completes the link.
    Open("market://details?id=" + Application::identifier);
}

}  // namespace ew
