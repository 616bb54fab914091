/*
 * Keeps the play state of one emitter: a main voice, a list of one-shots and a start time for the
 * next Play. Starting and pausing only change this state; the audio system reads it on its next
 * update, gives voices their channels and advances their time. Stopping and seeking go to the
 * system at once.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_system.h"

namespace ew {

AudioSource::~AudioSource() {
    if (system_) system_->RemoveSource(this);
}

void AudioSource::Attach() {
    if (!system_)
        if (AudioSystem* s = AudioSystem::Current()) s->AddSource(this);
}

void AudioSource::OnEnable() {
    Attach();
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Stop comes first, because EndVoice needs system_ to release the channels.
    Stop();
    if (system_) system_->RemoveSource(this);
}

void AudioSource::EndVoice(Voice& v) {
    if (system_) system_->StopChannel(v.channel);
    v = Voice{};
}

void AudioSource::Play() {
    Attach();
    // Play on a running source restarts it rather than resuming.
    EndVoice(main_);
    if (!clip) return;
    main_.clip = clip;
    main_.active = true;
    // The time set while stopped is used once, limited to the clip's length. The channel stays -1
    // until the system's next update.
    main_.time = std::clamp(pendingTime_, 0.0, clip->lengthSeconds());
    pendingTime_ = 0;
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
    if (!c) return;
    Attach();
    Voice v;
    v.clip = c;
    v.active = true;
    v.volumeScale = volumeScale;
    // The voice holds its own clip, so changing the source's clip later does not cut it off.
    oneShots_.push_back(v);
}

void AudioSource::Stop() {
    EndVoice(main_);
    for (Voice& v : oneShots_) EndVoice(v);
    oneShots_.clear();
    pendingTime_ = 0;
}

void AudioSource::Pause() {
    main_.paused = true;
    for (Voice& v : oneShots_) v.paused = true;
}

void AudioSource::UnPause() {
    main_.paused = false;
    for (Voice& v : oneShots_) v.paused = false;
}

// Goes by state, not by sound: a voice that got no channel still counts as playing.
bool AudioSource::isPlaying() const {
    if (MainValid() && !main_.paused) return true;
    for (const Voice& v : oneShots_)
        if (v.active && !v.paused) return true;
    return false;
}

float AudioSource::time() const {
    return static_cast<float>(MainValid() ? main_.time : pendingTime_);
}

void AudioSource::SetTime(float seconds) {
    double len = clip ? clip->lengthSeconds() : 0.0;
    double t = std::clamp(static_cast<double>(seconds), 0.0, len);
    // With no main voice, or after another clip was assigned, the time waits for the next Play.
    // For a 3 s clip, 5 is stored as 3.
    if (!MainValid()) {
        pendingTime_ = t;
        return;
    }
    main_.time = t;
    if (system_) system_->SeekChannel(main_.channel, t);
}

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Method("Pause", &AudioSource::Pause)
        .Method("UnPause", &AudioSource::UnPause);
}

}  // namespace ew
