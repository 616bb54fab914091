#pragma once
// A sound emitter on an object: one main voice (Play, looping or not) plus any number of
// overlapping one-shots. Play state and time are kept here and advanced by the AudioSystem
// with the frame time, so they behave the same with or without a sound device.
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class AudioSystem;

class AudioSource : public Behaviour {
public:
    Ref<AudioClip> clip;  // assigning another clip stops the main voice
    bool loop = false;
    float volume = 1;         // 0 … 1
    float pitch = 1;          // playback speed; 1.5 plays a 440 Hz tone at 660 Hz
    float spatialBlend = 0;   // 0 2-D, 1 positioned at this object (≥ 0.5 counts as positioned)
    bool playOnAwake = true;  // plays `clip` whenever the source becomes enabled
    bool mute = false;
    float minDistance = 1;    // m
    float maxDistance = 500;  // m
    // Keeps playing through AudioSystem::PauseAll (an advertisement on screen): the player's
    // own music is not the game's sound.
    bool ignoreListenerPause = false;

    ~AudioSource() override;
    void OnEnable() override;
    void OnDisable() override;

    void Play();
    // Plays `c` once at volume × volumeScale over whatever is already playing; never replaces.
    void PlayOneShot(AudioClip* c, float volumeScale = 1.0f);
    void Stop();   // the main voice and every one-shot
    void Pause();  // keeps the time; UnPause carries on from there
    void UnPause();
    bool isPlaying() const;  // false while paused
    float time() const;      // seconds into the main voice's clip
    void SetTime(float seconds);
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    friend class AudioSystem;
    struct Voice {
        Ref<AudioClip> clip;
        double time = 0;  // s into the clip
        float volumeScale = 1;
        bool active = false;
        bool paused = false;
        bool running = false;  // audible since the last update (its time advances)
        int channel = -1;      // backend channel, -1 none
    };
    void EndVoice(Voice& v);
    void Attach();
    bool MainValid() const { return main_.active && main_.clip.get() == clip.get(); }

    Voice main_;
    std::vector<Voice> oneShots_;
    double pendingTime_ = 0;  // where the next Play starts (SetTime while stopped)
    AudioSystem* system_ = nullptr;
    int systemIndex_ = -1;
};

}  // namespace ew
