#pragma once
// The audio of one World: the output (a sound device, a loopback mixer, or nothing), the
// enabled sources and listeners, and the per-frame update at Stage::Render order 200.
// Create it after the World and destroy it before; sources and listeners find it through
// AudioSystem::Current().
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/audio_backend.h"

typedef struct sf_private_tag SNDFILE;

namespace ew {

class AudioListener;
class AudioSource;
class World;

struct AudioSystemOptions {
    enum class Output {
        Device,    // the default sound device; the null output (one warning) when there is none
        Null,      // no sound at all (headless runs)
        Loopback,  // mixes into memory each frame: tests, and the wave capture below
    };
    Output output = Output::Device;
    int loopbackRate = 48000;   // Hz
    bool keepRendered = false;  // Loopback: keep every mixed frame in rendered()
    std::string captureWav;     // Loopback: also write the mix to this WAV file
};

class AudioSystem {
public:
    explicit AudioSystem(World& world, AudioSystemOptions options = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    static AudioSystem* Current() { return current_; }

    // Advances every voice by the frame's unscaled time, feeds the output and, with a
    // loopback output, mixes that much sound. Runs by itself each frame.
    void Update();

    // Pauses every sound where it is (advertisements); ResumeAll carries on from there.
    // Sounds the game itself paused stay paused.
    void PauseAll();
    void ResumeAll();
    bool allPaused() const { return allPaused_; }

    float masterVolume() const { return masterVolume_; }
    void SetMasterVolume(float v);

    const char* outputName() const { return backend_->Name(); }
    bool isNullOutput() const { return backend_->IsNull(); }
    AudioBackend& backend() { return *backend_; }
    size_t sourceCount() const { return sources_.size(); }

    // Loopback output: interleaved stereo floats mixed so far (with keepRendered), and the rate.
    const std::vector<float>& rendered() const { return rendered_; }
    std::vector<float> TakeRendered() { return std::exchange(rendered_, {}); }
    int renderRate() const { return backend_->RenderRate(); }
    // Mixes `frames` more stereo frames without advancing anything (tests).
    void RenderFrames(int frames);

private:
    friend class AudioSource;
    friend class AudioListener;
    void AddSource(AudioSource* s);
    void RemoveSource(AudioSource* s);
    void AddListener(AudioListener* l);
    void RemoveListener(AudioListener* l);
    void StopChannel(int channel) {
        if (channel >= 0) backend_->Stop(channel);
    }
    void SeekChannel(int channel, double t) {
        if (channel >= 0) backend_->Seek(channel, t);
    }
    void UpdateSource(AudioSource& s, float dt);
    void UpdateListener();
    void MakeCurrent();

    static inline AudioSystem* current_ = nullptr;
    World* world_;
    int systemId_ = -1;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    float masterVolume_ = 1;
    bool allPaused_ = false;
    bool keepRendered_ = false;
    double renderCarry_ = 0;
    std::vector<float> mixScratch_, rendered_;
    SNDFILE* capture_ = nullptr;
};

}  // namespace ew
