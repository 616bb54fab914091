#pragma once
// A sound: decoded 16-bit PCM held in memory (WAV/OGG, or samples made in code), or a file that
// is streamed while it plays (MP3). Shared through the asset registry like any other asset.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/data/asset.h"

namespace ew {

class AudioDecoder;

class AudioClip : public Asset {
public:
    // A clip from interleaved samples in -1 … 1 (clamped).
    static std::unique_ptr<AudioClip> Create(std::string name, std::span<const float> interleaved,
                                             int channels, int frequency);
    // Any readable sound file by absolute or relative path. `streaming` keeps only the path
    // and decodes while playing. Null and one error line when the file is missing or corrupt.
    static std::unique_ptr<AudioClip> LoadFromFile(const std::string& path, bool streaming);

    float length() const {
        return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0;
    }
    double lengthSeconds() const { return frequency_ > 0 ? static_cast<double>(frames_) / frequency_ : 0; }
    int64_t samples() const { return frames_; }  // per channel
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    bool streaming() const { return streaming_; }
    const std::string& sourceFile() const { return file_; }
    // Decoded samples (empty for streaming clips).
    const std::vector<int16_t>& pcm() const { return pcm_; }
    // A fresh decoder positioned at the start, for streaming clips; null if the file went away.
    std::unique_ptr<AudioDecoder> OpenStream() const;

private:
    std::vector<int16_t> pcm_;
    std::string file_;
    int64_t frames_ = 0;
    int channels_ = 0;
    int frequency_ = 0;
    bool streaming_ = false;
};

}  // namespace ew
