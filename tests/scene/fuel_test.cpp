// The tank: consumption by engine speed, the low-fuel warning, the fuel-limit prompts and
// countdown, the empty tank, refuelling at a station and the unlimited-fuel reward.
#include <cmath>

#include "game_scene_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
#include "scene/fuel_limit.h"
#include "scene/fuel_manager.h"
#include "scene/fuel_system.h"
#include "scene/keuangan.h"
#include "vehicle/blinker.h"
#include "vehicle/vehicle_audio.h"

namespace ew {

// Stands in for the rewards' rewarded-interstitial show, reached by name.
class InterstitialRecorder : public Behaviour {
public:
    // Counts the calls, so a test can tell one offer from a repeated one.
    int shows = 0;
    void ShowRewardedInterstitialAd() { ++shows; }
    // The string is the key the method is found by, so it has to stay equal to the name the caller
    // uses; renaming only one of them would leave shows at 0.
    static void Reflect(TypeBuilder<InterstitialRecorder>& t) {
        t.Method("ShowRewardedInterstitialAd", &InterstitialRecorder::ShowRewardedInterstitialAd);
    }
};

namespace {

// A small scene with one vehicle and one FuelSystem wired to its panels, labels and icons. The
// tests set the tank level and engine speed directly, step the world, and read the result from the
// component, the HUD objects and the log.
class Fuel : public test::TestWorld {
public:
    // 4410 samples at 44100 Hz make a clip of 0.1 s, so only its looping keeps the bell playing
    // over the seconds the warning test waits. It is declared before warningClip because members
    // are initialised in declaration order and the clip is created from it.
    std::vector<float> samples = std::vector<float>(4410, 0.3f);
    std::unique_ptr<AudioClip> warningClip = AudioClip::Create("warning", samples, 1, 44100);
    FuelSystem* fuel = nullptr;
    VehicleAudio* audio = nullptr;
    GameObject *kontrol = nullptr, *empty = nullptr, *limit = nullptr, *figures = nullptr,
               *unlimitedIcon = nullptr, *unlimitedButton = nullptr;
    Text* label = nullptr;
    Blinker* blinker = nullptr;

    void SetUp() override {
        test::InstallHeadlessGame(*world, "");
        // SetUp runs for every test, but the type registry belongs to the process; the static
        // initialiser registers the type on the first run only.
        static bool registered = [] {
            TypeRegistry::Register<InterstitialRecorder>("InterstitialRecorder");
            return true;
        }();
        (void)registered;
        Scene* s = world->CreateScene("Play", false);
        world->SetActiveScene(s);
        auto* bus = new GameObject("Bus", s);
        bus->SetTag("Player");
        audio = bus->AddComponent<VehicleAudio>();
        audio->SetEnabled(false);  // the test sets the engine speed itself
        auto* hud = new GameObject("Fuel", s);
        auto* warning = hud->AddComponent<AudioSource>();
        warning->clip = warningClip.get();
        warning->loop = true;
        fuel = hud->AddComponent<FuelSystem>();
        // Returns the new object so that the chained assignments below hand the same pointer to
        // the component and to the fixture.
        auto panel = [&](const char* name, bool on) {
            auto* g = new GameObject(name, s);
            g->SetActive(on);
            return g;
        };
        fuel->PanelKontrol = kontrol = panel("PanelKontrol", true);
        fuel->PanelFuelEmpty = empty = panel("PanelFuelEmpty", false);
        fuel->PanelFuelLimit = limit = panel("PanelFuelLimit", false);
        fuel->fuelText = figures = panel("FuelText", true);
        fuel->fuelUnlimitedIcon = unlimitedIcon = panel("FuelUnlimitedIcon", false);
        fuel->ButtonFuelUnlimited = unlimitedButton = panel("ButtonFuelUnlimited", false);
        auto* labelObj = new GameObject("FuelTxt", s);
        labelObj->transform()->SetParent(figures->transform());
        label = labelObj->AddComponent<Text>();
        blinker = labelObj->AddComponent<Blinker>();
        // The blinker sits on the very object it flashes, so stopping it must leave that object
        // active; the warning test checks this at its end.
        blinker->flashing_Label = labelObj;
        fuel->fuelTxt = label;
        fuel->fuelSisa = (new GameObject("FuelSisa", s))->AddComponent<Text>();
        fuel->fuelIcon = (new GameObject("FuelIcon", s))->AddComponent<Image>();
        // Activated last, after the references are wired, and then stepped once so that the tests
        // begin with a started FuelSystem.
        world->ActivateScene(s);
        Frame();
    }
    // The value holds until the next call because the VehicleAudio component is disabled and does
    // not compute its own.
    void Rpm(float rpm) { audio->m_engineRpm = rpm; }
};

// R is twice the engine speed, so 999 rpm is looked up as 1998. The bands are open at both ends:
// 1998 burns 0.07 and 2002 burns 0.15, while 2000 itself, like 4000, lies in neither neighbour and
// burns nothing.
TEST(FuelRate, FollowsTheTableIncludingItsBoundaries) {
    struct Case {
        float r, rate;
    } cases[] = {
        {0, 0},                        // engine at rest
        {1, 0.07f},    {1998, 0.07f},  // 999 rpm
        {2000, 0},                     // exactly on the boundary: none
        {2002, 0.15f},                 // 1001 rpm
        {3999, 0.15f}, {4000, 0},     {4001, 0.4f}, {12000, 0.4f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(FuelSystem::ConsumptionRate(c.r), c.rate) << "R = " << c.r;
}

TEST_F(Fuel, BurnsByTwiceTheUnsignedEngineSpeedAndShowsWholeUnits) {
    struct Case {
        float rpm, rate;
    } cases[] = {{0, 0}, {999, 0.07f}, {-999, 0.07f}, {1001, 0.15f}, {2500, 0.4f}};
    // Rates are units a second. At 2500 rpm R is 5000, the rate 0.4, and ten seconds take 100 down
    // to 96. At -999 rpm the sign is dropped, giving R 1998 and the same 0.07 as forwards.
    for (const Case& c : cases) {
        fuel->current = 100;
        Rpm(c.rpm);
        Seconds(10);
        EXPECT_NEAR(fuel->current, 100 - 10 * c.rate, 0.02f) << c.rpm << " rpm";
        EXPECT_FLOAT_EQ(fuel->currentRPM, std::abs(2 * c.rpm));
    }
    // With the engine at rest nothing burns, so the text shows pure formatting: 7.6 is rounded to
    // 8, not cut to 7, and padded to three digits.
    fuel->current = 7.6f;
    Rpm(0);
    Frame();
    EXPECT_EQ(label->text, "008");
    EXPECT_EQ(fuel->fuelSisa->text, "008");
    EXPECT_TRUE(unlimitedButton->activeSelf());
}

TEST_F(Fuel, TheTankStartsFullAndTheKeyFillsIt) {
    EXPECT_FLOAT_EQ(fuel->current, fuel->kapasitas);
    // Lowered first, since a tank that starts full could not show that the key did anything.
    fuel->current = 60;
    Input::PressKey(fuel->fillKey);
    Frame();
    Input::ReleaseKey(fuel->fillKey);
    Frame();
    EXPECT_FLOAT_EQ(fuel->current, 150);
    EXPECT_TRUE(log.Contains("Fuel Reset"));
    // R stays the desktop's reverse key: it fills nothing.
    fuel->current = 60;
    Input::PressKey(KeyCode::R);
    Frame();
    Input::ReleaseKey(KeyCode::R);
    EXPECT_FLOAT_EQ(fuel->current, 60);
}

TEST_F(Fuel, TheWarningStartsOnceAtTwentyFiveAndStopsAboveIt) {
    auto* bell = fuel->GetComponent<AudioSource>();
    // Half a unit above the threshold at 0.4 a second: 25 is reached after 1.25 s, and after the 3
    // s below about 24.3 is left.
    fuel->current = 25.5f;
    Rpm(2500);  // 0.4 a second
    Frame();
    EXPECT_FALSE(fuel->notification);
    Seconds(3);
    ASSERT_TRUE(fuel->notification);
    EXPECT_EQ(log.Count("audio play"), 1) << "the warning must not restart every frame";
    EXPECT_TRUE(bell->isPlaying());
    EXPECT_EQ(fuel->fuelIcon->color, Color(1, 0, 0, 1));
    EXPECT_TRUE(blinker->isBlinking());
    // The level keeps falling below 25 here, so a start tied to the level alone, without the
    // notification flag, would add more plays to the log.
    Seconds(2);
    EXPECT_EQ(log.Count("audio play"), 1);
    // Refilling does not silence the bell by itself in this test; the frame after it sees the
    // level above 25 and undoes sound, colour and blinking together.
    fuel->resetFuel();
    Frame();
    EXPECT_FALSE(fuel->notification);
    EXPECT_EQ(log.Count("audio stop"), 1);
    EXPECT_FALSE(bell->isPlaying());
    EXPECT_EQ(fuel->fuelIcon->color, Color::white());
    EXPECT_FALSE(blinker->isBlinking());
    EXPECT_TRUE(label->gameObject()->activeSelf()) << "the figure is left shown";
}

// adsSatu and adsDua latch: each is set when its prompt shows and refuelling does not clear it. So
// 140 opens the panel, 139 after a refill does not, 20 opens it through the second flag, and 19
// after another refill stays closed.
TEST_F(Fuel, EachFuelLimitPromptShowsOncePerDriveEvenAfterRefuelling) {
    struct Step {
        float set;
        bool shown;
        bool satu, dua;
    } steps[] = {
        {140.5f, false, false, false}, {140.0f, true, true, false},  // the first prompt at 140
        {150.0f, false, true, false},                                // refuelled and closed: not again at 140
        {139.0f, false, true, false},  {20.0f, true, true, true},    // the second prompt at 20
        {150.0f, false, true, true},   {19.0f, false, true, true},
    };
    for (const Step& s : steps) {
        // Closed before each step, so an active panel afterwards can only come from this step's
        // frame.
        limit->SetActive(false);
        fuel->current = s.set;
        Frame();
        EXPECT_EQ(limit->activeSelf(), s.shown) << "at " << s.set;
        EXPECT_EQ(fuel->adsSatu, s.satu);
        EXPECT_EQ(fuel->adsDua, s.dua);
    }
}

TEST_F(Fuel, AnEmptyTankHidesTheControlsAndHoldsTheInputsAtZero) {
    // At 0.4 a second a single frame of 1/60 s burns about 0.0067, more than the 0.001 left. The
    // level must stop at exactly 0 and not go negative.
    fuel->current = 0.001f;
    Rpm(2500);
    // The inputs are written again before each frame, as a player holding the pedals would do;
    // zeroing them once when the tank runs dry would fail from the second pass on.
    for (int i = 0; i < 5; ++i) {
        GameInput::accelAmount = 1;
        GameInput::steerAmount = -1;
        GameInput::brakeAmount = 0.5f;
        GameInput::handbrakeAmount = 0.5f;
        Frame();
        EXPECT_EQ(fuel->current, 0);
        EXPECT_EQ(GameInput::accelAmount, 0);
        EXPECT_EQ(GameInput::steerAmount, 0);
        EXPECT_EQ(GameInput::brakeAmount, 0);
        EXPECT_EQ(GameInput::handbrakeAmount, 0);
    }
    EXPECT_TRUE(empty->activeSelf());
    EXPECT_FALSE(kontrol->activeSelf());
    EXPECT_EQ(label->text, "000");
    // The reward is the way out: controls back, tank full, figures hidden, warnings stop.
    fuel->freeUnlimitedFuel();
    Frame();
    EXPECT_TRUE(kontrol->activeSelf());
    EXPECT_FALSE(empty->activeSelf());
    EXPECT_FALSE(figures->activeSelf());
    EXPECT_FALSE(unlimitedButton->activeSelf());
    EXPECT_TRUE(unlimitedIcon->activeSelf());
    EXPECT_FALSE(fuel->notification);
    // The engine speed is still 2500 rpm, which would burn 8 units in 20 s with limited fuel.
    Seconds(20);
    EXPECT_FLOAT_EQ(fuel->current, fuel->kapasitas) << "unlimited fuel burns nothing";
    // The inputs are static and outlive this world, so they are cleared for the tests that follow.
    GameInput::ZeroAll();
}

TEST_F(Fuel, TheCountdownOffersTheRewardedInterstitialOnceAndIsNotRestarted) {
    Scene* s = world->FindScene("Play");
    auto* gmObj = new GameObject("GameController", s);
    auto* gm = gmObj->AddComponent<GameManager>();
    auto* recorder = gmObj->AddComponent<InterstitialRecorder>();
    auto* countdown = limit->AddComponent<FuelLimit>();
    countdown->gameManager = gm;
    countdown->countdownTxt = (new GameObject("Countdown", s))->AddComponent<Text>();
    // Showing the panel starts the countdown. After 1 s the label reads 4, and after 5.2 s in all
    // it has passed zero and the offer has been made once.
    limit->SetActive(true);
    Seconds(1.0);
    EXPECT_EQ(countdown->countdownTxt->text, "4");
    EXPECT_EQ(recorder->shows, 0);
    Seconds(4.2);
    EXPECT_EQ(recorder->shows, 1);
    EXPECT_TRUE(countdown->onetime);
    EXPECT_EQ(countdown->timeLeft, 0);
    EXPECT_EQ(countdown->countdownTxt->text, "0");
    limit->SetActive(false);
    Seconds(1);
    // Reopening the panel enables the same component again. onetime and timeLeft keep their
    // values, so six more seconds bring neither a new count nor a second offer.
    limit->SetActive(true);  // the prompt at 20
    Seconds(6);
    EXPECT_EQ(countdown->countdownTxt->text, "0");
    EXPECT_EQ(recorder->shows, 1);
}

}  // namespace
}  // namespace ew
