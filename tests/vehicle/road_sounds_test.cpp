// The sounds of the road measured from the mix: tyres and wind grow with speed (silent at
// rest), the tyres roar more on soft ground, the city is heard near a city and the birds away
// from it, and the cab view turns all of them down.
#include "vehicle/road_sounds.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_test_support.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physic_material.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "vehicle/city_ambience_zone.h"
#include "vehicle/register_vehicle_systems.h"

namespace ew::test {
namespace {

class RoadMix : public AudioWorld {
public:
    std::unique_ptr<AudioClip> tone = Tone(300, 1.0f, 0.5f);
    BoxCollider* ground = nullptr;
    VehicleController* bus = nullptr;
    RoadSounds* rs = nullptr;
    EngineSound* es = nullptr;
    AudioSource* sources[4] = {};
    float kmh = 0;

    void SetUp() override {
        RegisterVehicleSystemsTypes();
        OpenLoopback();
        world->AddService<PhysicsWorld>(*world);
        auto* g = Make("Ground");
        g->transform()->SetPosition({0, -0.5f, 0});
        ground = g->AddComponent<BoxCollider>();
        ground->size = {4000, 1, 4000};
        GameObject* v = CreateDemoVehicle(DemoVehicle::CityBus, {0, 0.05f, -1500});
        bus = v->GetComponent<VehicleController>();
        rs = v->AddComponent<RoadSounds>();
        auto* engine = Make("Engine", v);
        es = engine->AddComponent<EngineSound>();
        rs->engineSound = es;
        for (int i = 0; i < 4; ++i) {
            auto* s = Make("Loop", v)->AddComponent<AudioSource>();
            s->playOnAwake = false;
            sources[i] = s;
        }
        rs->tyres = sources[0];
        rs->wind = sources[1];
        rs->city = sources[2];
        rs->country = sources[3];
        Seconds(1, 0.02);  // on its springs
    }
    // One loop at a time carries the tone; the others are silent.
    void Only(int which) {
        for (int i = 0; i < 4; ++i) sources[i]->clip = i == which ? tone.get() : nullptr;
    }
    void Roll(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02); ++i) {
            Rigidbody* b = bus->body();
            b->SetVelocity(Vector3{0, b->velocity().y, kmh / 3.6f});
            world->Step(0.02);
        }
    }
    // RMS of the mix over half a second once the levels have settled at `speed`.
    double Level(int which, float speed) {
        Only(which);
        kmh = speed;
        Roll(2.0);
        audio->TakeRendered();
        Roll(0.5);
        return Rms(Channel(audio->TakeRendered(), 0));
    }
};

TEST_F(RoadMix, TyresAndWindFollowSpeedFromSilenceAtRest) {
    const double full = [&] {
        Only(0);
        rs->SetEnabled(false);
        sources[0]->volume = 1;
        sources[0]->Play();
        Seconds(0.5);
        audio->TakeRendered();
        Seconds(0.5);
        double r = Rms(Channel(audio->TakeRendered(), 0));
        sources[0]->Stop();
        rs->SetEnabled(true);
        return r;
    }();
    ASSERT_GT(full, 0.05);
    struct Case {
        const char* what;
        int source;
        float at0, at30, at70;  // share of the tone at full volume
    } cases[] = {
        {"tyres", 0, 0.0f, 0.16f, 0.25f},  // 0.3 x (speed / 90) ^ 0.7
        {"wind", 1, 0.0f, 0.0f, 0.08f},    // 0.2 x ((speed - 25) / 75) ^ 1.5
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double l0 = Level(c.source, 0) / full, l30 = Level(c.source, 30) / full,
               l70 = Level(c.source, 70) / full;
        EXPECT_NEAR(l0, c.at0, 0.01);
        EXPECT_NEAR(l30, c.at30, 0.03);
        EXPECT_NEAR(l70, c.at70, 0.03);
        EXPECT_GT(l70, l30);
        if (c.source == 0) {
            EXPECT_GT(l30, 0.05) << "the tyres are heard at town speed";
        }
        // under the engine: its loop idles at 0.4 and runs at 0.6 and above
        EXPECT_LT(l70, 0.4);
    }
    // Off the road the tyres are louder at the same speed.
    double road = Level(0, 50) / full;
    ground->sharedMaterial = PhysicMaterial::Soft();
    double grass = Level(0, 50) / full;
    EXPECT_GT(grass, road * 1.25) << "road " << road << ", grass " << grass;
    EXPECT_NEAR(rs->softShare, 1.0f, 1e-6f);
    // The cab view turns it down.
    es->currentCamera = 3;
    double cab = Level(0, 50) / full;
    EXPECT_NEAR(cab / grass, rs->cabVolume, 0.05);
}

TEST_F(RoadMix, CityNearACityBirdsInTheCountry) {
    auto* zone = Make("City Ambience")->AddComponent<CityAmbienceZone>();
    zone->transform()->SetPosition({0, 30, -1500});  // the bus stands at its centre
    struct Case {
        const char* where;
        Vector3 zoneAt;
        bool cityHeard, birdsHeard;
    } cases[] = {
        {"in the city", {0, 30, -1500}, true, false},
        {"on its edge", {500, 0, -1500}, true, true},
        {"in the country", {1500, 0, -1500}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        zone->transform()->SetPosition(c.zoneAt);
        double cityLevel = Level(2, 0), birds = Level(3, 0);
        EXPECT_EQ(cityLevel > 0.01, c.cityHeard) << cityLevel;
        EXPECT_EQ(birds > 0.01, c.birdsHeard) << birds;
    }
    // Birds give way to the wind at speed; with the zone gone the city is silent.
    double still = Level(3, 0), fast = Level(3, 80);
    EXPECT_LT(fast, still * 0.6);
    zone->SetEnabled(false);
    zone->transform()->SetPosition({0, 0, -1500});
    EXPECT_LT(Level(2, 0), 0.005);
}

}  // namespace
}  // namespace ew::test
