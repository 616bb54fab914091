#pragma once
// The game scene's controller, on the object tagged "GameController". One class; its members
// are spread over one source file per concern (start-up, chunks, fades, settings, rewards, HUD).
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
#include "platform/services/ads/rewarded_interstitial_ad.h"

namespace ew {

class Text;
class Rigidbody;
class Image;
class CanvasGroup;
class Animator;
class SpawnManager;
class FuelManager;
class PickupManager;
class PenumpangManager;
class KapalManager;
class VehicleAudio;
class VehicleLamp;
class VehicleDoors;
class VehicleWiper;
class WaypointMover;
class FuelSystem;

enum class LajurTraffic { LajurKiri = 0, LajurKanan = 1 };

class GameManager : public Behaviour {
public:
    static constexpr float kChunkWidth = 4000;  // m along x

    // ---- start-up and chunks
    Ref<Transform> Spawn1, Spawn2, Spawn3, Spawn4, Spawn5, Spawn6, Spawn7, Spawn8;
    Ref<Text> Origin, Destination;
    Ref<Transform> Spawnpoint, finishPoint;
    Ref<GameObject> finishObject, PenumpangKiri, PenumpangKanan;  // templates
    LajurTraffic lajurTraffic = LajurTraffic::LajurKiri;
    std::vector<Ref<GameObject>> Vehicle;  // templates, by "CarID"
    Ref<GameObject> player;
    double posisiX = 0;
    Ref<GameObject> CanvasLoading;
    Ref<Image> loadingBar;
    std::shared_ptr<SceneOperation> async;
    Ref<Image> screenFade;
    Ref<GameObject> PanelLoadingMap;
    std::string currentScene, nextScene;
    int sensorID = 0;
    Ref<GameObject> Esquina;
    Ref<Transform> Crane, Teleport1, Teleport2, Teleport3, Teleport4, CinematicParent;
    Ref<Behaviour> cameraControl;  // the driving camera; put into follow mode by name

    // ---- stored settings
    Ref<GameObject> KontrolTombol, KontrolSetir;
    Ref<GameObject> TrafficLow, TrafficMedium, TrafficHight;

    // ---- advertisements
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;
    std::shared_ptr<RewardedInterstitialAd> rewardedInterstitialAd;

    // ---- HUD
    Ref<Text> Uang;
    Ref<Image> IndRetingKiri, IndRetingKanan, IndLampu, IndLampuJauh;
    Color originalColor{1, 1, 1, 1};
    Color activeColor{1, 1, 1, 1};
    Color yellowColor{1, 0.9215686f, 0.01568628f, 1};
    bool isShowing = false, isKiri = false, isKanan = false, isHazard = false, isKontrol = false;
    Ref<GameObject> PanelTopMenu, PanelKontrol, PanelFinish, ButtonFuel, ButtonPickup, ButtonBukaPintu,
        ButtonKapal, ButtonPintuKapal;
    Ref<CanvasGroup> PanelSembunyi;
    // Mirrors of the vehicle's watchers, written every frame.
    bool FuelPump = false, Pickup = false, Penumpang = false, KapalBuka = false, KapalTutup = false,
         KapalMaju = false, Finish = false;
    Ref<GameObject> Tanda, Barang;
    Ref<Animator> animPintu;
    Ref<WaypointMover> waypointMover;

    // ---- references taken from the player before the first frame
    Ref<SpawnManager> spawnManager;
    Ref<VehicleAudio> vehicleAudio;
    Ref<VehicleLamp> vehicleLamp;
    Ref<VehicleDoors> vehicleDoors;
    Ref<VehicleWiper> vehicleWiper;
    Ref<PenumpangManager> penumpangManager;
    Ref<PickupManager> pickupManager;
    Ref<KapalManager> kapalManager;
    Ref<FuelManager> fuelManager;
    Ref<Behaviour> vehicleController;

    // ---- the trip: passengers, cargo, finish and pay, and the rewards of rewarded views
    int TotalGaji = 0;  // the wage: 500 per city number between origin and destination
    Ref<Text> gaji;
    Ref<GameObject> Muatan;  // the load taken off the vehicle at the last pickup
    Ref<GameObject> Shop, WarningConnection;
    bool rewardedfuelunlimited = false, rewardedTeleport = false, rewardedFinish = false;
    static constexpr int kTeleportPrice = 200;
    static constexpr int kGajiPerKota = 500;
    void AngkutPenumpang();
    void PickupBarang();
    void TombolFinishNo();
    void TombolFinishYes();
    void TombolTeleport();
    void teleportPlayerPay();
    void HitungGaji();
    void ShowRewardedInterstitialAd();
    void HandleUserEarnedReward(const Reward& reward);
    void HandleRewardedAdClosed();
    void userEarnedRewardCallback(const Reward& reward);
    // Halts the vehicle once the trip is over: steering and throttle at rest, brakes on.
    void HoldAtFinish();
    bool TripPaid() const { return tripPaid_; }
    static void ReflectTrip(TypeBuilder<GameManager>& t);
    // ---- fuel and ferry (game_manager_fuel.cpp, game_manager_ferry.cpp)
    Ref<FuelSystem> fuelSystem;
    void TombolIsiBBM();
    void TombolUnlimitedBBM();
    void TombolPintuKapal();
    void TombolKapalMaju();
    static void ReflectFuelAndFerry(TypeBuilder<GameManager>& t);

    void Awake() override;
    void Start() override;
    void Update() override;

    Coroutine LoadSceneAwal(std::string terrain);
    Coroutine LoadNewMap();
    void TombolNextMap();
    Coroutine LoadSceneSpawn(std::string currentScene, std::string nextScene, int sensorID);
    Coroutine ScreenFadeIn(float speed);
    Coroutine ScreenFadeOut(float speed);
    void KembaliKemenu();
    void TombolHome();
    Coroutine KeSceneAwal();

    // HUD buttons
    void TombolLampuUtama();
    void TombolLampuKiri();
    void TombolLampuKanan();
    void TombolLampuHazard();
    void TombolLampuStrobo();
    void TombolLampuJauh();
    void TombolLampuJauhMati();
    void TombolLampuRem();
    void TombolLampuRemMati();
    void TombolLampuMundur();
    void TombolLampuMundurMati();
    void TombolHorn();
    void TombolSpecialHorn();
    void TombolWiper();
    void BukaPintuKiri();
    void BukaPintuKanan();
    void BukaPintuAtas();
    void BukaPintuBawah();
    void SembunyiKontrol();
    void TombolInstagram();
    void TombolYoutube();
    Coroutine BlinkKiri();
    Coroutine BlinkKanan();
    Coroutine BlinkHazard();

    void PilihKemudi();
    void PilihGraphic();
    void PilihTraffic();

    void RequestInterstitial();
    void RequestRewarded();
    AdRequest CreateAdRequest();
    void RequestAndLoadRewardedInterstitialAd();
    void ShowInterstitialIfLoaded();

    static void Reflect(TypeBuilder<GameManager>& t);

    // The spawn marker of city 1..8 for a stored word ("Satu" … "Delapan"); 0 when unknown.
    static int CityNumberOfWord(const std::string& word);
    Transform* SpawnOf(int city) const;

private:
    // Takes the chunk data object and its six children; false (and an error) when missing.
    bool TakeChunkData(const std::string& dataName);
    void MoveToEntryPoint(int sensor);
    void TeleportToCrane();
    void UnlimitedFuelReward();
    bool PayWage();
    bool tripPaid_ = false;
    // Places Vehicle[CarID] (vehicle 0 when that has none) at Spawnpoint; with neither, tells
    // the player and goes back to the menu.
    void PlaceVehicle();
    // The first chunk loads over frames and, until it is in, nothing lies under the vehicle: its
    // body is held still (kinematic) meanwhile, or it falls and is "recovered" on a slow start.
    void HoldVehicleForFirstChunk(bool hold);
    bool firstChunkLoading_ = false;
    Ref<Rigidbody> heldForFirstChunk_;
};

}  // namespace ew
