#pragma once
// What the audio system asks of an output: play a clip on a channel from a time, keep its
// parameters current, pause, seek and stop it. Play state and time live in the system, so the
// null output and a real device report the same thing.
#include "platform/core/math.h"

namespace ew {

class AudioClip;

struct VoiceParams {
    float gain = 1;   // source volume × one-shot scale (master volume is the listener's)
    float pitch = 1;  // ≥ 0
    bool loop = false;
    bool positioned = false;  // false: 2-D, heard at the listener
    Vector3 position{0, 0, 0};
    float minDistance = 1;    // m: full volume inside
    float maxDistance = 500;  // m: no further attenuation beyond
    bool operator==(const VoiceParams&) const = default;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual bool IsNull() const { return false; }
    // A channel id ≥ 0, or -1 when no channel is free (the voice then runs silently).
    virtual int Start(const AudioClip& clip, double seconds, const VoiceParams& p) = 0;
    virtual void SetParams(int channel, const VoiceParams& p) = 0;
    virtual void SetPaused(int channel, bool paused) = 0;
    virtual void Seek(int channel, double seconds) = 0;
    virtual void Stop(int channel) = 0;
    // Listener pose in this game's left-handed coordinates, and the master volume.
    virtual void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up,
                             float gain) = 0;
    // Once per frame after the voices: refills streams.
    virtual void Update() = 0;
    // Loopback outputs only: mixes `frames` stereo frames (interleaved floats) into `out`.
    virtual bool CanRender() const { return false; }
    virtual void Render(float* out, int frames) { (void)out, (void)frames; }
    virtual int RenderRate() const { return 0; }
};

}  // namespace ew
