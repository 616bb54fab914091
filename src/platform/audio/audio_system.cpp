/*
 * Mixes the sources and the listener of a world into one output. Sources and listeners register
 * themselves through raw pointers, and once per frame Update sends the listener pose, advances the
 * voices by real time, starts, adjusts or ends their channels, then updates the backend. An output
 * that can render is also pulled for as many samples as the frame lasted, to be kept in memory or
 * written to a WAV file. Play state lives in the sources, so timing does not depend on the output.
 */
#include "platform/audio/audio_system.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/openal_backend.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ew {

AudioSystem::AudioSystem(World& world, AudioSystemOptions options) : world_(&world) {
    std::string error;
    switch (options.output) {
        case AudioSystemOptions::Output::Device:
            backend_ = OpenALBackend::OpenDevice(error);
            if (!backend_) Debug::LogWarning("Audio: no sound device ({}); sounds are silent", error);
            break;
        case AudioSystemOptions::Output::Loopback:
            backend_ = OpenALBackend::OpenLoopback(options.loopbackRate, error);
            if (!backend_) Debug::LogWarning("Audio: no loopback mixer ({}); sounds are silent", error);
            break;
        case AudioSystemOptions::Output::Null:
            break;
    }
    // Covers both the Null choice and a failed open, so the rest of the code can use backend_
    // without a check.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    keepRendered_ = options.keepRendered;
    if (backend_->CanRender() && !options.captureWav.empty()) {
        SF_INFO info{};
        info.samplerate = backend_->RenderRate();
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        capture_ = sf_open(options.captureWav.c_str(), SFM_WRITE, &info);
        if (!capture_)
            Debug::LogError("Audio: cannot write the capture '{}': {}", options.captureWav,
                            sf_strerror(nullptr));
    }
    systemId_ = world.AddSystem(
        Stage::Render, [this] { Update(); }, 200);
    // The newest system becomes the current one, which sources and listeners attach to.
    current_ = this;
}

AudioSystem::~AudioSystem() {
    // The world may outlive us: detach everything that still points here.
    for (AudioSource* s : sources_) {
        s->system_ = nullptr;
        s->systemIndex_ = -1;
        s->main_.channel = -1;
        s->main_.running = false;
        for (auto& v : s->oneShots_) v.channel = -1, v.running = false;
    }
    for (AudioListener* l : listeners_) l->system_ = nullptr;
    // The world is touched only while it is still the current one; otherwise the pointer may no
    // longer be valid.
    if (World::Current() == world_) world_->RemoveSystem(systemId_);
    if (capture_) sf_close(capture_);
    MakeCurrent();
    backend_.reset();
    if (current_ == this) current_ = nullptr;
}

void AudioSystem::MakeCurrent() {
    // Only the OpenAL output needs this; for another backend the cast gives null and nothing
    // happens.
    if (auto* al = dynamic_cast<OpenALBackend*>(backend_.get())) al->MakeCurrent();
}

void AudioSystem::AddSource(AudioSource* s) {
    s->system_ = this;
    s->systemIndex_ = static_cast<int>(sources_.size());
    sources_.push_back(s);
}

void AudioSystem::RemoveSource(AudioSource* s) {
    int i = s->systemIndex_;
    // Checks that the slot really holds this source, so a source that is not in the list is only
    // reset.
    if (i >= 0 && i < static_cast<int>(sources_.size()) && sources_[static_cast<size_t>(i)] == s) {
        // The last entry fills the gap, so removal takes constant time but changes the order.
        // Removing index 1 of 4 moves entry 3 to slot 1 and updates its index.
        sources_[static_cast<size_t>(i)] = sources_.back();
        sources_[static_cast<size_t>(i)]->systemIndex_ = i;
        sources_.pop_back();
    }
    s->system_ = nullptr;
    s->systemIndex_ = -1;
}

void AudioSystem::AddListener(AudioListener* l) {
    // Removing first prevents duplicates and moves a listener that is enabled again to the end,
    // where it is the one heard.
    RemoveListener(l);
    l->system_ = this;
    listeners_.push_back(l);
}

void AudioSystem::RemoveListener(AudioListener* l) {
    std::erase(listeners_, l);
    l->system_ = nullptr;
}

void AudioSystem::SetMasterVolume(float v) {
    masterVolume_ = std::clamp(v, 0.0f, 1.0f);
}

void AudioSystem::PauseAll() {
    if (allPaused_) return;
    allPaused_ = true;
    MakeCurrent();
    auto pause = [this](AudioSource::Voice& v) {
        if (v.active && v.running) backend_->SetPaused(v.channel, true);
        // A voice that is not running does not advance, so it continues from the same time later.
        v.running = false;
    };
    for (AudioSource* s : sources_) {
        if (s->ignoreListenerPause) continue;
        pause(s->main_);
        for (auto& v : s->oneShots_) pause(v);
    }
}

void AudioSystem::ResumeAll() {
    // Voices have running false while they want to play, and UpdateSource unpauses a channel on
    // exactly that difference.
    allPaused_ = false;
}  // the next update resumes each voice

void AudioSystem::UpdateListener() {
    Vector3 pos{0, 0, 0}, fwd = Vec3::forward, up = Vec3::up;
    // With no listener, the ears sit at the origin with the default axes.
    if (!listeners_.empty()) {
        Transform* t = listeners_.back()->transform();
        pos = t->Position();
        fwd = t->Forward();
        up = t->Up();
    }
    backend_->SetListener(pos, fwd, up, masterVolume_);
}

void AudioSystem::UpdateSource(AudioSource& s, float dt) {
    const float pitch = s.pitch > 0 ? s.pitch : 0.0f;  // also turns NaN into silence-speed 0
    VoiceParams p;
    p.pitch = pitch;
    p.positioned = s.spatialBlend >= 0.5f;
    if (p.positioned) p.position = s.transform()->Position();
    p.minDistance = s.minDistance;
    p.maxDistance = s.maxDistance;
    const float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);

    auto step = [&](AudioSource::Voice& v, bool isMain) -> bool {  // false: the voice ended
        AudioClip* c = v.clip.get();
        // Assigning another clip to the source ends the main voice, while one-shots play on.
        if (!c || (isMain && s.clip.get() != c)) return false;
        // Time moves only if the voice was running at the last update, so a new voice starts
        // exactly at its set time instead of one frame in.
        if (v.running) v.time += static_cast<double>(dt) * pitch;
        const double len = c->lengthSeconds();
        const bool loop = isMain && s.loop;
        if (v.time >= len) {
            // One-shots end here even on a looping source. The length check keeps fmod from
            // dividing by zero on an empty clip.
            if (!loop || len <= 0) return false;
            // Keeps the overshoot: 5.5 s into a 2 s loop becomes 1.5 s.
            v.time = std::fmod(v.time, len);
        }
        // The parameters are shared by the source's voices, so gain and loop are set anew for
        // each. Volume 0.8 with a one-shot scale of 0.5 gives 0.4.
        p.gain = gain * v.volumeScale;
        p.loop = loop;
        const bool want = !v.paused;
        // A voice without a channel asks again on each update and passes its current time, so it
        // joins midway once a channel is free.
        if (v.channel < 0) {
            if (want) v.channel = backend_->Start(*c, v.time, p);  // -1: no free channel, runs silently
        } else {
            backend_->SetParams(v.channel, p);
            // Sent only when the state changes, not every frame.
            if (want != v.running) backend_->SetPaused(v.channel, !want);
        }
        // Set even without a channel, so a silent voice keeps time and ends when it should.
        v.running = want;
        return true;
    };

    if (s.main_.active && !step(s.main_, true)) s.EndVoice(s.main_);
    for (size_t i = 0; i < s.oneShots_.size();) {
        if (step(s.oneShots_[i], false)) {
            ++i;
            continue;
        }
        s.EndVoice(s.oneShots_[i]);
        // The last one-shot moves into this slot, so i stays put and the moved voice is stepped
        // next.
        s.oneShots_[i] = s.oneShots_.back();
        s.oneShots_.pop_back();
    }
}

void AudioSystem::Update() {
    MakeCurrent();
    // Real time, as a sound device plays: a device keeps playing through a frame-time cap or a
    // zero time scale, and this keeps the null output in step with it.
    const float dt = Time::unscaledDeltaTime;
    UpdateListener();
    for (AudioSource* s : sources_)
        if (!allPaused_ || s->ignoreListenerPause) UpdateSource(*s, dt);
    backend_->Update();
    if (backend_->CanRender() && (keepRendered_ || capture_)) {
        // The fraction is carried over so the rendered length does not drift. At 44100 Hz, frames
        // of 0.016 s are 705.6 samples long: the first renders 705 and carries 0.6, the next
        // reaches 706.2 and renders 706.
        renderCarry_ += static_cast<double>(dt) * backend_->RenderRate();
        int frames = static_cast<int>(renderCarry_);
        renderCarry_ -= frames;
        RenderFrames(frames);
    }
}

void AudioSystem::RenderFrames(int frames) {
    if (!backend_->CanRender() || frames <= 0) return;
    MakeCurrent();
    // Two floats per stereo frame.
    mixScratch_.resize(static_cast<size_t>(frames) * 2);
    backend_->Render(mixScratch_.data(), frames);
    // Appends to what was kept before, so memory grows with the rendered time.
    if (keepRendered_) rendered_.insert(rendered_.end(), mixScratch_.begin(), mixScratch_.end());
    // This call counts frames, not single samples, so the count is not doubled.
    if (capture_) sf_writef_float(capture_, mixScratch_.data(), frames);
}

}  // namespace ew
