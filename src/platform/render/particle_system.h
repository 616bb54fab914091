#pragma once
// ParticleSystem: simple billboard particles from a cone, simulated on the CPU every frame
// (headless too, so play state and counts are testable) and drawn as camera-facing quads.
#include <vector>

#include "platform/render/renderer.h"

namespace ew {

struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10;  // particles per second
    static void Reflect(TypeBuilder<EmissionModule>& t) {
        t.Field("enabled", &EmissionModule::enabled).Field("rateOverTime", &EmissionModule::rateOverTime);
    }
};

class ParticleSystem : public Renderer {
public:
    float duration = 5;  // s
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5;  // s
    float startSpeed = 5;     // m/s
    float startSize = 1;      // m
    Color startColor = Color::white();
    Color endColor{1, 1, 1, 0};  // colour at the end of a particle's life
    float gravityModifier = 0;   // x 9.81 m/s^2
    int maxParticles = 1000;
    float shapeAngle = 25;  // cone half angle, degrees
    float shapeRadius = 1;  // m
    EmissionModule emission;

    struct Particle {
        Vector3 position, velocity;
        float age, lifetime, size;
    };

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, bool clear = false);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isEmitting() const { return playing_ && !paused_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    Color ColorAt(const Particle& p) const;

    void PlayAll() { Play(true); }  // for data bindings
    void StopAll() { Stop(true); }
    void Simulate(float dt);  // one step; Update calls it with the frame time

    void Start() override;
    void Update() override;
    Bounds bounds() const override;
    bool HasGeometry() const override { return !particles_.empty(); }
    bool BoundsFollowTransform() const override { return false; }
    static void Reflect(TypeBuilder<ParticleSystem>& t);

private:
    std::vector<ParticleSystem*> Family(bool withChildren);
    float Random01();
    std::vector<Particle> particles_;
    bool playing_ = false, paused_ = false, emitting_ = false;
    float time_ = 0, emitAccumulator_ = 0;
    uint32_t rng_ = 0;
};

}  // namespace ew
