#pragma once
#include "platform/audio/audio_backend.h"

namespace ew {

// No sound device: every channel "plays" silently; the system still advances play state.
class NullAudioBackend : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    bool IsNull() const override { return true; }
    int Start(const AudioClip&, double, const VoiceParams&) override { return 0; }
    void SetParams(int, const VoiceParams&) override {}
    void SetPaused(int, bool) override {}
    void Seek(int, double) override {}
    void Stop(int) override {}
    void SetListener(const Vector3&, const Vector3&, const Vector3&, float) override {}
    void Update() override {}
};

}  // namespace ew
