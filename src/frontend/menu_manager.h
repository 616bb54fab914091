#pragma once
// The menu scene's controller: panels, stored settings, links, the wallet label and the
// change to the game scene. Members are spread over one source file per concern.
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/coroutine.h"
#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/data/scene_manager.h"
#include "platform/services/ads/interstitial_ad.h"
#include "platform/services/ads/rewarded_ad.h"

namespace ew {

class Text;
class Image;
class GDPR;
struct Reward;

class MenuManager : public Behaviour {
public:
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;
    Ref<GameObject> tampilJam;
    Ref<GameObject> CanvasSettings, CanvasGarage, CanvasCustom, CanvasMap, CanvasLoading;
    Ref<Text> Uang, Judul;
    Ref<GameObject> Play, Buy, Shop, WarningConnection;
    Ref<Text> vehicleNameText, vehiclePriceText;
    Ref<Image> screenFade, loadingBar;
    std::shared_ptr<SceneOperation> async;
    Ref<Transform> RespawnPoint;
    int ID = 0;
    std::vector<std::string> vehicleNames;
    std::vector<int> Values;
    std::vector<Ref<GameObject>> vehicles;  // templates
    Ref<Text> LiveryText;
    Ref<GameObject> giftButton, giftPanel, warningPanel;
    Ref<Text> giftNumber;
    int counter = 2;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Panels
    void TombolSettings();
    void TombolGarage();
    void TombolCustom();
    void TombolMap();
    void TombolLoading();
    // Scene change
    void TombolPlay();
    void GantiScenePlay(std::string sapi);
    void GantiScene(std::string sceneName);
    Coroutine LoadScene(std::string sceneName);
    Coroutine ScreenFadeOut(float speed);
    // Settings
    void KontrolTombol();
    void KontrolTilt();
    void KontrolSetir();
    void GraphicLow();
    void GraphicMedium();
    void GraphicHigh();
    void TrafficLow();
    void TrafficMedium();
    void TrafficHigh();
    // Links
    void TombolInstagram();
    void TombolYoutube();
    void TombolMore();
    void TombolRate();
    // Advertisements of the menu
    void RequestInterstitial();
    void RequestRewarded();

    static void Reflect(TypeBuilder<MenuManager>& t);

    // ---- launch, consent, gifts and the menu's rewards (menu_manager_launch.cpp, menu_manager_gifts.cpp)
    static constexpr int kGifts = 2;
    static constexpr int kGiftCountdown = 30 * 60;  // s
    static constexpr int kRewardMoney = 1000;       // whatever the network reports
    Ref<GDPR> gDPR;
    bool RewardedMoney = false;
    bool RewardedLivery = false;
    float targetSec = 0, nowSec = 0, diff = 0;  // s since local midnight; s left
    Ref<Text> jamLabel;                         // the clock's label on `tampilJam`, found at start
    // The clock the gift countdown reads; the system clock when empty (tests set it).
    static inline std::function<std::chrono::system_clock::time_point()> clock;
    void StartLaunch();  // the consent check and the stored gifts, before the first frame
    void FreeMoney();
    void TombolGift();
    void TombolCancelGift();
    void getSecondsLeft();
    void HandleUserEarnedReward(const Reward& args);
    void HandleRewardedAdClosed();
    void HandleRewardedAdFailedToPresent();
    // Call point for the livery side: grants the livery on preview after a rewarded view.
    void GrantRewardedLivery();
    static void ReflectLaunchAndGifts(TypeBuilder<MenuManager>& t);

private:
    void ShowPanels(bool settings, bool garage, bool custom, bool map);
};

}  // namespace ew
