#pragma once
// The ears, on the camera. The last enabled listener is the one heard.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class AudioSystem;

class AudioListener : public Behaviour {
public:
    ~AudioListener() override;
    void OnEnable() override;
    void OnDisable() override;

    // The master volume of the current audio system (0 … 1).
    static float volume();
    static void SetVolume(float v);

    static void Reflect(TypeBuilder<AudioListener>& t) { (void)t; }

private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;
};

}  // namespace ew
