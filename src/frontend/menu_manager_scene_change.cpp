// Leaving the menu for the game scene.
#include "frontend/menu_manager.h"
#include "platform/core/time.h"
#include "platform/services/settings/config.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace ew {

// ManagemenLivery puts the stored gallery picture back on the shared body material, replacing a
// built-in livery that was only being previewed. When no picture is stored for this vehicle it
// returns early and the material stays as it is.
void MenuManager::TombolPlay() {
    TombolLoading();
    StartCoroutine(LoadScene("Play"));
    ManagemenLivery();
}

void MenuManager::GantiScenePlay(std::string sapi) {
    TombolLoading();
    // The name is moved into the coroutine's own by-value parameter, which lives in the coroutine
    // frame. A reference would dangle once this function returned while the load was still waiting
    // between frames.
    StartCoroutine(LoadScene(std::move(sapi)));
}

// The direct route: no loading panel, no advertisement and no progress bar, unlike the two methods
// above.
void MenuManager::GantiScene(const std::string& sceneName) {
    SceneManager::LoadScene(sceneName, LoadSceneMode::Single);
}

// Polls the load once per frame and copies its progress to the bar. The loop ends when the
// operation reports done, or at once if none was returned. The bar is tested again on each pass,
// because it may vanish between frames.
Coroutine MenuManager::LoadScene(std::string sceneName) {
    async = SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Single);
    while (async && !async->isDone) {
        if (loadingBar) loadingBar->fillAmount = async->progress;
        co_await NextFrame{};
    }
}

// Fades the overlay from opaque to clear, with speed as the alpha lost per second. Start passes
// 0.3, so the fade takes about 3.3 seconds: at 60 frames per second each pass removes 0.005, which
// makes about 200 passes.
Coroutine MenuManager::ScreenFadeOut(float speed) {
    if (!screenFade) co_return;
    Color c = screenFade->color;
    // An overlay that is already showing is left alone; each visit must start transparent.
    if (c.a > 0) co_return;
    c.a = 1;
    screenFade->color = c;
    while (c.a > 0) {
        c.a -= speed * Time::deltaTime;
        // Written after the subtraction, so the last pass leaves the overlay fully transparent.
        if (screenFade) screenFade->color = c;
        co_await NextFrame{};
    }
}

// Only starts the load. Awake calls this early so that the advertisement has time to arrive before
// TombolLoading asks IsLoaded.
void MenuManager::RequestInterstitial() {
    interstitial = InterstitialAd::Create(Config::Interstitial());
    interstitial->LoadAd(AdRequest{});
}

void MenuManager::RequestRewarded() {
    rewardedAd = RewardedAd::Create(Config::Rewarded());
    // The three handlers are attached before LoadAd and long before AdsLivery can call Show, so no
    // reward, closing or failure is reported to an empty handler.
    rewardedAd->OnUserEarnedReward = [this](const Reward& r) { HandleUserEarnedReward(r); };
    rewardedAd->OnDismissed = [this] { HandleRewardedAdClosed(); };
    rewardedAd->OnFailedToPresent = [this](const AdError&) { HandleRewardedAdFailedToPresent(); };
    rewardedAd->LoadAd(AdRequest{});
}

// The strings are the names by which fields and methods are exposed, so a renamed member must keep
// its string unless the users of that name change too. ReflectLaunchAndGifts and ReflectGarage add
// their entries to the same builder.
void MenuManager::Reflect(TypeBuilder<MenuManager>& t) {
    ReflectLaunchAndGifts(t);
    t.Field("tampilJam", &MenuManager::tampilJam)
        .Field("CanvasSettings", &MenuManager::CanvasSettings)
        .Field("CanvasGarage", &MenuManager::CanvasGarage)
        .Field("CanvasCustom", &MenuManager::CanvasCustom)
        .Field("CanvasMap", &MenuManager::CanvasMap)
        .Field("CanvasLoading", &MenuManager::CanvasLoading)
        .Field("Uang", &MenuManager::Uang)
        .Field("Judul", &MenuManager::Judul)
        .Field("Play", &MenuManager::Play)
        .Field("Buy", &MenuManager::Buy)
        .Field("Shop", &MenuManager::Shop)
        .Field("WarningConnection", &MenuManager::WarningConnection)
        .Field("vehicleNameText", &MenuManager::vehicleNameText)
        .Field("vehiclePriceText", &MenuManager::vehiclePriceText)
        .Field("screenFade", &MenuManager::screenFade)
        .Field("loadingBar", &MenuManager::loadingBar)
        .Field("RespawnPoint", &MenuManager::RespawnPoint)
        .Field("vehicleNames", &MenuManager::vehicleNames)
        .Field("Values", &MenuManager::Values)
        .Field("vehicles", &MenuManager::vehicles)
        .Field("LiveryText", &MenuManager::LiveryText)
        .Field("giftButton", &MenuManager::giftButton)
        .Field("giftPanel", &MenuManager::giftPanel)
        .Field("warningPanel", &MenuManager::warningPanel)
        .Field("giftNumber", &MenuManager::giftNumber)
        .Method("TombolSettings", &MenuManager::TombolSettings)
        .Method("TombolGarage", &MenuManager::TombolGarage)
        .Method("TombolCustom", &MenuManager::TombolCustom)
        .Method("TombolMap", &MenuManager::TombolMap)
        .Method("TombolLoading", &MenuManager::TombolLoading)
        .Method("TombolPlay", &MenuManager::TombolPlay)
        .Method("GantiScenePlay", &MenuManager::GantiScenePlay)
        .Method("GantiScene", &MenuManager::GantiScene)
        .Method("KontrolTombol", &MenuManager::KontrolTombol)
        .Method("KontrolTilt", &MenuManager::KontrolTilt)
        .Method("KontrolSetir", &MenuManager::KontrolSetir)
        .Method("GraphicLow", &MenuManager::GraphicLow)
        .Method("GraphicMedium", &MenuManager::GraphicMedium)
        .Method("GraphicHigh", &MenuManager::GraphicHigh)
        .Method("TrafficLow", &MenuManager::TrafficLow)
        .Method("TrafficMedium", &MenuManager::TrafficMedium)
        .Method("TrafficHigh", &MenuManager::TrafficHigh)
        .Method("TombolInstagram", &MenuManager::TombolInstagram)
        .Method("TombolYoutube", &MenuManager::TombolYoutube)
        .Method("TombolMore", &MenuManager::TombolMore)
        .Method("TombolRate", &MenuManager::TombolRate);
    ReflectGarage(t);
}

}  // namespace ew
