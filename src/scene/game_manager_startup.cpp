// Start-up: place the vehicle, the passengers and the finish, load the first chunk.
#include <cmath>

#include "platform/app/application.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/render_world.h"
#include "platform/services/ads/ad_network.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/screen_cover.h"
#include "platform/ui/text.h"
#include "scene/fuel_manager.h"
#include "scene/game_manager.h"
#include "scene/kapal_manager.h"
#include "scene/penumpang_manager.h"
#include "scene/pickup_manager.h"
#include "scene/player_notice.h"
#include "scene/spawn_manager.h"
#include "vehicle/game_input.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_lamp.h"
#include "vehicle/vehicle_wiper.h"

namespace ew {

namespace {
// The order is the numbering: index plus one is the city number, which also picks Spawn1 to Spawn8
// and the "Kota" key. The loop and the range test below repeat the length 8.
const char* const kCityWords[] = {"Satu", "Dua", "Tiga", "Empat", "Lima", "Enam", "Tujuh", "Delapan"};
}

// Turns a stored word into its number by exact match, case included: "Tiga" sits at index 2 and
// gives 3. Zero means unknown, which lets callers write `if (int city = ...)` and skip the block.
int GameManager::CityNumberOfWord(const std::string& word) {
    for (int i = 0; i < 8; ++i)
        if (word == kCityWords[i]) return i + 1;
    return 0;
}

// The table holds addresses of the member references, so a lookup copies none of them. City 8
// reads index 7; a number outside 1 to 8, such as the 0 of an unknown word, gives null.
Transform* GameManager::SpawnOf(int city) const {
    const Ref<Transform>* spawns[] = {&Spawn1, &Spawn2, &Spawn3, &Spawn4, &Spawn5, &Spawn6, &Spawn7, &Spawn8};
    return city >= 1 && city <= 8 ? spawns[city - 1]->get() : nullptr;
}

void GameManager::Awake() {
    // The requests are process-wide: whatever was held when the last scene was left is let go.
    GameInput::ZeroAll();
    // 1.
    if (CanvasLoading) CanvasLoading->SetActive(true);
    // The test is called later by the renderer, so it captures its own reference to the fade image
    // instead of `this`.
    if (RenderWorld* r = RenderWorld::Current()) {
        r->SetOpaqueOverlay(CanvasLoading);  // nothing behind it is seen
        // nor behind the chunk change's fade while it is black (an advertisement stops it there)
        r->SetScreenHiddenTest([fade = Ref<Image>(screenFade)] { return ScreenCover::Hides(fade.get()); });
    }
    // 2.
    AdNetwork::Initialize([](const InitializationStatus&) {});
    RequestInterstitial();
    RequestRewarded();
    RequestAndLoadRewardedInterstitialAd();
    // 3.
    if (!PlayerPrefs::HasKey("Origin")) PlayerPrefs::SetString("Origin", "Satu");
    if (!PlayerPrefs::HasKey("Destination")) PlayerPrefs::SetString("Destination", "Dua");
    // 4. An unknown word keeps the scene's values.
    if (int city = CityNumberOfWord(PlayerPrefs::GetString("Origin"))) {
        // The display name comes from the store under a key built from the number: city 3 reads
        // "Kota3".
        if (Origin) Origin->text = PlayerPrefs::GetString("Kota" + std::to_string(city));
        // Overwrites the value set in the scene, even with null when that city's Spawn is unset.
        // Step 5 then logs the error, and steps 8 and 9 place nothing at the spawn point.
        Spawnpoint = SpawnOf(city);
    }
    // 5.
    if (Spawnpoint) {
        // Chunks are numbered by the upper edge of their x range. A spawn at 2.5 chunk widths
        // rounds up to 3, and one at exactly 2 widths gives 2. The cast makes the division run in
        // double precision.
        posisiX = std::ceil(static_cast<double>(Spawnpoint->Position().x) / kChunkWidth);
        // Set before the coroutine starts, because LoadSceneAwal clears it and reaches that line
        // without waiting a frame when the chunk is already loaded. The other order could leave
        // the flag set and the vehicle held with nothing left to release it.
        firstChunkLoading_ = true;
        // The cast to an integer keeps decimals out of the scene name: 3.0 gives "Terrain 3",
        // where std::to_string on the double would give "Terrain 3.000000".
        StartCoroutine(LoadSceneAwal("Terrain " + std::to_string(static_cast<long long>(posisiX))));
    } else {
        Debug::LogError("GameManager: no spawn point for the origin city; no chunk is loaded");
    }
    // 6.
    if (int city = CityNumberOfWord(PlayerPrefs::GetString("Destination"))) {
        if (Destination) Destination->text = PlayerPrefs::GetString("Kota" + std::to_string(city));
        finishPoint = SpawnOf(city);
    }
    World& world = World::Get();
    // 7.
    if (finishObject && finishPoint)
        world.Instantiate(finishObject, finishPoint->Position(), finishPoint->Rotation());
    // 8.
    GameObject* waiting =
        lajurTraffic == LajurTraffic::LajurKanan ? PenumpangKanan.get() : PenumpangKiri.get();
    // The group is picked by the same `lajurTraffic` test that AngkutPenumpang uses to pick the
    // door, so a change to one needs the same change in the other.
    if (waiting && Spawnpoint) world.Instantiate(waiting, Spawnpoint->Position(), Spawnpoint->Rotation());
    // 9.
    if (GameObject* existing = GameObject::FindWithTag("Player")) {
        // A tagged vehicle already in the scene takes precedence over the stored "CarID", and a
        // `player` wired in the scene takes precedence over the one found by tag.
        if (!player) player = existing;
    } else if (Spawnpoint) {
        PlaceVehicle();
    }
    // Has to follow step 9, since the hold works on the body of `player`. The flag is false here
    // when no chunk load was started or when it has already finished.
    if (firstChunkLoading_) HoldVehicleForFirstChunk(true);
    // 10.
    Application::targetFrameRate = 60;
    // 11.
    PilihKemudi();
    PilihGraphic();
    PilihTraffic();
}

// Needs a non-null Spawnpoint, which Awake tests before the call. With three templates, a "CarID"
// of 5 falls back to 0; if slot 0 is empty as well, `carId` becomes -1 and the player is sent to
// the menu.
void GameManager::PlaceVehicle() {
    // The range is tested before the element is read, so a negative or too large stored number
    // never indexes the list. The last term rejects a slot without a template.
    auto usable = [&](int id) { return id >= 0 && id < static_cast<int>(Vehicle.size()) && Vehicle[id]; };
    const int stored = PlayerPrefs::GetInt("CarID");
    int carId = stored;
    if (!usable(carId)) {
        carId = usable(0) ? 0 : -1;
        if (carId == 0)
            Debug::LogError(
                "GameManager: \"CarID\" {} names no vehicle template (there are {}); vehicle 0 is used",
                stored, Vehicle.size());
    }
    if (carId < 0) {
        // Nothing to drive: say so, and take the player back to the menu rather than leave
        // them in a drive without a vehicle.
        Debug::LogError(
            "GameManager: neither \"CarID\" {} nor the default vehicle 0 has a template ({} listed); "
            "no vehicle is placed, back to the menu",
            stored, Vehicle.size());
        // From here `player` stays null, so the hold in Awake does nothing and Start skips its
        // component lookups.
        PlayerNotice::Show("Your vehicle could not be loaded. Please choose another one.");
        StartCoroutine(KeSceneAwal());
        return;
    }
    player = World::Get().Instantiate(Vehicle[carId], Spawnpoint->Position(), Spawnpoint->Rotation());
}

// Called in pairs: true from Awake once the vehicle is known, false from LoadSceneAwal once the
// chunk is in. The body is remembered in between, so the release acts on the one that was held
// even if `player` has changed.
void GameManager::HoldVehicleForFirstChunk(bool hold) {
    if (!hold) {
        // With no body held there is nothing to restore, so a release without an earlier hold does
        // no harm to a vehicle's own gravity setting.
        if (Rigidbody* body = heldForFirstChunk_.get()) body->useGravity = true;
        heldForFirstChunk_ = nullptr;
        return;
    }
    // Without gravity it stays where it was placed, at rest: there is nothing else to move it yet.
    Rigidbody* body = player ? player->GetComponent<Rigidbody>() : nullptr;
    // A body whose gravity is already off is not recorded; otherwise the release would switch on
    // gravity that the vehicle did not have before.
    if (!body || !body->useGravity) return;
    body->useGravity = false;
    heldForFirstChunk_ = body;
}

// Relies on Awake for `player` and for the default route. With no city numbers stored, the default
// words "Satu" and "Dua" give HitungGaji a distance of |1 - 2| = 1, so one kGajiPerKota.
void GameManager::Start() {
    HitungGaji();
    if (IndRetingKiri) originalColor = IndRetingKiri->color;
    StartCoroutine(ScreenFadeOut(0.5f));
    // The wage and the fade above do not need a vehicle. Without one the component references
    // below are left unassigned, which is why AngkutPenumpang and PickupBarang test theirs before
    // use.
    if (!player) return;
    vehicleController = player->GetComponent<VehicleController>();
    vehicleAudio = player->GetComponent<VehicleAudio>();
    vehicleLamp = player->GetComponent<VehicleLamp>();
    vehicleDoors = player->GetComponent<VehicleDoors>();
    vehicleWiper = player->GetComponent<VehicleWiper>();
    kapalManager = player->GetComponent<KapalManager>();
    penumpangManager = player->GetComponent<PenumpangManager>();
    pickupManager = player->GetComponent<PickupManager>();
    spawnManager = player->GetComponent<SpawnManager>();
    fuelManager = player->GetComponent<FuelManager>();
}

// `terrain` is taken by value because the coroutine outlives the temporary string it is started
// with; a reference would dangle after the first wait.
Coroutine GameManager::LoadSceneAwal(std::string terrain) {
    // An additive load of a scene that is already in would add a second copy of it, so a loaded
    // chunk goes straight to the steps below.
    if (!SceneManager::GetSceneByName(terrain).isLoaded) {
        // Additive mode keeps the game scene, and this component with it, while the chunk comes
        // in. The loop passes once per frame to move the bar, and ends at once if no operation was
        // returned.
        async = SceneManager::LoadSceneAsync(terrain, LoadSceneMode::Additive);
        while (async && !async->isDone) {
            if (loadingBar) loadingBar->fillAmount = async->progress;
            co_await NextFrame{};
        }
    }
    // The data object's name is built from `posisiX`, as the scene's was: chunk 3 looks for
    // "Terrain 3 Data". The result is not tested, so a missing object is logged and the start
    // still goes on to release the vehicle and remove the cover.
    TakeChunkData("Terrain " + std::to_string(static_cast<long long>(posisiX)) + " Data");
    firstChunkLoading_ = false;
    // Gravity returns after the chunk is loaded; any earlier and the vehicle would fall with no
    // ground under it. The loading canvas goes last, so the wait stays hidden.
    HoldVehicleForFirstChunk(false);
    if (loadingBar) loadingBar->fillAmount = 0;
    if (CanvasLoading) CanvasLoading->SetActive(false);
    StartCoroutine(ScreenFadeOut(0.5f));
}

// Both checks come before the first assignment, so a failure leaves the references of the previous
// chunk complete instead of mixing two chunks.
bool GameManager::TakeChunkData(const std::string& dataName) {
    GameObject* data = GameObject::Find(dataName);
    if (!data) {
        Debug::LogError("GameManager: the chunk data object '{}' is missing; the vehicle stays where it is",
                        dataName);
        return false;
    }
    Transform* t = data->transform();
    // The order of the children is a contract with the chunk scenes: 0 is the crane point, 1 to 4
    // the teleports, 5 the cinematic parent. Reading index 5 needs six children; further ones are
    // ignored.
    if (t->ChildCount() < 6) {
        Debug::LogError("GameManager: the chunk data object '{}' has {} children, 6 are needed", dataName,
                        t->ChildCount());
        return false;
    }
    Esquina = data;
    Crane = t->GetChild(0);
    Teleport1 = t->GetChild(1);
    Teleport2 = t->GetChild(2);
    Teleport3 = t->GetChild(3);
    Teleport4 = t->GetChild(4);
    CinematicParent = t->GetChild(5);
    return true;
}

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
    t.Field("Spawn1", &GameManager::Spawn1)
        .Field("Spawn2", &GameManager::Spawn2)
        .Field("Spawn3", &GameManager::Spawn3)
        .Field("Spawn4", &GameManager::Spawn4)
        .Field("Spawn5", &GameManager::Spawn5)
        .Field("Spawn6", &GameManager::Spawn6)
        .Field("Spawn7", &GameManager::Spawn7)
        .Field("Spawn8", &GameManager::Spawn8)
        .Field("Origin", &GameManager::Origin)
        .Field("Destination", &GameManager::Destination)
        .Field("Spawnpoint", &GameManager::Spawnpoint)
        .Field("finishPoint", &GameManager::finishPoint)
        .Field("finishObject", &GameManager::finishObject)
        .Field("PenumpangKiri", &GameManager::PenumpangKiri)
        .Field("PenumpangKanan", &GameManager::PenumpangKanan)
        .Field("lajurTraffic", &GameManager::lajurTraffic)
        .Field("Vehicle", &GameManager::Vehicle)
        .Field("player", &GameManager::player)
        .Field("CanvasLoading", &GameManager::CanvasLoading)
        .Field("loadingBar", &GameManager::loadingBar)
        .Field("screenFade", &GameManager::screenFade)
        .Field("PanelLoadingMap", &GameManager::PanelLoadingMap)
        .Field("cameraControl", &GameManager::cameraControl)
        .Field("KontrolTombol", &GameManager::KontrolTombol)
        .Field("KontrolSetir", &GameManager::KontrolSetir)
        .Field("TrafficLow", &GameManager::TrafficLow)
        .Field("TrafficMedium", &GameManager::TrafficMedium)
        .Field("TrafficHight", &GameManager::TrafficHight)
        .Field("Uang", &GameManager::Uang)
        .Field("IndRetingKiri", &GameManager::IndRetingKiri)
        .Field("IndRetingKanan", &GameManager::IndRetingKanan)
        .Field("IndLampu", &GameManager::IndLampu)
        .Field("IndLampuJauh", &GameManager::IndLampuJauh)
        .Field("PanelTopMenu", &GameManager::PanelTopMenu)
        .Field("PanelKontrol", &GameManager::PanelKontrol)
        .Field("PanelFinish", &GameManager::PanelFinish)
        .Field("ButtonFuel", &GameManager::ButtonFuel)
        .Field("ButtonPickup", &GameManager::ButtonPickup)
        .Field("ButtonBukaPintu", &GameManager::ButtonBukaPintu)
        .Field("ButtonKapal", &GameManager::ButtonKapal)
        .Field("ButtonPintuKapal", &GameManager::ButtonPintuKapal)
        .Field("PanelSembunyi", &GameManager::PanelSembunyi)
        .Method("TombolLampuUtama", &GameManager::TombolLampuUtama)
        .Method("TombolLampuKiri", &GameManager::TombolLampuKiri)
        .Method("TombolLampuKanan", &GameManager::TombolLampuKanan)
        .Method("TombolLampuHazard", &GameManager::TombolLampuHazard)
        .Method("TombolLampuStrobo", &GameManager::TombolLampuStrobo)
        .Method("TombolLampuJauh", &GameManager::TombolLampuJauh)
        .Method("TombolLampuJauhMati", &GameManager::TombolLampuJauhMati)
        .Method("TombolLampuRem", &GameManager::TombolLampuRem)
        .Method("TombolLampuRemMati", &GameManager::TombolLampuRemMati)
        .Method("TombolLampuMundur", &GameManager::TombolLampuMundur)
        .Method("TombolLampuMundurMati", &GameManager::TombolLampuMundurMati)
        .Method("TombolHorn", &GameManager::TombolHorn)
        .Method("TombolSpecialHorn", &GameManager::TombolSpecialHorn)
        .Method("TombolWiper", &GameManager::TombolWiper)
        .Method("BukaPintuKiri", &GameManager::BukaPintuKiri)
        .Method("BukaPintuKanan", &GameManager::BukaPintuKanan)
        .Method("BukaPintuAtas", &GameManager::BukaPintuAtas)
        .Method("BukaPintuBawah", &GameManager::BukaPintuBawah)
        .Method("SembunyiKontrol", &GameManager::SembunyiKontrol)
        .Method("TombolInstagram", &GameManager::TombolInstagram)
        .Method("TombolYoutube", &GameManager::TombolYoutube)
        .Method("TombolNextMap", &GameManager::TombolNextMap)
        .Method("KembaliKemenu", &GameManager::KembaliKemenu)
        .Method("TombolHome", &GameManager::TombolHome)
        .Method("PilihKemudi", &GameManager::PilihKemudi)
        .Method("PilihGraphic", &GameManager::PilihGraphic)
        .Method("PilihTraffic", &GameManager::PilihTraffic);
    // These two add their members to the same builder. "TotalGaji" and "gaji", for example, are
    // registered in ReflectTrip, so look there before adding a name here.
    ReflectTrip(t);
    ReflectFuelAndFerry(t);
}

}  // namespace ew
