#pragma once
// The vehicle's sounds and its simulated gearbox. The dynamics have no gears, so the gear and
// the engine speed the player sees and hears (and the fuel burn reads) are derived every frame
// from how fast the driven wheels turn.
//
// Scene wiring (on the vehicle root, beside VehicleController):
//   audioSource        an AudioSource for the one-shots (impact, horn, brake release, special)
//   engine.audioSource the engine loop's AudioSource (its clip is swapped by EngineSound)
//   wheels.skidAudioSource  the tyre-skid loop's AudioSource (its clip set in the scene)
//   impactClip, hornClip, brakeClip, specialClip
// The vehicle's trigger volume must report "Finish" zones here (same object or its body).
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/physics/physics_messages.h"
#include "vehicle/vehicle_controller.h"

namespace ew {

class VehicleAudio : public Behaviour, public PhysicsMessages {
public:
    // Engine sound and simulated gearbox settings.
    struct Engine {
        Ref<AudioSource> audioSource;
        float idleRpm = 600;  // rpm
        float idlePitch = 0.25f;
        float idleVolume = 0.4f;
        float maxRpm = 6000;  // rpm
        float maxPitch = 1.5f;
        float maxVolume = 0.6f;
        float throttleRpmBoost = 500;  // rpm at full throttle
        float throttleVolumeBoost = 0.4f;
        float wheelsToEngineRatio = 13.6f;
        int gears = 5;
        float gearDownRpm = 2500;       // rpm right after an upshift
        float gearUpRpm = 5000;         // rpm at which the next gear engages
        float gearUpRpmRate = 5;        // smoothing per second after an upshift
        float gearDownRpmRate = 6;      // smoothing per second after a downshift
        float volumeChangeRateUp = 48;  // per second
        float volumeChangeRateDown = 16;
        static void Reflect(TypeBuilder<Engine>& t);
    };
    // Tyre skid sound settings.
    struct Wheels {
        Ref<AudioSource> skidAudioSource;
        float skidMinSlip = 2;  // m/s
        float skidMaxSlip = 7;  // m/s
        float skidMinPitch = 0.9f;
        float skidMaxPitch = 0.8f;
        float skidMaxVolume = 0.75f;
        static void Reflect(TypeBuilder<Wheels>& t);
    };

    bool Finish = false;  // raised once the vehicle enters the finish area
    Ref<AudioSource> audioSource;
    Ref<AudioClip> impactClip, hornClip, brakeClip, specialClip;
    Engine engine;
    Wheels wheels;
    float skidRatioChangeRate = 40;        // per second
    float wheelsRpmChangeRateLimit = 400;  // rpm per second
    Ref<VehicleController> vehicle;

    int simulatedGear() const { return m_gear; }
    float simulatedEngineRpm() const { return m_engineRpm; }

    void DoHorn();
    void DoBrake();
    void DoSpecial();

    // One frame of the gearbox and the sounds from the given wheel data (Update passes the
    // vehicle's own); public so the gearbox can be driven without a physics world.
    void Simulate(const std::vector<VehicleWheelState>& wheelData, float throttle, float dt);

    // The gear and target engine speed for a smoothed driven-wheel speed (rpm).
    struct GearTarget {
        int gear;
        float rpm;
    };
    static GearTarget GearFor(const Engine& e, float wheelsRpm);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(Collider* other) override;

    static void Reflect(TypeBuilder<VehicleAudio>& t);

    // Working values (read by tests and telemetry).
    float m_wheelsRpm = 0;
    int m_gear = 0, m_lastGear = 0;
    float m_engineRpm = 0;
    float m_engineThrottleRpm = 0;
    float m_engineRpmDamp = 0;
    float m_skidRatio = 0;

private:
    void DoImpactAudio();
    void PlayOnce(AudioClip* clip, float volume);
    bool subscribed_ = false;
};

}  // namespace ew
