#include "platform/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_decoder.h"
#include "platform/core/log.h"

namespace ew {
namespace {

uint64_t KeyOf(ObjectTable::Handle h) {
    return (static_cast<uint64_t>(h.index) << 32) | h.generation;
}

// This game is left-handed with z forward; OpenAL is right-handed with -z forward.
void ToAL(const Vector3& v, float out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::OpenDevice(std::string& error) {
    std::unique_ptr<OpenALBackend> b(new OpenALBackend);
    b->device_ = alcOpenDevice(nullptr);
    if (!b->device_) {
        error = "the default sound device cannot be opened";
        return nullptr;
    }
    if (const ALCchar* n = alcGetString(b->device_, ALC_DEVICE_SPECIFIER)) b->deviceName_ = n;
    if (!b->CreateContext(nullptr, error)) return nullptr;
    ALCint rate = 0;
    alcGetIntegerv(b->device_, ALC_FREQUENCY, 1, &rate);
    b->rate_ = rate;
    return b;
}

std::unique_ptr<OpenALBackend> OpenALBackend::OpenLoopback(int rate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "ALC_SOFT_loopback is not available";
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !supported || !render) {
        error = "ALC_SOFT_loopback functions are missing";
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> b(new OpenALBackend);
    b->device_ = open(nullptr);
    if (!b->device_) {
        error = "the loopback device cannot be opened";
        return nullptr;
    }
    if (!supported(b->device_, rate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        error = "the loopback device cannot render stereo float at " + std::to_string(rate) + " Hz";
        return nullptr;
    }
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                              ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT,
                              ALC_FLOAT_SOFT,
                              ALC_FREQUENCY,
                              rate,
                              0};
    b->loopback_ = true;
    b->rate_ = rate;
    b->deviceName_ = "loopback";
    b->render_ = reinterpret_cast<void (*)(ALCdevice*, void*, int)>(render);
    if (!b->CreateContext(attributes, error)) return nullptr;
    return b;
}

bool OpenALBackend::CreateContext(const int* attributes, std::string& error) {
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        error = "no audio context could be created";
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);  // full volume inside minDistance, then 1/d
    alDopplerFactor(0.0f);                         // no velocities are fed in
    channels_.reserve(kMaxChannels);
    return true;
}

OpenALBackend::~OpenALBackend() {
    if (context_) {
        MakeCurrent();
        for (Channel& ch : channels_) {
            alSourceStop(ch.source);
            alSourcei(ch.source, AL_BUFFER, 0);
            alDeleteSources(1, &ch.source);
            if (ch.buffers[0]) alDeleteBuffers(kStreamBuffers, ch.buffers.data());
        }
        for (auto& [key, cb] : buffers_) alDeleteBuffers(1, &cb.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
    }
    if (device_) alcCloseDevice(device_);
}

void OpenALBackend::MakeCurrent() {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

unsigned OpenALBackend::BufferFor(const AudioClip& clip) {
    uint64_t key = KeyOf(clip.handle());
    if (auto it = buffers_.find(key); it != buffers_.end()) return it->second.buffer;
    if (buffers_.size() >= 256) SweepBuffers();
    ALuint buf = 0;
    alGenBuffers(1, &buf);
    alBufferData(buf, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.pcm().data(),
                 static_cast<ALsizei>(clip.pcm().size() * sizeof(int16_t)), clip.frequency());
    buffers_[key] = {clip.handle(), buf};
    return buf;
}

// Buffers of clips that no longer exist and that no channel plays.
void OpenALBackend::SweepBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        bool inUse = false;
        for (Channel& ch : channels_) {
            if (!ch.used || ch.streaming) continue;
            ALint b = 0;
            alGetSourcei(ch.source, AL_BUFFER, &b);
            inUse |= static_cast<unsigned>(b) == it->second.buffer;
        }
        if (!inUse && !ObjectTable::Get(it->second.clip)) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

int OpenALBackend::Start(const AudioClip& clip, double seconds, const VoiceParams& p) {
    if (clip.frequency() <= 0 || clip.samples() <= 0) return -1;
    int id = -1;
    for (size_t i = 0; i < channels_.size(); ++i)
        if (!channels_[i].used) {
            id = static_cast<int>(i);
            break;
        }
    if (id < 0) {
        if (channels_.size() >= static_cast<size_t>(kMaxChannels)) {
            if (!warnedFull_)
                Debug::LogWarning("Audio: all {} channels are busy; extra sounds play silently",
                                  kMaxChannels);
            warnedFull_ = true;
            return -1;
        }
        Channel ch;
        alGetError();
        alGenSources(1, &ch.source);
        if (alGetError() != AL_NO_ERROR) {
            if (!warnedFull_)
                Debug::LogWarning("Audio: the device has no more sources; extra sounds play silently");
            warnedFull_ = true;
            return -1;
        }
        channels_.push_back(std::move(ch));
        id = static_cast<int>(channels_.size()) - 1;
    }
    Channel& ch = channels_[static_cast<size_t>(id)];
    ch.used = true;
    ch.paused = false;
    ch.ended = false;
    ch.paramsSet = false;
    ch.streaming = clip.streaming();
    ApplyParams(ch, p, true);
    if (ch.streaming) {
        ch.decoder = clip.OpenStream();
        if (!ch.decoder) {
            ReleaseChannel(ch);
            return -1;
        }
        ch.format = ch.decoder->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        if (!ch.buffers[0]) alGenBuffers(kStreamBuffers, ch.buffers.data());
        alSourcei(ch.source, AL_LOOPING, AL_FALSE);
        ch.decoder->Seek(static_cast<int64_t>(seconds * clip.frequency()));
        PrimeStream(ch);
    } else {
        alSourcei(ch.source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
        alSourcei(ch.source, AL_SAMPLE_OFFSET, static_cast<ALint>(seconds * clip.frequency()));
    }
    alSourcePlay(ch.source);
    return id;
}

void OpenALBackend::PrimeStream(Channel& ch) {
    for (unsigned b : ch.buffers)
        if (FillStream(ch, b)) alSourceQueueBuffers(ch.source, 1, &b);
}

bool OpenALBackend::FillStream(Channel& ch, unsigned buffer) {
    if (ch.ended || !ch.decoder) return false;
    const int c = ch.decoder->channels();
    scratch_.resize(static_cast<size_t>(kStreamChunkFrames * c));
    int64_t got = 0;
    bool justWrapped = false;  // a second empty read right after rewinding: nothing decodes
    while (got < kStreamChunkFrames) {
        int64_t n = ch.decoder->Read(scratch_.data() + got * c, kStreamChunkFrames - got);
        if (n > 0) {
            got += n;
            justWrapped = false;
            continue;
        }
        if (!ch.params.loop || justWrapped || !ch.decoder->Seek(0)) {
            ch.ended = true;
            break;
        }
        justWrapped = true;
    }
    if (got == 0) return false;
    alBufferData(buffer, ch.format, scratch_.data(), static_cast<ALsizei>(got * c * sizeof(int16_t)),
                 ch.decoder->rate());
    return true;
}

void OpenALBackend::ApplyParams(Channel& ch, const VoiceParams& p, bool force) {
    const VoiceParams& old = ch.params;
    bool all = force || !ch.paramsSet;
    if (all || old.gain != p.gain) alSourcef(ch.source, AL_GAIN, std::max(p.gain, 0.0f));
    if (all || old.pitch != p.pitch) alSourcef(ch.source, AL_PITCH, std::max(p.pitch, 0.0f));
    if (!ch.streaming && (all || old.loop != p.loop))
        alSourcei(ch.source, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    if (all || old.positioned != p.positioned)
        alSourcei(ch.source, AL_SOURCE_RELATIVE, p.positioned ? AL_FALSE : AL_TRUE);
    if (all || old.positioned != p.positioned || old.position != p.position) {
        float v[3] = {0, 0, 0};
        if (p.positioned) ToAL(p.position, v);
        alSourcefv(ch.source, AL_POSITION, v);
    }
    if (all || old.minDistance != p.minDistance)
        alSourcef(ch.source, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.0f));
    if (all || old.maxDistance != p.maxDistance)
        alSourcef(ch.source, AL_MAX_DISTANCE, std::max(p.maxDistance, 0.0f));
    if (ch.streaming && !old.loop && p.loop && ch.ended) ch.ended = false;  // looping again: keep reading
    ch.params = p;
    ch.paramsSet = true;
}

void OpenALBackend::SetParams(int channel, const VoiceParams& p) {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    Channel& ch = channels_[static_cast<size_t>(channel)];
    if (ch.used && !(ch.params == p)) ApplyParams(ch, p, false);
}

void OpenALBackend::SetPaused(int channel, bool paused) {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    Channel& ch = channels_[static_cast<size_t>(channel)];
    if (!ch.used || ch.paused == paused) return;
    ch.paused = paused;
    if (paused)
        alSourcePause(ch.source);
    else
        alSourcePlay(ch.source);
}

void OpenALBackend::Seek(int channel, double seconds) {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    Channel& ch = channels_[static_cast<size_t>(channel)];
    if (!ch.used) return;
    if (!ch.streaming) {
        alSourcef(ch.source, AL_SEC_OFFSET, static_cast<float>(seconds));
        return;
    }
    alSourceStop(ch.source);
    alSourcei(ch.source, AL_BUFFER, 0);
    ch.ended = false;
    ch.decoder->Seek(static_cast<int64_t>(seconds * ch.decoder->rate()));
    PrimeStream(ch);
    if (!ch.paused) alSourcePlay(ch.source);
}

void OpenALBackend::ReleaseChannel(Channel& ch) {
    alSourceStop(ch.source);
    alSourcei(ch.source, AL_BUFFER, 0);
    ch.decoder.reset();
    ch.used = false;
    ch.paused = false;
    ch.ended = false;
}

void OpenALBackend::Stop(int channel) {
    if (channel < 0 || channel >= static_cast<int>(channels_.size())) return;
    if (channels_[static_cast<size_t>(channel)].used) ReleaseChannel(channels_[static_cast<size_t>(channel)]);
}

void OpenALBackend::SetListener(const Vector3& position, const Vector3& forward, const Vector3& up,
                                float gain) {
    float p[3], f[3], u[3];
    ToAL(position, p);
    ToAL(forward, f);
    ToAL(up, u);
    float orientation[6] = {f[0], f[1], f[2], u[0], u[1], u[2]};
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
}

void OpenALBackend::Update() {
    for (Channel& ch : channels_) {
        if (!ch.used || !ch.streaming) continue;
        ALint processed = 0;
        alGetSourcei(ch.source, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(ch.source, 1, &b);
            if (FillStream(ch, b)) alSourceQueueBuffers(ch.source, 1, &b);
        }
        // A stream that ran dry after a long frame starts again once it has data.
        ALint state = 0, queued = 0;
        alGetSourcei(ch.source, AL_SOURCE_STATE, &state);
        alGetSourcei(ch.source, AL_BUFFERS_QUEUED, &queued);
        if (!ch.paused && state != AL_PLAYING && queued > 0) alSourcePlay(ch.source);
    }
}

void OpenALBackend::Render(float* out, int frames) {
    if (loopback_ && frames > 0) render_(device_, out, frames);
}

}  // namespace ew
