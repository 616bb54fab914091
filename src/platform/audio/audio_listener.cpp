/*
 * Registers the listener with the current audio system while enabled and forwards the master
 * volume to that system.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"

namespace ew {

// The system keeps plain pointers, so a listener must leave the list before it dies.
AudioListener::~AudioListener() {
    if (system_) system_->RemoveListener(this);
}

void AudioListener::OnEnable() {
    if (AudioSystem* s = AudioSystem::Current()) s->AddListener(this);
}

void AudioListener::OnDisable() {
    if (system_) system_->RemoveListener(this);
}

float AudioListener::volume() {
    AudioSystem* s = AudioSystem::Current();
    return s ? s->masterVolume() : 1.0f;
}

void AudioListener::SetVolume(float v) {
    if (AudioSystem* s = AudioSystem::Current()) s->SetMasterVolume(v);
}

}  // namespace ew
