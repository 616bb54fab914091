#pragma once
// The menu scene's controller: panels, stored settings, links, the wallet label and the
// change to the game scene. Members are spread over one source file per concern.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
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
class Material;
class Texture2D;
class ColorPicker;
class GDPR;
struct Reward;

class MenuManager : public Behaviour {
public:
    // The showroom's level, whatever the "Graphic" setting says: sun shadows without multisampling,
    // which on a software renderer triples the frame's cost for edges a player hardly sees.
    static constexpr int kShowroomQualityLevel = 2;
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

    // ---- garage, livery and settings display (menu_manager_garage.cpp, menu_manager_livery.cpp)
    // Parallel to vehicles: body material, rims material and default body texture of each.
    std::vector<Ref<Material>> vehicleMaterial, vehicleRims;
    std::vector<Ref<Texture2D>> vehicleLivery;
    Ref<ColorPicker> picker;
    Ref<GameObject> LiveryShop;
    int LiveryNumber = 0;          // the built-in livery last previewed (RewardedLivery is below)
    Ref<GameObject> ownedMark;     // shown with Play for an owned vehicle
    Ref<GameObject> hapusConfirm;  // asks before Hapus wipes the store
    // The settings buttons' "chosen" marks, in button order: Tombol/Tilt/Setir, Low/Medium/High.
    std::vector<Ref<GameObject>> steeringChoices, graphicChoices, trafficChoices;

    void NextCar();
    void PrevCar();
    void BuyCar();
    void TotalBayar(int amount);
    void SelectCar();
    void TutupPanel();   // closes the offer and warning panels
    void AskHapus();     // shows hapusConfirm
    void CancelHapus();  // hides it
    void Hapus();        // wipes the store (after the confirmation)
    void PasangLivery(int nomor);
    void BeliLivery();
    void AdsLivery();
    // The livery side of a rewarded advertisement: grants the previewed livery when one was asked
    // for (RewardedLivery). True when it granted. The menu's reward handler calls it.
    bool GrantRewardedLivery();
    void ResetLivery();
    void CariGambarBody();
    void StartPaint();
    void ManagemenLivery();
    void ShowSettingChoices();
    // The vehicle in the showroom (the object tagged "Player"), or null.
    static GameObject* ShowroomVehicle();
    // Applies a picked gallery picture to the vehicle on show (the picker's completion).
    void OnGalleryPicked(const std::optional<std::string>& path);
    static void ReflectGarage(TypeBuilder<MenuManager>& t);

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
    void GantiScene(const std::string& sceneName);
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
    static void ReflectLaunchAndGifts(TypeBuilder<MenuManager>& t);

private:
    void ShowPanels(bool settings, bool garage, bool custom, bool map);
    void ShowVehicle();  // the steps NextCar and PrevCar share
    void ShowOwnership();
    Material* BodyMaterial() const;
};

}  // namespace ew
