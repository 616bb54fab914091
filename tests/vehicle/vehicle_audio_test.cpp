// The simulated gearbox (gear and target engine speed over a range of wheel speeds, smoothing,
// shifts), the engine and skid loops, and the one-shot sounds at their volumes.
#include "vehicle/vehicle_audio.h"

#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_test_support.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "vehicle/register_vehicle_systems.h"

namespace ew::test {
namespace {

// Wheel data as the dynamics report it: two driven rear wheels and two free front ones.
std::vector<VehicleWheelState> Wheels(float drivenRadPerSec, float frontRadPerSec = 0, float slip = 0,
                                      GroundKind ground = GroundKind::Hard) {
    std::vector<VehicleWheelState> w(4);
    for (int i = 0; i < 4; ++i) {
        w[i].driven = i >= 2;
        w[i].angularVelocity = i >= 2 ? drivenRadPerSec : frontRadPerSec;
        // All four wheels get the same slip, so a sum over the wheels is four times the value of
        // one.
        w[i].combinedTireSlip = slip;
        w[i].grounded = true;
        w[i].groundKind = ground;
    }
    return w;
}
// Degrees per radian, divided by 6 because 360 degrees a turn over 60 s a minute is 6. So 10 rad/s
// is 95.5 rpm.
constexpr float kRpmPerRadPerSec = 57.29578f / 6.0f;

TEST(VehicleGearbox, GearAndTargetRpmOverTheWheelSpeedRange) {
    // With a ratio of 1 the engine-side speed x equals the wheel speed, so the rows read as x.
    VehicleAudio::Engine e;
    e.wheelsToEngineRatio = 1;
    struct Row {
        float x;
        int gear;
        float rpm;
        const char* why;
    } rows[] = {
        {0.0f, 0, 600, "standing: idle"},
        {0.5f, 0, 600.5f, "below 1 rpm of the wheels counts as standing"},
        {-0.5f, 0, 600.5f, "rolling back very slowly is still standing"},
        {-1000, -1, 1600, "reverse revs with the wheel speed"},
        {1, 1, 601, "first gear from 1 rpm"},
        {4399, 1, 4999, "top of first gear"},
        {4400, 2, 2500, "second gear from 4400, back to the down-shift speed"},
        {6899, 2, 4999, "top of second gear"},
        {6900, 3, 2500, "third gear from 6900"},
        {9400, 4, 2500, "fourth gear from 9400"},
        {11899, 4, 4999, "top of fourth gear"},
        {11900, 5, 2500, "fifth gear from 11 900"},
        {15400, 5, 6000, "the top gear keeps revving: 6000 at 15 400"},
        {13000, 5, 3600, "top gear between"},
        {30000, 5, 6000, "clamped to maxRpm"},
        {-20000, -1, 6000, "reverse clamped to maxRpm"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        // First gear runs at 600 + x and ends at 5000 rpm, so at x = 4400. Each later gear spans
        // 5000 - 2500 = 2500, and the top gear takes what is left. For x = 13 000, 8600 lies past
        // 4400; gears 2 to 4 use 7500, and 2500 + 1100 gives 3600 in gear 5.
        VehicleAudio::GearTarget t = VehicleAudio::GearFor(e, r.x);
        EXPECT_EQ(t.gear, r.gear);
        EXPECT_NEAR(t.rpm, r.rpm, 0.01f);
    }
    // With the default ratio 13.6: 500 rpm of the wheels is x = 6800, second gear at 4900.
    VehicleAudio::GearTarget d = VehicleAudio::GearFor(VehicleAudio::Engine{}, 500);
    EXPECT_EQ(d.gear, 2);
    // 6800 is 2400 past the first upshift, and 2500 + 2400 = 4900.
    EXPECT_NEAR(d.rpm, 4900, 0.05f);
}

TEST(VehicleGearbox, ShiftPointsFollowTheTuning) {
    VehicleAudio::Engine e;
    e.wheelsToEngineRatio = 1;
    e.gears = 3;
    e.idleRpm = 800;
    e.gearUpRpm = 4000;
    e.gearDownRpm = 3000;  // span 1000, first upshift at x = 3200
    // The first upshift comes at 4000 - 800 = 3200 and the next one span later, at 4200. Testing
    // one below and the point itself fixes which gear owns the boundary.
    EXPECT_EQ(VehicleAudio::GearFor(e, 3199).gear, 1);
    EXPECT_EQ(VehicleAudio::GearFor(e, 3200).gear, 2);
    EXPECT_EQ(VehicleAudio::GearFor(e, 4200).gear, 3);
    VehicleAudio::GearTarget top = VehicleAudio::GearFor(e, 5000);  // d = 1800, top gear keeps revving
    EXPECT_EQ(top.gear, 3);
    // Just the one span of second gear is taken off before the top gear revs on, which gives 3800.
    EXPECT_NEAR(top.rpm, 3000 + 1800 - 1000, 0.01f);
    // No span between the shift points: no division by zero, just the top gear.
    e.gearDownRpm = e.gearUpRpm;
    VehicleAudio::GearTarget flat = VehicleAudio::GearFor(e, 5000);
    EXPECT_EQ(flat.gear, 3);
    // A NaN or infinity here would carry on into the smoothed engine speed and from there into the
    // pitch.
    EXPECT_TRUE(std::isfinite(flat.rpm));
}

// Tests hand wheel states straight to Simulate, so they choose the speed, slip and time step
// themselves and no vehicle has to be driven.
class VehicleAudioTest : public AudioWorld {
public:
    VehicleAudio* va = nullptr;
    AudioSource* engineSource = nullptr;
    AudioSource* skidSource = nullptr;
    std::unique_ptr<AudioClip> loop = Tone(220, 1.0f);
    void SetUp() override {
        RegisterVehicleSystemsTypes();
        Open(AudioSystemOptions::Output::Null);
        auto* g = Make("Bus");
        engineSource = Make("Engine", g)->AddComponent<AudioSource>();
        skidSource = Make("Skid", g)->AddComponent<AudioSource>();
        for (AudioSource* s : {engineSource, skidSource}) {
            // The sources must not start by themselves, so that isPlaying() shows what Simulate
            // did.
            s->playOnAwake = false;
            s->clip = loop.get();
        }
        va = g->AddComponent<VehicleAudio>();
        va->engine.audioSource = engineSource;
        va->wheels.skidAudioSource = skidSource;
    }
    void Run(const std::vector<VehicleWheelState>& w, float throttle, int frames, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) va->Simulate(w, throttle, dt);
    }
};

TEST_F(VehicleAudioTest, StandingStillSettlesAtIdleInGearZero) {
    // Starting far above idle makes the engine come down; 300 steps of 0.02 s give it 6 s to
    // settle.
    va->m_engineRpm = 3000;
    Run(Wheels(0), 0, 300);
    EXPECT_EQ(va->simulatedGear(), 0);
    EXPECT_NEAR(va->simulatedEngineRpm(), 600, 0.5f);
    // At idle the pitch and volume are at the low ends of their ranges, with nothing added for
    // throttle.
    EXPECT_NEAR(engineSource->pitch, 0.25f, 1e-3f);
    EXPECT_NEAR(engineSource->volume, 0.4f, 1e-3f);
    EXPECT_TRUE(engineSource->isPlaying());
    EXPECT_TRUE(engineSource->loop);
}

TEST_F(VehicleAudioTest, AveragesDrivenWheelsOnlyAndLimitsTheirRate) {
    // 10 rad/s on the driven wheels is 95.5 rpm; the fast free wheels must not count.
    const float target = 10 * kRpmPerRadPerSec;
    // This step shows the rate limit alone: both the right average and one with the free wheels in
    // it lie above 40 rpm.
    va->Simulate(Wheels(10, 500), 0, 0.1f);
    EXPECT_NEAR(va->m_wheelsRpm, 40, 1e-3f) << "400 rpm/s x 0.1 s";
    Run(Wheels(10, 500), 0, 10, 0.1f);
    // Eleven steps of at most 40 rpm are plenty for 95.5. Averaging all four wheels would give 255
    // rad/s, about 2435 rpm, and the value would still be climbing at 440.
    EXPECT_NEAR(va->m_wheelsRpm, target, 1e-3f);
    // 95.5 rpm x 13.6 is about 1299, well under the 4400 of the first upshift.
    EXPECT_EQ(va->simulatedGear(), 1);
}

TEST_F(VehicleAudioTest, ShiftSetsTheSmoothingRateAndEngineFollowsByLerp) {
    // Cleared so that the 5 below can only come from the shift.
    va->m_engineRpmDamp = 0;
    // Wheels already at second-gear speed: upshift from 0 → rate 5.
    va->m_wheelsRpm = 500;
    // The wheels turn at the speed already stored, so the rate limit has nothing to hold back.
    const float wheelRad = 500 / kRpmPerRadPerSec;
    va->Simulate(Wheels(wheelRad), 0, 0.02f);
    EXPECT_EQ(va->simulatedGear(), 2);
    EXPECT_FLOAT_EQ(va->m_engineRpmDamp, 5);
    // The target is 4900 and a tenth of the way there from rest is 490. The shift must therefore
    // set the rate before the engine speed is smoothed in the same step: the old rate of 0 would
    // leave it at 0.
    EXPECT_NEAR(va->simulatedEngineRpm(), 4900 * 0.1f, 0.5f) << "lerp factor 5 x 0.02";
    // Same gear: the rate stays.
    va->Simulate(Wheels(wheelRad), 0, 0.02f);
    EXPECT_FLOAT_EQ(va->m_engineRpmDamp, 5);
    // Stopping the wheels at once: down to gear 1 over the rate limit → downshift rate 6.
    va->wheelsRpmChangeRateLimit = 1e6f;
    // 5 rad/s is 47.7 rpm, or about 649 on the engine side, which is first gear. At the default
    // limit of 400 rpm/s the wheels would lose just 8 rpm in this step.
    va->Simulate(Wheels(5), 0, 0.02f);
    EXPECT_EQ(va->simulatedGear(), 1);
    EXPECT_FLOAT_EQ(va->m_engineRpmDamp, 6);
}

TEST_F(VehicleAudioTest, ThrottleRevsAndLoudensTheEngine) {
    Run(Wheels(0), 1, 400);
    EXPECT_NEAR(va->m_engineThrottleRpm, 500, 1) << "throttleRpmBoost at full throttle";
    // The engine speed's place between idle and maxRpm: 500 / 5400 = 0.093 with the throttle boost
    // on top of idle.
    const float r = (600 + 500 - 600) / (6000.0f - 600);
    EXPECT_NEAR(engineSource->pitch, 0.25f + r * (1.5f - 0.25f), 2e-3f);
    // Engine speed adds 0.2 x r and full throttle another 0.4, so the expected volume is about
    // 0.82.
    EXPECT_NEAR(engineSource->volume, 0.4f + r * 0.2f + 0.4f, 2e-3f);
}

TEST_F(VehicleAudioTest, VolumeRisesFasterThanItFalls) {
    engineSource->volume = 0;
    va->Simulate(Wheels(0), 0, 0.01f);  // target 0.4, rising at 48/s
    // A step of 0.01 s at 48/s covers 0.48 of the way from 0 to 0.4, which is 0.192.
    EXPECT_NEAR(engineSource->volume, 0.4f * 0.48f, 1e-4f);
    engineSource->volume = 1;
    va->Simulate(Wheels(0), 0, 0.01f);  // falling at 16/s
    // At 16/s the step covers 0.16 of the gap of 0.6, so the volume drops from 1 to 0.904.
    EXPECT_NEAR(engineSource->volume, 1 - 0.6f * 0.16f, 1e-3f);
}

TEST_F(VehicleAudioTest, NoDrivenWheelStopsTheEngineAndKeepsTheGear) {
    // Fifty steps at 400 rpm/s bring the wheels to 400 rpm, or 5440 on the engine side. That is
    // second gear, so the gear kept below is not simply the one at rest.
    Run(Wheels(60), 0, 50);
    const int gear = va->simulatedGear();
    ASSERT_TRUE(engineSource->isPlaying());
    auto free = Wheels(60);
    // The wheels keep turning and just lose their drive, so the engine stops for want of a driven
    // wheel and not because the bus stands.
    for (auto& w : free) w.driven = false;
    va->Simulate(free, 0, 0.02f);
    EXPECT_FALSE(engineSource->isPlaying());
    EXPECT_EQ(va->simulatedGear(), gear);
}

TEST_F(VehicleAudioTest, SkidFollowsSlipOnHardGroundOnly) {
    struct Case {
        float slip;
        GroundKind ground;
        // A wheel adds (slip - 2) / 5, held between 0 and 1. Slip 4.5 gives 0.5 a wheel and 2 in
        // all; 7 and 20 both give the full 4. Soft ground gives 0 whatever the slip.
        float ratio;  // settled sum over four wheels
    } cases[] = {
        {0, GroundKind::Hard, 0}, {2, GroundKind::Hard, 0},  {4.5f, GroundKind::Hard, 2},
        {7, GroundKind::Hard, 4}, {20, GroundKind::Hard, 4}, {7, GroundKind::Soft, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slip " << c.slip);
        // Each case starts from rest, so nothing is left over from the one before.
        va->m_skidRatio = 0;
        Run(Wheels(0, 0, c.slip, c.ground), 0, 100);
        EXPECT_NEAR(va->m_skidRatio, c.ratio, 1e-3f);
        // Pitch and volume stop changing once the sum reaches 1, so one fully sliding wheel is as
        // loud as four.
        const float t = std::min(c.ratio, 1.0f);
        EXPECT_NEAR(skidSource->pitch, 0.9f + t * (0.8f - 0.9f), 1e-3f);
        EXPECT_NEAR(skidSource->volume, t * 0.75f, 1e-3f);
        EXPECT_TRUE(skidSource->loop);
    }
    // One frame of factor 40 x 0.01 from rest.
    va->m_skidRatio = 0;
    va->Simulate(Wheels(0, 0, 7), 0, 0.01f);
    // The step covers 0.4 of the way to the full sum of 4, which is 1.6.
    EXPECT_NEAR(va->m_skidRatio, 4 * 0.4f, 1e-4f);
}

TEST_F(VehicleAudioTest, FinishZoneRaisesTheFlag) {
    world->AddService<PhysicsWorld>(*world);
    auto* other = Make("Sensor")->AddComponent<BoxCollider>();
    other->isTrigger = true;
    // The handler is called directly with the same collider twice. Between the calls just the tag
    // changes, so the tag alone must decide.
    va->OnTriggerEnter(other);
    EXPECT_FALSE(va->Finish);
    other->gameObject()->SetTag("Finish");
    va->OnTriggerEnter(other);
    EXPECT_TRUE(va->Finish);
}

TEST_F(VehicleAudioTest, TooFewGearsAreRaisedToTwo) {
    auto* g = Make("Van");
    // The settings below have to be in place before activation, which corrects the gear count and
    // resets the simulation.
    g->SetActive(false);
    auto* a = g->AddComponent<VehicleAudio>();
    a->engine.gears = 1;
    a->engine.wheelsToEngineRatio = 1;
    // Any value other than 0 would do: it shows that activation clears the wheel speed.
    a->m_wheelsRpm = 99;
    g->SetActive(true);
    EXPECT_EQ(a->engine.gears, 2);
    EXPECT_EQ(a->m_wheelsRpm, 0);
    EXPECT_FLOAT_EQ(a->m_engineRpmDamp, a->engine.gearUpRpmRate);
    // Past the first upshift it stays in gear 2 and revs on (6000 at x = 7900).
    a->wheelsRpmChangeRateLimit = 1e6f;
    // With two gears no span is taken off: 7900 - 4400 = 3500, and 2500 + 3500 = 6000. The raised
    // rate limit lets the wheels reach this speed in a single step.
    a->Simulate(Wheels(7900 / kRpmPerRadPerSec), 0, 0.02f);
    EXPECT_EQ(a->simulatedGear(), 2);
    EXPECT_EQ(VehicleAudio::GearFor(a->engine, 7900).rpm, 6000);
}

// One-shot levels measured from the mix: horn, brake release and special at 0.8, impacts at
// |velocity| / 50.
class VehicleAudioMix : public AudioWorld {
public:
    std::unique_ptr<AudioClip> tone = Tone(440, 0.5f, 0.5f);
    void SetUp() override {
        RegisterVehicleSystemsTypes();
        OpenLoopback();
    }
    // Returns the RMS level of what play starts. Levels depend on the mix, so callers divide them
    // by the level of the plain tone.
    double Level(const std::function<void()>& play) {
        // Gives the sound before time to die away, and the call after it throws away what was
        // rendered so far. Otherwise its tail would count in the next level.
        Seconds(0.6);
        audio->TakeRendered();
        play();
        Seconds(0.3);
        return Rms(Channel(audio->TakeRendered(), 0, 2400));
    }
};

TEST_F(VehicleAudioMix, OneShotsPlayAtTheirVolumes) {
    world->AddService<PhysicsWorld>(*world);
    GameObject* bus = CreateDemoVehicle(DemoVehicle::CityBus, {0, 50, 0});
    auto* src = bus->AddComponent<AudioSource>();
    src->playOnAwake = false;
    auto* va = bus->AddComponent<VehicleAudio>();
    va->audioSource = src;
    // One tone for every sound makes the levels comparable: a ratio to the plain tone is then the
    // volume scale itself.
    va->hornClip = va->brakeClip = va->specialClip = va->impactClip = tone.get();
    auto* vc = bus->GetComponent<VehicleController>();
    // The impacts below arrive through the controller's OnCollisionEnter.
    ASSERT_TRUE(vc->processContacts);
    ASSERT_TRUE(vc->extendedTireData);

    const double full = Level([&] { src->PlayOneShot(tone.get()); });
    // This level is the divisor of the ratios below, so a silent mix has to end the test here.
    ASSERT_GT(full, 0.05);
    struct Case {
        const char* what;
        std::function<void()> play;
        double scale;
    } cases[] = {
        {"horn", [&] { va->DoHorn(); }, 0.8},
        {"brake release", [&] { va->DoBrake(); }, 0.8},
        {"special horn", [&] { va->DoSpecial(); }, 0.8},
        {"impact at 25 m/s",
         [&] {
             Collision c;
             c.relativeVelocity = {0, 0, -25};
             vc->OnCollisionEnter(c);
         },
         0.5},
        {"impact at 10 m/s",
         [&] {
             Collision c;
             // The length of the whole vector counts: 6 and 8 make 10, and 10 / 50 = 0.2. Using
             // one axis would give 0.12 or 0.16.
             c.relativeVelocity = {6, 8, 0};
             vc->OnCollisionEnter(c);
         },
         0.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(Level(c.play) / full, c.scale, 0.03);
    }
    // Enabling again does not subscribe a second time: still one impact sound per impact.
    va->SetEnabled(false);
    va->SetEnabled(true);
    // With a second subscription the tone would play twice at once and the ratio would come out
    // near 1 instead of 0.5.
    EXPECT_NEAR(Level([&] {
                    Collision c;
                    c.relativeVelocity = {0, 0, 25};
                    vc->OnCollisionEnter(c);
                }) / full,
                0.5, 0.03);
    // Disabled: impacts are silent.
    va->SetEnabled(false);
    // This is an absolute level, not a ratio. The same impact while enabled gives half of full,
    // which is more than 0.025.
    EXPECT_LT(Level([&] {
                  Collision c;
                  c.relativeVelocity = {0, 0, 25};
                  vc->OnCollisionEnter(c);
              }),
              0.01);
}

}  // namespace
}  // namespace ew::test
