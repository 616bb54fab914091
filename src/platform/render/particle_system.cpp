/*
 * Runs particles thrown from a cone, on the CPU. Update hands the frame time to Simulate, which
 * ages, moves and removes the live particles first, then turns elapsed time into a whole number of
 * new ones through Emit. Play, Stop and Pause mainly set the flags Simulate reads on its next
 * step. While playing_ is set without emitting_, the system is only waiting for its last particles
 * to die.
 */
#include "platform/render/particle_system.h"

#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace ew {

void ParticleSystem::Start() {
    // Starts this system alone, so a child's own playOnAwake still decides for the child.
    if (playOnAwake && !playing_) Play(false);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) {
        // A system paused while emitting keeps both flags and resumes where it was; a stopped one
        // restarts from time 0, beside any particles still alive.
        if (!p->playing_ || !p->emitting_) p->time_ = 0, p->emitAccumulator_ = 0;
        p->playing_ = p->emitting_ = true;
        p->paused_ = false;
    }
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    for (ParticleSystem* p : Family(withChildren)) {
        // Stopping ends emission; live particles fade out unless cleared.
        p->emitting_ = false;
        // Simulate returns at once while paused, so without this the remaining particles would
        // freeze instead of fading.
        p->paused_ = false;
        if (clear) p->particles_.clear();
        if (p->particles_.empty()) p->playing_ = false;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren))
        if (p->playing_) p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

float ParticleSystem::Random01() {
    // Zero means not seeded yet; xorshift could never leave zero by itself.
    if (rng_ == 0) rng_ = 0x9E3779B9u ^ static_cast<uint32_t>(GetInstanceID() * 2654435761u);
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits over 2^24 fit a float exactly, so the result can be 0 but never 1.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int count) {
    const Transform* t = transform();
    const Vector3 origin = t->Position();
    const float tanA = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // The square root spreads points evenly over the disc; a plain random radius would crowd
        // the centre.
        float a = Random01() * 2 * Mathf::PI, r = std::sqrt(Random01());
        Vector3 local(std::cos(a) * r, std::sin(a) * r, 0);
        // Tilt grows with distance from the axis: at shapeAngle 25 a particle on the rim leaves at
        // 25 degrees, one at the centre straight along local z.
        Vector3 dir = Vec3::Normalized(Vector3(local.x * tanA, local.y * tanA, 1));
        Particle p;
        p.position = origin + t->TransformDirection(local * shapeRadius);
        p.velocity = t->TransformDirection(dir) * startSpeed;
        p.age = 0;
        // ColorAt divides by the lifetime, so it must not be zero.
        p.lifetime = std::max(startLifetime, 1e-3f);
        p.size = startSize;
        particles_.push_back(p);
    }
    // A direct Emit on a stopped system counts as playing until its particles die, without
    // starting emission.
    if (count > 0) playing_ = true;
}

void ParticleSystem::Simulate(float dt) {
    if (paused_ || dt <= 0) return;
    const Vector3 g(0, -9.81f * gravityModifier, 0);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle fills the gap, so i stays put to let that one be aged too; the
            // list order is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!playing_) return;
    if (emitting_) {
        time_ += dt;
        float span = dt;
        if (!loop && time_ >= duration) {
            // Only the part of the step before the end emits: at time 4.75 with duration 5, a step
            // of 0.5 gives a span of 0.25.
            span = std::max(0.0f, dt - (time_ - duration));
            emitting_ = false;
        }
        if (emission.enabled && emission.rateOverTime > 0) {
            emitAccumulator_ += span * emission.rateOverTime;
            int n = static_cast<int>(emitAccumulator_);
            // The fraction carries over, so low rates still emit: 2.5 gives 2 particles now and
            // leaves 0.5.
            emitAccumulator_ -= static_cast<float>(n);
            Emit(n);
        }
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    return Color::Lerp(startColor, endColor, p.age / p.lifetime);
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty()) return Bounds(transform()->Position(), Vector3(0));
    Bounds b(particles_[0].position, Vector3(0));
    for (const Particle& p : particles_) b.Encapsulate(p.position);
    // The box so far holds only particle centres, so it is widened for their size.
    b.extents += Vector3(startSize);
    return b;
}

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    // Play and Stop are bound through PlayAll and StopAll because a member pointer does not carry
    // default arguments.
    t.Base<Renderer>()
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("startLifetime", &ParticleSystem::startLifetime)
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("startSize", &ParticleSystem::startSize)
        .Field("startColor", &ParticleSystem::startColor)
        .Field("endColor", &ParticleSystem::endColor)
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("maxParticles", &ParticleSystem::maxParticles)
        .Field("shapeAngle", &ParticleSystem::shapeAngle)
        .Field("shapeRadius", &ParticleSystem::shapeRadius)
        .Field("emission", &ParticleSystem::emission)
        .Method("Play", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::PlayAll))
        .Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::StopAll));
}

}  // namespace ew
