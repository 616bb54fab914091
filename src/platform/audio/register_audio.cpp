#include "platform/audio/register_audio.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"

namespace ew {

void RegisterAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::Register<AudioSource>("AudioSource");
    TypeRegistry::Register<AudioListener>("AudioListener");
    auto loader = [](bool streaming) {
        return
            [streaming](const std::string& fullPath, const std::string& assetPath) -> std::unique_ptr<Asset> {
                auto clip = AudioClip::LoadFromFile(fullPath, streaming);
                if (clip) clip->path = assetPath;
                return clip;
            };
    };
    Assets::RegisterLoader(".wav", loader(false));
    Assets::RegisterLoader(".ogg", loader(false));
    Assets::RegisterLoader(".mp3", loader(true));  // music: read from the file while it plays
}

}  // namespace ew
