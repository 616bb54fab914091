// The trip: the wage, boarding to the seats, loading cargo, the finish panel's two buttons, the
// teleports and the rewards of completed advertisements, and the halt at the finish.
#include <cmath>
#include <set>

#include "game_scene_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/services/ads/ad_network.h"
#include "platform/ui/text.h"
#include "scene/finish_manager.h"
#include "scene/keuangan.h"
#include "scene/penumpang_manager.h"
#include "scene/penumpang_mover.h"
#include "scene/pickup_manager.h"
#include "scene/waypoint_manager.h"
#include "scene/waypoint_mover.h"
#include "vehicle/car_input.h"
#include "vehicle/transmisi.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_doors.h"

namespace ew {
namespace {

// Answers "freeUnlimitedFuel" like the fuel system does, counting the grants.
class FuelProbe : public Behaviour {
public:
    int grants = 0;
    void freeUnlimitedFuel() { ++grants; }
    // Binds the method to its name, so that a caller holding only the string can reach it on
    // whichever component answers to it.
    static void Reflect(TypeBuilder<FuelProbe>& t) {
        t.Method("freeUnlimitedFuel", &FuelProbe::freeUnlimitedFuel);
    }
};

// Drives whole trips through the controller. Start stores a route and a wallet, completes the
// scene and lets the bus arrive at the stop; a test then calls the button methods directly and
// reads the result from the preferences, the panels and the player's components.
class Trip : public test::GameScene {
public:
    // Tied to the ten path fields of WaypointManager: the slot table in Start has ten entries, and
    // a larger number would index past its end.
    static constexpr int kSeats = 10;
    Scene* play = nullptr;
    GameObject* seatPaths = nullptr;  // on the bus template
    GameObject* stopTemplate = nullptr;

    // The driver's requests are process-wide: every test starts and ends with them at rest.
    void SetUp() override {
        TypeRegistry::Register<FuelProbe>("FuelProbe");
        GameInput::ZeroAll();
    }
    void TearDown() override { GameInput::ZeroAll(); }

    // A game scene on route origin -> destination, with a stop of `passengers` at the origin and a
    // bus that carries the seat paths, the watchers, a load slot and doors.
    void Start(int origin, int destination, int passengers = kSeats,
               LajurTraffic side = LajurTraffic::LajurKiri) {
        // One chunk is enough, as the spawn markers at x = 100 to 800 all lie within chunk 1,
        // which covers 0 to 4000.
        WriteChunk(1);
        // An empty menu scene, there so that the end of a trip has something to load and the tests
        // can check for it.
        std::ofstream(assets / "scenes" / "Menu.scene.json")
            << R"({"format": "eightway-scene", "version": 1, "objects": []})";
        // The route and the wallet are stored before Go wakes the controller. The 1000 is the base
        // that the later wallet checks add to.
        PlayerPrefs::SetInt("OriginID", origin);
        PlayerPrefs::SetInt("DestinationID", destination);
        PlayerPrefs::SetInt("Currency", 1000);
        Build({100, 200, 300, 400, 500, 600, 700, 800}, side);
        play = world->FindScene("Play");
        // These objects start switched off, so a test that finds one active knows that the game
        // turned it on.
        auto hidden = [&](const char* name) {
            auto* g = new GameObject(name, play);
            g->SetActive(false);
            return g;
        };
        gm->ButtonBukaPintu = hidden("ButtonBukaPintu");
        gm->ButtonPickup = hidden("ButtonPickup");
        gm->Shop = hidden("Shop");
        gm->WarningConnection = hidden("WarningConnection");
        gm->PanelKontrol = new GameObject("PanelKontrol", play);
        gm->PanelTopMenu = new GameObject("PanelTopMenu", play);
        gm->PanelFinish = hidden("PanelFinish");
        auto* label = (new GameObject("gaji", play))->AddComponent<Text>();
        gm->gaji = label;
        auto* fm = gm->PanelFinish->AddComponent<FinishManager>();
        fm->gameManager = gm;
        fm->gaji = (new GameObject("FinishGaji", play))->AddComponent<Text>();

        // Everything below is added to the template before Go, so that the vehicle in play has it
        // too.
        GameObject* bus = gm->Vehicle[0];
        bus->AddComponent<PenumpangManager>();
        bus->AddComponent<VehicleAudio>();
        bus->AddComponent<VehicleDoors>();
        bus->AddComponent<FuelProbe>();
        auto* slot = new GameObject("Load Slot", world->templateScene());
        slot->transform()->SetParent(bus->transform(), false);
        slot->transform()->SetLocalPosition({0, 3.2f, 0});
        (new GameObject("Placeholder", world->templateScene()))
            ->transform()
            ->SetParent(slot->transform(), false);
        bus->AddComponent<PickupManager>()->pickupPoint = slot->transform();
        // Ten seat paths: from beside the bus through its left side to a seat of its own.
        seatPaths = new GameObject("Seat Paths", world->templateScene());
        seatPaths->transform()->SetParent(bus->transform(), false);
        seatPaths->SetTag("Waypoint");
        auto* wm = seatPaths->AddComponent<WaypointManager>();
        // Maps the loop index to the numbered fields: index 0 fills waypoint1 with the path Seat
        // 1, matching the seat numbers from 1 that the passengers carry.
        Ref<WaypointsHolder>* slots[] = {&wm->waypoint1, &wm->waypoint2, &wm->waypoint3, &wm->waypoint4,
                                         &wm->waypoint5, &wm->waypoint6, &wm->waypoint7, &wm->waypoint8,
                                         &wm->waypoint9, &wm->waypoint10};
        for (int i = 0; i < kSeats; ++i) {
            auto* path = new GameObject(fmt::format("Seat {}", i + 1), world->templateScene());
            path->transform()->SetParent(seatPaths->transform(), false);
            auto* holder = path->AddComponent<WaypointsHolder>();
            *slots[i] = holder;
            // The points are local to the bus. Its collider is 2.5 wide, so x = -2.5 is outside
            // the left wall at -1.25 and x = -0.9 is inside it; the last point is the seat.
            const Vector3 points[] = {{-2.5f, 0, 4}, {-0.9f, 0.4f, 4}, SeatOf(i)};
            for (int p = 0; p < 3; ++p) {
                auto* w = new GameObject(fmt::format("P{}", p), world->templateScene());
                w->transform()->SetParent(path->transform(), false);
                w->transform()->SetLocalPosition(points[p]);
                auto* wp = w->AddComponent<Waypoint>();
                // Only the end of the path carries the call, so passing the first two points does
                // not count as sitting down.
                if (p == 2) wp->callFunction = "Sit";
            }
        }
        // The stop: 0 its marker zone, 1 the passengers, each waiting with its seat number.
        stopTemplate = new GameObject("PenumpangKiri", world->templateScene());
        auto* zone = new GameObject("Zone", world->templateScene());
        zone->transform()->SetParent(stopTemplate->transform(), false);
        zone->SetTag("Penumpang");
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {4, 4, 16};
        auto* group = new GameObject("Passengers", world->templateScene());
        group->transform()->SetParent(stopTemplate->transform(), false);
        for (int i = 0; i < passengers; ++i) {
            auto* p = new GameObject(fmt::format("Passenger {}", i + 1), world->templateScene());
            p->transform()->SetParent(group->transform(), false);
            // Ten passengers wait in a row from z = -6 to 5.7, beside the stop's zone, which
            // reaches only 2 to either side in x.
            p->transform()->SetLocalPosition({-6, 0, -6.0f + 1.3f * static_cast<float>(i)});
            auto* m = p->AddComponent<WaypointMover>();
            m->penumpang = true;
            m->tempatDuduk = i + 1;
            m->movementSpeed = 2;
            m->waypointActivationDistance = 0.1f;
            // Followers stay off until boarding switches them on; otherwise the passengers would
            // set off at once.
            m->SetEnabled(false);
            p->AddComponent<PenumpangMover>();
        }
        gm->PenumpangKiri = stopTemplate;
        gm->PenumpangKanan = stopTemplate;
        Go();
        // The physics step lets the bus meet the stop's zone, and the frame after it lets the
        // controller react. Tests rely on this: right after Start the boarding button is already
        // on show.
        Frame();
        FixedStep();
        Frame();
    }
    // Even indices sit on the left, odd ones on the right, and the integer division gives both the
    // same row. Indices 4 and 5 are in row 2: x = -0.6 and 0.6, both at z = 3 - 1.8 = 1.2.
    static Vector3 SeatOf(int i) {
        return {i % 2 ? 0.6f : -0.6f, 0.5f, 3.0f - 0.9f * static_cast<float>(i / 2)};
    }
    std::vector<GameObject*> Passengers() {
        std::vector<GameObject*> out;
        for (auto& p : Player()->GetComponent<PenumpangManager>()->daftarPenumpang) out.push_back(p.get());
        return out;
    }
    // Every load and every queued callback of the ad network, answered now.
    void AnswerAds() {
        // Loads stay pending until they are answered here; the frame then delivers the callbacks
        // to the controller.
        AdNetwork::Current()->FinishPendingLoads();
        Frame();
    }
};

// The wage depends on the distance between the city numbers and not on the direction: 3 to 7 and 7
// to 3 are both 4 * 500 = 2000, and 4 to 4 pays 0.
struct WageCase {
    int origin, destination, wage;
};
class TripWage : public Trip, public ::testing::WithParamInterface<WageCase> {};

TEST_P(TripWage, IsFiveHundredPerCityBetweenTheTwoAndShowsBeforeTheFirstFrame) {
    const WageCase& c = GetParam();
    Start(c.origin, c.destination);
    EXPECT_EQ(gm->TotalGaji, c.wage);
    EXPECT_EQ(gm->gaji->text, std::to_string(c.wage));
}
TEST_F(Trip, WithoutTheCityNumbersTheWageFollowsTheStoredCityWords) {
    // A store with the route's words only (the game scene started without the route panel).
    PlayerPrefs::SetString("Origin", "Dua");
    // Dua is 2 and Enam is 6, so the wage is 4 * 500 = 2000. Start is not used here because it
    // would store the numbers as well.
    PlayerPrefs::SetString("Destination", "Enam");
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    Go();
    Frame();
    EXPECT_EQ(gm->TotalGaji, 2000);
}

INSTANTIATE_TEST_SUITE_P(CityPairs, TripWage,
                         ::testing::Values(WageCase{3, 7, 2000}, WageCase{7, 3, 2000}, WageCase{1, 8, 3500},
                                           WageCase{1, 2, 500}, WageCase{4, 4, 0}));

// The last field is what the trip adds to the 1000 in the wallet. Route 3 to 7 earns 2000 on No
// and 6000 on Yes; 2 to 3 on Yes earns 3 * 500 = 1500.
struct FinishCase {
    int origin, destination;
    bool watch;
    int credited;
};
class TripFinish : public Trip, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(TripFinish, NoCreditsTheWageOnceAndYesWithACompletedAdCreditsThreeTimesIt) {
    const FinishCase& c = GetParam();
    Start(c.origin, c.destination);
    // The rewarded advertisement must be loaded before Yes is pressed, or the press would only
    // bring up the connection warning.
    AnswerAds();
    // Raises the finish flag directly in place of driving into a finish area; the next frame opens
    // the panel.
    Player()->GetComponent<VehicleAudio>()->Finish = true;
    Frame();
    ASSERT_TRUE(gm->PanelFinish->activeSelf());
    EXPECT_EQ(gm->PanelFinish->GetComponent<FinishManager>()->gaji->text, std::to_string(gm->TotalGaji));
    if (c.watch) {
        // Yes only sets the flag and shows the advertisement. The money comes with the reward,
        // which Complete triggers and the following frame delivers.
        gm->TombolFinishYes();
        EXPECT_TRUE(gm->rewardedFinish);
        Frame();
        EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1000) << "nothing before the reward";
        AdNetwork::Current()->Complete();
        Frame();
    } else {
        gm->TombolFinishNo();
        // Read without a frame in between, so the payment has to happen inside the button call
        // itself.
        EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1000 + c.credited) << "credited at once";
        gm->TombolFinishNo();  // a second press before the menu comes pays nothing more
        Frame();
        AdNetwork::Current()->Complete();  // the interstitial shown on the way out
        Seconds(1.5);
    }
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1000 + c.credited);
    EXPECT_TRUE(Loaded("Menu"));
}
INSTANTIATE_TEST_SUITE_P(NoAndYes, TripFinish,
                         ::testing::Values(FinishCase{3, 7, false, 2000}, FinishCase{3, 7, true, 6000},
                                           FinishCase{5, 5, false, 0}, FinishCase{5, 5, true, 0},
                                           FinishCase{2, 3, true, 1500}));

TEST_F(Trip, TheFinishRewardAfterNoPaysNothingMore) {
    Start(3, 7);
    AnswerAds();
    Player()->GetComponent<VehicleAudio>()->Finish = true;
    Frame();
    gm->TombolFinishYes();
    // The wallet stays at 1000 and the panel stays open, so the player can still choose No, which
    // then pays the plain 2000.
    AdNetwork::Current()->Abandon();  // closed early: no reward, the panel stays
    Frame();
    EXPECT_TRUE(gm->PanelFinish->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1000);
    gm->TombolFinishNo();
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 3000);
    // A reward that still arrives for the abandoned flag must not pay the trip again.
    gm->HandleUserEarnedReward(Reward{"coins", 1});
    // Paid again at three times the wage, the wallet would read 9000 and the wage 6000.
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 3000);
    EXPECT_EQ(gm->TotalGaji, 2000);
    EXPECT_FALSE(gm->rewardedFinish);
}

TEST_F(Trip, PaidTeleportNeedsTwoHundredInTheWallet) {
    Start(1, 2);
    // Crane comes from the chunk's data object, so this also confirms that the chunk has loaded
    // before the loop uses its position.
    ASSERT_TRUE(gm->Crane);
    struct Case {
        int wallet, after;
        // 199 is one short of the price: nothing is taken, the bus stays and the shop opens. 200
        // is just enough and leaves 0.
        bool moved, shop;
    } cases[] = {{199, 199, false, true}, {200, 0, true, false}, {5000, 4800, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wallet);
        // The cases share one scene, so the shop is hidden and the bus brought back each time.
        // From x = 100 the crane at 2000 is far beyond the 100 that marks a bus as not moved.
        gm->Shop->SetActive(false);
        Player()->transform()->SetPosition({100, 1, 0});
        auto* body = Player()->GetComponent<Rigidbody>();
        // The bus is set moving and turning so that the zero checks mean something; a bus that
        // kept its speed would roll on from the crane.
        body->SetVelocity({3, 0, 4});
        body->SetAngularVelocity({0, 1, 0});
        // No frame runs before the call, so the call itself has to take the new amount from the
        // store.
        PlayerPrefs::SetInt("Currency", c.wallet);
        gm->teleportPlayerPay();
        EXPECT_EQ(PlayerPrefs::GetInt("Currency"), c.after);
        EXPECT_EQ(gm->Shop->activeSelf(), c.shop);
        const float d = Vec3::Distance(Player()->transform()->Position(), gm->Crane->Position());
        if (c.moved) {
            EXPECT_LT(d, 0.01f);
            EXPECT_LT(Quat::Angle(Player()->transform()->Rotation(), gm->Crane->Rotation()), 0.1f);
            EXPECT_EQ(body->velocity(), Vector3(0, 0, 0));
            EXPECT_EQ(body->angularVelocity(), Vector3(0, 0, 0));
        } else {
            EXPECT_GT(d, 100);
        }
    }
}

struct FlagCase {
    bool teleport, fuel, finish;
};
class TripReward : public Trip, public ::testing::WithParamInterface<FlagCase> {};

// The flags are independent, and a single reward serves all that are set. For route 2 to 5 the
// finish flag triples 1500 to 4500, and 1000 + 4500 = 5500 is in the wallet. The menu is checked
// without a frame in between, so it loads within the call.
TEST_P(TripReward, EveryFlagSetWhenARewardArrivesIsGrantedAndCleared) {
    const FlagCase& c = GetParam();
    Start(2, 5);
    GameObject* bus = Player();
    bus->transform()->SetPosition({100, 1, 0});
    gm->rewardedTeleport = c.teleport;
    gm->rewardedfuelunlimited = c.fuel;
    gm->rewardedFinish = c.finish;
    gm->HandleUserEarnedReward(Reward{"coins", 10});
    EXPECT_EQ(Vec3::Distance(bus->transform()->Position(), gm->Crane->Position()) < 0.01f, c.teleport);
    EXPECT_EQ(bus->GetComponent<FuelProbe>()->grants, c.fuel ? 1 : 0);
    EXPECT_EQ(gm->TotalGaji, c.finish ? 4500 : 1500);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), c.finish ? 5500 : 1000);
    EXPECT_EQ(Loaded("Menu"), c.finish);
    EXPECT_FALSE(gm->rewardedTeleport || gm->rewardedfuelunlimited || gm->rewardedFinish);
    EXPECT_TRUE(log.Contains("HandleUserEarnedReward 10 coins"));
}
// teleport, fuel, finish
INSTANTIATE_TEST_SUITE_P(FlagSets, TripReward,
                         ::testing::Values(FlagCase{false, false, false}, FlagCase{true, false, false},
                                           FlagCase{false, true, false}, FlagCase{false, false, true},
                                           FlagCase{true, true, false}, FlagCase{true, false, true},
                                           FlagCase{false, true, true}, FlagCase{true, true, true}));

TEST_F(Trip, AnAbandonedTeleportIsGrantedWithTheNextCompletedView) {
    Start(1, 2);
    AnswerAds();
    Player()->transform()->SetPosition({100, 1, 0});
    gm->TombolTeleport();
    ASSERT_TRUE(gm->rewardedTeleport);
    // Closing early brings no reward, and the request is kept rather than dropped, so the next
    // reward of any kind grants it.
    AdNetwork::Current()->Abandon();
    Frame();
    EXPECT_TRUE(gm->rewardedTeleport) << "the flag of an abandoned show stays";
    EXPECT_GT(Vec3::Distance(Player()->transform()->Position(), gm->Crane->Position()), 100);
    // A fresh rewarded advertisement is loading; the unlimited-fuel button shows it to the end.
    AnswerAds();
    ASSERT_TRUE(gm->rewardedAd && gm->rewardedAd->IsLoaded());
    // Set by hand, as the fuel request would be. Two flags are now pending, and one completed view
    // must grant both the old teleport and the fuel, then clear them.
    gm->rewardedfuelunlimited = true;
    gm->rewardedAd->Show();
    Frame();
    AdNetwork::Current()->Complete();
    Frame();
    EXPECT_LT(Vec3::Distance(Player()->transform()->Position(), gm->Crane->Position()), 0.01f);
    EXPECT_EQ(Player()->GetComponent<FuelProbe>()->grants, 1);
    EXPECT_FALSE(gm->rewardedTeleport || gm->rewardedfuelunlimited);
}

TEST_F(Trip, WithoutARewardedAdvertisementTheButtonsWarnAndSetNoFlag) {
    Start(1, 3);
    gm->rewardedAd.reset();
    gm->TombolTeleport();
    EXPECT_TRUE(gm->WarningConnection->activeSelf());
    // Hidden again so that the second button has to raise the warning by itself.
    gm->WarningConnection->SetActive(false);
    gm->TombolFinishYes();
    EXPECT_TRUE(gm->WarningConnection->activeSelf());
    EXPECT_FALSE(gm->rewardedTeleport || gm->rewardedFinish);
}

TEST_F(Trip, BoardingSwitchesEveryFollowerOnInOneFrameAndEachReachesItsOwnSeat) {
    Start(1, 2);
    auto* pm = Player()->GetComponent<PenumpangManager>();
    ASSERT_TRUE(gm->Penumpang);
    EXPECT_TRUE(gm->ButtonBukaPintu->activeSelf());
    std::vector<GameObject*> people = Passengers();
    ASSERT_EQ(people.size(), static_cast<size_t>(kSeats));
    // Boarding lowers the stop's marker by 10, which takes its zone out of the bus's reach; the
    // height is kept to check exactly that.
    const float zoneY = pm->Tanda->transform()->Position().y;
    for (GameObject* p : people) EXPECT_FALSE(p->GetComponent<WaypointMover>()->enabled());

    // The checks up to the doors run before any frame passes, so the call itself must switch on
    // all the followers, lower the marker and open the door.
    gm->AngkutPenumpang();
    for (GameObject* p : people) EXPECT_TRUE(p->GetComponent<WaypointMover>()->enabled()) << p->Name();
    EXPECT_FLOAT_EQ(pm->Tanda->transform()->Position().y, zoneY - 10);
    EXPECT_TRUE(Player()->GetComponent<VehicleDoors>()->rotateKiri)
        << "the kerb-side door for traffic keeping left";
    EXPECT_FALSE(Player()->GetComponent<VehicleDoors>()->rotateKanan);
    // Only a physics step notices that the bus has left the lowered zone; the frame after it hides
    // the button.
    FixedStep();
    Frame();
    EXPECT_FALSE(gm->Penumpang);
    EXPECT_FALSE(gm->ButtonBukaPintu->activeSelf());

    // At 60 frames a second the limit is 30 seconds of game time.
    ASSERT_TRUE(RunUntil([&] { return pm->Seated() == kSeats; }, 60 * 30));
    // A set drops duplicates, so a size of ten proves that no two passengers share a seat.
    std::set<int> seats;
    for (GameObject* p : people) {
        int seat = p->GetComponent<WaypointMover>()->tempatDuduk;
        seats.insert(seat);
        Transform* own = Player()->transform()->Find("Seat Paths/Seat " + std::to_string(seat) + "/P2");
        ASSERT_NE(own, nullptr);
        // A follower counts a point as reached within 0.1, so it may stop that far short; 0.15
        // leaves a little room above that.
        EXPECT_LT(Vec3::Distance(p->transform()->Position(), own->Position()), 0.15f) << p->Name();
    }
    EXPECT_EQ(seats.size(), static_cast<size_t>(kSeats));
    // Seated passengers ride on with the vehicle.
    const Vector3 before = people[3]->transform()->Position();
    // No frame follows the move, so the passenger can shift by the same 50 only as a child of the
    // bus.
    Player()->transform()->SetPosition(Player()->transform()->Position() + Vector3(50, 0, 0));
    EXPECT_NEAR(people[3]->transform()->Position().x - before.x, 50, 0.01f);
}

TEST_F(Trip, BoardingWithTrafficKeepingRightTogglesTheRightDoor) {
    Start(1, 2, 2, LajurTraffic::LajurKanan);
    auto* doors = Player()->GetComponent<VehicleDoors>();
    doors->rotateKanan = true;  // already open: boarding closes it
    gm->AngkutPenumpang();
    // Boarding toggles the door on the traffic side rather than setting it, so one that was
    // already open ends up closed, and the left one is not touched.
    EXPECT_FALSE(doors->rotateKanan);
    EXPECT_FALSE(doors->rotateKiri);
}

TEST_F(Trip, LoadingCargoReplacesTheLoadInTheSlotAndUsesThePlaceOnce) {
    Start(1, 2);
    auto* pick = Player()->GetComponent<PickupManager>();
    Transform* slot = pick->pickupPoint.get();
    // Held as a Ref, which tests false once its object is gone; a raw pointer would dangle and
    // could not be checked at the end.
    Ref<GameObject> placeholder = slot->GetChild(0)->gameObject();
    // Builds a loading place: a zone reaching 7 in x and 5 in z from the centre, and a crate at
    // (-9, 0, -6), just outside it. The zone and the crate are returned for the checks.
    auto cargoPlace = [&](const char* name, float x) {
        auto* place = new GameObject(name, play);
        place->transform()->SetPosition({x, 1, 0});
        auto* zone = new GameObject("Zone", play);
        zone->transform()->SetParent(place->transform(), false);
        zone->SetTag("Pickup");
        auto* box = zone->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {14, 4, 10};
        auto* crate = new GameObject(std::string(name) + " Crate", play);
        crate->transform()->SetParent(place->transform(), false);
        crate->transform()->SetLocalPosition({-9, 0, -6});
        return std::pair{zone, crate};
    };
    // The places are 1000 apart, so the bus can be in only one zone at a time.
    auto [zone1, crate1] = cargoPlace("Yard 1", 900);
    auto [zone2, crate2] = cargoPlace("Yard 2", 1900);
    Ref<GameObject> first = crate1;
    for (auto [zone, crate, x] : {std::tuple{zone1, crate1, 900.0f}, std::tuple{zone2, crate2, 1900.0f}}) {
        Player()->transform()->SetPosition({x, 1, 0});
        FixedStep();
        Frame();
        ASSERT_TRUE(gm->Pickup);
        EXPECT_TRUE(gm->ButtonPickup->activeSelf());
        EXPECT_EQ(gm->Barang.get(), crate);
        gm->PickupBarang();
        Frame();
        EXPECT_EQ(crate->transform()->Parent(), slot);
        EXPECT_LT(Vec3::Magnitude(crate->transform()->LocalPosition()), 1e-4f);
        EXPECT_LT(Quat::Angle(crate->transform()->LocalRotation(), Quat::identity), 0.01f);
        // One child in both rounds: the first load pushes out the placeholder and the second
        // pushes out the first crate, so loads never pile up.
        EXPECT_EQ(slot->ChildCount(), 1);
        FixedStep();
        Frame();
        EXPECT_FALSE(gm->Pickup) << "the place's zone went down out of reach";
        EXPECT_FALSE(gm->ButtonPickup->activeSelf());
    }
    EXPECT_FALSE(placeholder) << "the placeholder was taken off at the first load";
    EXPECT_FALSE(first) << "the first cargo was taken off at the second";
}

// The finish with a real bus: on the ground, in D, at town speed, the accelerator still held.
TEST_F(Trip, AtTheFinishTheBusComesToAHaltAndStays) {
    WriteChunk(1);
    Build({100, 200, 300, 400, 500, 600, 700, 800});
    play = world->FindScene("Play");
    // With no template left and gm->player set before Go, the controller works with the drivable
    // bus built below.
    gm->Vehicle.clear();
    gm->PanelFinish = new GameObject("PanelFinish", play);
    gm->PanelFinish->SetActive(false);
    auto* ground = new GameObject("Ground", play);
    // The box is 1 thick and centred at -0.5, so its top is at y = 0. It reaches 3000 from the
    // origin in x and z, which leaves the bus at z = -1500 room to gather speed.
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->size = {6000, 1, 6000};
    GameObject* bus = CreateDemoVehicle(DemoVehicle::CityBus, {100, 0.05f, -1500});
    bus->SetTag("Player");
    bus->AddComponent<CarInput>();
    auto* audio = bus->AddComponent<VehicleAudio>();
    bus->AddComponent<SpawnManager>();
    auto* sel = new GameObject("Transmisi", play);
    auto* tr = sel->AddComponent<Transmisi>();
    for (auto [field, name] :
         {std::pair{&tr->Maju, "Maju"}, std::pair{&tr->Mundur, "Mundur"}, std::pair{&tr->Netral, "Netral"}}) {
        auto* g = new GameObject(name, play);
        g->transform()->SetParent(sel->transform(), false);
        *field = g;
    }
    gm->player = bus;
    Go();
    // Gives the bus, placed slightly above the ground, time to settle on its wheels before D is
    // selected.
    Seconds(1, 0.02);
    tr->buttonD();
    auto* vc = bus->GetComponent<VehicleController>();
    // Process-wide and set only once; the test never lets it go, so the zero at the end must come
    // from the game.
    GameInput::accelAmount = 1;
    // speed() is in metres per second, so this waits for more than 40 km/h, about 11.1 m/s, for at
    // most 40 seconds of game time.
    ASSERT_TRUE(RunUntil([&] { return vc->speed() * 3.6f > 40; }, 60 * 40));
    // The finish area is where the bus is now; the accelerator is not let go.
    auto* finish = new GameObject("Finish Zone", play);
    finish->SetTag("Finish");
    finish->transform()->SetPosition(bus->transform()->Position());
    auto* box = finish->AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {8, 4, 18};
    const Vector3 at = bus->transform()->Position();
    // At about 11 m/s the bus moves a little over 2 m in this time, so it is still inside the zone
    // when the flag is checked.
    Seconds(0.2);
    ASSERT_TRUE(audio->Finish);
    EXPECT_TRUE(gm->PanelFinish->activeSelf());
    Seconds(8);
    EXPECT_LT(std::abs(vc->speed()) * 3.6f, 0.5f);
    // Without braking, the bus would be about 90 m away after these 8.2 seconds, so 40 tells a
    // halt from rolling on.
    EXPECT_LT(Vec3::Distance(bus->transform()->Position(), at), 40)
        << "stopped near the finish, not rolling on";
    // A second reading five seconds later catches a slow creep in D that the speed check alone
    // could miss.
    const Vector3 stopped = bus->transform()->Position();
    Seconds(5);
    EXPECT_LT(Vec3::Distance(bus->transform()->Position(), stopped), 0.2f) << "and it stays";
    EXPECT_EQ(GameInput::accelAmount, 0);
    EXPECT_EQ(GameInput::steerAmount, 0);
}

}  // namespace
}  // namespace ew
