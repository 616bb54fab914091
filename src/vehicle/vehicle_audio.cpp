/*
 * Derives a gear and an engine speed from the driven wheels and uses them to shape the engine
 * loop, while tyre slip shapes the skid loop. Update hands the vehicle's wheel states and throttle
 * to Simulate, which smooths the wheel speed, asks GearFor for a target and eases the stored
 * values towards it, so each frame builds on the last. One-shot sounds go through PlayOnce
 * instead. OnEnable must run first: it turns on the contact and tyre data that the impact and skid
 * sounds depend on.
 */
#include "vehicle/vehicle_audio.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"

namespace ew {

namespace {
// Radians become degrees, and one rpm is 6 degrees per second, so 10 rad/s is about 95.5 rpm.
constexpr float kRadPerSecToRpm = 57.29578f / 6.0f;
constexpr float kOneShotVolume = 0.8f;
constexpr float kImpactVolumeDivisor = 50.0f;  // m/s of impact for full volume
}  // namespace

// First gear lasts until the engine reaches gearUpRpm, and each later gear covers one span between
// the shift points. With the default settings, 500 wheel rpm gives x = 6800 and d = 2400, so
// second gear at 4900 rpm. At 600 wheel rpm, d = 3760 passes one span of 2500, so third gear at
// 2500 + 1260 = 3760 rpm.
VehicleAudio::GearTarget VehicleAudio::GearFor(const Engine& e, float wheelsRpm) {
    const float x = wheelsRpm * e.wheelsToEngineRatio;
    GearTarget r{0, 0};
    // Below 1 wheel rpm in either direction the gear is 0, so a vehicle at rest doesn't flicker
    // between first and reverse.
    if (std::fabs(wheelsRpm) < 1.0f) {
        r = {0, std::fabs(x) + e.idleRpm};
    } else if (x < 0) {
        r = {-1, std::fabs(x) + e.idleRpm};
    } else if (x < e.gearUpRpm - e.idleRpm) {
        r = {1, x + e.idleRpm};
    } else {
        const float d = x - (e.gearUpRpm - e.idleRpm);
        const float span = e.gearUpRpm - e.gearDownRpm;
        // A tuning with no span between the shift points would divide by zero: stay in the top gear.
        const int gear = span > 0 ? 2 + static_cast<int>(d / span) : e.gears + 1;
        if (gear > e.gears) {
            // The top gear has no next shift, so the speed keeps climbing instead of wrapping back
            // to gearDownRpm. With the defaults, 1100 wheel rpm gives d = 10560, and 2500 + 10560
            // - 2500 * 3 = 5560 rpm.
            r = {e.gears, e.gearDownRpm + d - span * static_cast<float>(e.gears - 2)};
        } else {
            r = {gear, e.gearDownRpm + std::fmod(d, span)};
        }
    }
    // Reverse and the top gear have no upper shift point, so this limit is what stops their engine
    // speed at maxRpm.
    r.rpm = Mathf::Clamp(r.rpm, 10.0f, e.maxRpm);
    return r;
}

void VehicleAudio::OnEnable() {
    if (!vehicle) vehicle = GetComponent<VehicleController>();
    if (vehicle) {
        vehicle->processContacts = true;
        vehicle->extendedTireData = true;
        // Subscribed once for the life of this component (the list has no removal), through a
        // handle so a destroyed VehicleAudio is never called; a disabled one stays silent.
        if (!subscribed_) {
            Ref<VehicleAudio> self = this;
            vehicle->onImpact.push_back([self] {
                if (VehicleAudio* a = self.get(); a && a->isActiveAndEnabled()) a->DoImpactAudio();
            });
            subscribed_ = true;
        }
    } else {
        Debug::LogWarning(
            "VehicleAudio on \"{}\": no VehicleController on the object; gearbox and sounds idle",
            gameObject()->Name());
    }
    // GearFor counts gears - 2 spans between second and top gear, which needs at least two gears.
    if (engine.gears < 2) engine.gears = 2;
    // Enabling starts the gearbox from standing wheels; the smoothed speed then climbs to the real
    // one at wheelsRpmChangeRateLimit.
    m_engineRpmDamp = engine.gearUpRpmRate;
    m_wheelsRpm = 0;
}

void VehicleAudio::OnDisable() {
    if (engine.audioSource) engine.audioSource->Stop();
}

void VehicleAudio::Update() {
    if (!vehicle) return;
    Simulate(vehicle->wheelState(), vehicle->throttleInput, Time::deltaTime);
}

void VehicleAudio::Simulate(const std::vector<VehicleWheelState>& wheelData, float throttle, float dt) {
    // 1. Average speed of the driven wheels.
    float sum = 0;
    int driven = 0;
    for (const VehicleWheelState& w : wheelData) {
        if (!w.driven) continue;
        sum += w.angularVelocity;
        ++driven;
    }
    // Without a driven wheel there is no average to take, and the division below would be by zero.
    // The gear and engine speed keep their last values.
    if (driven == 0) {
        if (engine.audioSource) engine.audioSource->Stop();
        return;
    }
    const float averageRpm = sum / static_cast<float>(driven) * kRadPerSecToRpm;

    // 2-3. Smoothed wheel speed, then gear and target engine speed.
    m_wheelsRpm = Mathf::MoveTowards(m_wheelsRpm, averageRpm, wheelsRpmChangeRateLimit * dt);
    const GearTarget target = GearFor(engine, m_wheelsRpm);
    m_gear = target.gear;

    // 4. A shift changes how quickly the engine speed follows.
    if (m_gear != m_lastGear)
        m_engineRpmDamp = m_gear > m_lastGear ? engine.gearUpRpmRate : engine.gearDownRpmRate;

    // 5.
    m_engineRpm = Mathf::Lerp(m_engineRpm, target.rpm, m_engineRpmDamp * dt);
    // The throttle's share is kept apart from m_engineRpm, so simulatedEngineRpm() reports the
    // gearbox value without it; only the sound uses the sum.
    m_engineThrottleRpm =
        Mathf::Lerp(m_engineThrottleRpm, throttle * engine.throttleRpmBoost, m_engineRpmDamp * dt);

    // 6. Engine loop.
    if (AudioSource* src = engine.audioSource.get()) {
        // With the defaults, a sum of 3300 rpm lies halfway between 600 and 6000, giving r = 0.5
        // and a pitch of 0.875.
        const float r = Mathf::InverseLerp(engine.idleRpm, engine.maxRpm, m_engineRpm + m_engineThrottleRpm);
        src->pitch = Mathf::Lerp(engine.idlePitch, engine.maxPitch, r);
        const float volumeTarget = Mathf::Lerp(engine.idleVolume, engine.maxVolume, r) +
                                   std::fabs(throttle) * engine.throttleVolumeBoost;
        // With the defaults the volume rises three times as fast as it falls: in a frame of 1/60 s
        // it closes 0.8 of the gap going up and about 0.27 going down.
        const float rate =
            volumeTarget > src->volume ? engine.volumeChangeRateUp : engine.volumeChangeRateDown;
        src->volume = Mathf::Lerp(src->volume, volumeTarget, dt * rate);
        src->loop = true;
        if (!src->isPlaying()) src->Play();
    }

    // 7. Tyre skid, from every wheel on hard ground.
    float skid = 0;
    for (const VehicleWheelState& w : wheelData) {
        if (w.groundKind == GroundKind::Soft) continue;
        // The wheels are summed, not averaged, so more sliding wheels make a stronger skid. With
        // the defaults, a slip of 4.5 m/s counts 0.5, and two such wheels give 1.
        skid += Mathf::InverseLerp(wheels.skidMinSlip, wheels.skidMaxSlip, w.combinedTireSlip);
    }
    m_skidRatio = Mathf::Lerp(m_skidRatio, skid, skidRatioChangeRate * dt);
    if (AudioSource* src = wheels.skidAudioSource.get()) {
        src->pitch = Mathf::Lerp(wheels.skidMinPitch, wheels.skidMaxPitch, m_skidRatio);
        src->volume = Mathf::Lerp(0.0f, wheels.skidMaxVolume, m_skidRatio);
        src->loop = true;
        // The loop keeps running at zero volume between skids, so a new skid only has to raise the
        // volume.
        if (!src->isPlaying()) src->Play();
    }

    // 8.
    m_lastGear = m_gear;
}

void VehicleAudio::PlayOnce(AudioClip* clip, float volume) {
    if (audioSource && clip) audioSource->PlayOneShot(clip, volume);
}

void VehicleAudio::DoImpactAudio() {
    if (!vehicle) return;
    // The volume follows the strength of the hit and not its direction: 10 m/s gives 0.2.
    PlayOnce(impactClip, Vec3::Magnitude(vehicle->localImpactVelocity()) / kImpactVolumeDivisor);
}

void VehicleAudio::DoHorn() {
    PlayOnce(hornClip, kOneShotVolume);
}
void VehicleAudio::DoBrake() {
    PlayOnce(brakeClip, kOneShotVolume);
}
void VehicleAudio::DoSpecial() {
    PlayOnce(specialClip, kOneShotVolume);
}

// Nothing here lowers the flag again, so it stays raised after the vehicle leaves the zone.
void VehicleAudio::OnTriggerEnter(Collider* other) {
    if (other && other->CompareTag("Finish")) Finish = true;
}

void VehicleAudio::Engine::Reflect(TypeBuilder<Engine>& t) {
    t.Field("audioSource", &Engine::audioSource)
        .Field("idleRpm", &Engine::idleRpm)
        .Field("idlePitch", &Engine::idlePitch)
        .Field("idleVolume", &Engine::idleVolume)
        .Field("maxRpm", &Engine::maxRpm)
        .Field("maxPitch", &Engine::maxPitch)
        .Field("maxVolume", &Engine::maxVolume)
        .Field("throttleRpmBoost", &Engine::throttleRpmBoost)
        .Field("throttleVolumeBoost", &Engine::throttleVolumeBoost)
        .Field("wheelsToEngineRatio", &Engine::wheelsToEngineRatio)
        .Field("gears", &Engine::gears)
        .Field("gearDownRpm", &Engine::gearDownRpm)
        .Field("gearUpRpm", &Engine::gearUpRpm)
        .Field("gearUpRpmRate", &Engine::gearUpRpmRate)
        .Field("gearDownRpmRate", &Engine::gearDownRpmRate)
        .Field("volumeChangeRateUp", &Engine::volumeChangeRateUp)
        .Field("volumeChangeRateDown", &Engine::volumeChangeRateDown);
}

void VehicleAudio::Wheels::Reflect(TypeBuilder<Wheels>& t) {
    t.Field("skidAudioSource", &Wheels::skidAudioSource)
        .Field("skidMinSlip", &Wheels::skidMinSlip)
        .Field("skidMaxSlip", &Wheels::skidMaxSlip)
        .Field("skidMinPitch", &Wheels::skidMinPitch)
        .Field("skidMaxPitch", &Wheels::skidMaxPitch)
        .Field("skidMaxVolume", &Wheels::skidMaxVolume);
}

// The m_ working values are not registered; Simulate rebuilds them while running.
void VehicleAudio::Reflect(TypeBuilder<VehicleAudio>& t) {
    t.Field("Finish", &VehicleAudio::Finish)
        .Field("audioSource", &VehicleAudio::audioSource)
        .Field("impactClip", &VehicleAudio::impactClip)
        .Field("hornClip", &VehicleAudio::hornClip)
        .Field("brakeClip", &VehicleAudio::brakeClip)
        .Field("specialClip", &VehicleAudio::specialClip)
        .Field("engine", &VehicleAudio::engine)
        .Field("wheels", &VehicleAudio::wheels)
        .Field("skidRatioChangeRate", &VehicleAudio::skidRatioChangeRate)
        .Field("wheelsRpmChangeRateLimit", &VehicleAudio::wheelsRpmChangeRateLimit)
        .Field("vehicle", &VehicleAudio::vehicle)
        .Method("DoHorn", &VehicleAudio::DoHorn)
        .Method("DoBrake", &VehicleAudio::DoBrake)
        .Method("DoSpecial", &VehicleAudio::DoSpecial);
}

}  // namespace ew
