#pragma once
// OpenAL Soft output: a real device, or a loopback device that mixes on demand into memory
// (tests and the wave capture).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/object.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace ew {

class AudioDecoder;

class OpenALBackend : public AudioBackend {
public:
    // Null and a reason when the device cannot be opened.
    static std::unique_ptr<OpenALBackend> OpenDevice(std::string& error);
    static std::unique_ptr<OpenALBackend> OpenLoopback(int rate, std::string& error);
    ~OpenALBackend() override;

    const char* Name() const override { return loopback_ ? "openal-loopback" : "openal"; }
    int Start(const AudioClip& clip, double seconds, const VoiceParams& p) override;
    void SetParams(int channel, const VoiceParams& p) override;
    void SetPaused(int channel, bool paused) override;
    void Seek(int channel, double seconds) override;
    void Stop(int channel) override;
    void SetListener(const Vector3& position, const Vector3& forward, const Vector3& up, float gain) override;
    void Update() override;
    bool CanRender() const override { return loopback_; }
    void Render(float* out, int frames) override;
    int RenderRate() const override { return rate_; }

    void MakeCurrent();
    const std::string& DeviceName() const { return deviceName_; }

    static constexpr int kMaxChannels = 128;
    static constexpr int kStreamBuffers = 4;
    static constexpr int kStreamChunkFrames = 8192;

private:
    OpenALBackend() = default;
    bool CreateContext(const int* attributes, std::string& error);
    struct Channel {
        unsigned source = 0;
        bool used = false;
        bool paused = false;
        bool streaming = false;
        bool ended = false;  // stream reached its end (not looping)
        std::unique_ptr<AudioDecoder> decoder;
        std::array<unsigned, kStreamBuffers> buffers{};
        int format = 0;
        VoiceParams params;
        bool paramsSet = false;
    };
    unsigned BufferFor(const AudioClip& clip);
    bool FillStream(Channel& ch, unsigned buffer);
    void PrimeStream(Channel& ch);
    void ApplyParams(Channel& ch, const VoiceParams& p, bool force);
    void ReleaseChannel(Channel& ch);
    void SweepBuffers();

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    bool loopback_ = false;
    int rate_ = 0;
    std::string deviceName_;
    void (*render_)(ALCdevice_struct*, void*, int) = nullptr;
    std::vector<Channel> channels_;
    struct CachedBuffer {
        ObjectTable::Handle clip;
        unsigned buffer;
    };
    std::unordered_map<uint64_t, CachedBuffer> buffers_;
    std::vector<int16_t> scratch_;
    bool warnedFull_ = false;
};

}  // namespace ew
