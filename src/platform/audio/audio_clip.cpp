/*
 * Makes clips from samples in memory or from sound files. Both ways fill in channels, rate and
 * frame count, from which the length follows; only a non-streaming clip also gets its PCM. A
 * streaming clip remembers its path and hands out a new decoder on request, so its samples are
 * never stored here.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/audio/audio_decoder.h"
#include "platform/core/log.h"

namespace ew {

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, std::span<const float> interleaved,
                                             int channels, int frequency) {
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(name);
    if (channels < 1 || channels > 2 || frequency <= 0) {
        Debug::LogError("AudioClip.Create '{}': {} channels at {} Hz is not playable (mono or stereo only)",
                        name, channels, frequency);
        return clip;  // an empty clip: plays nothing, ends at once
    }
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // The division drops an incomplete last frame: 5 stereo samples give 2 frames, and 4 samples
    // are kept.
    clip->frames_ = static_cast<int64_t>(interleaved.size()) / channels;
    clip->pcm_.resize(static_cast<size_t>(clip->frames_ * channels));
    for (size_t i = 0; i < clip->pcm_.size(); ++i) {
        float s = std::clamp(interleaved[i], -1.0f, 1.0f);
        // Scaling by 32767 on both sides keeps the range symmetric: 1 becomes 32767 and -1 becomes
        // -32767.
        clip->pcm_[i] = static_cast<int16_t>(std::lrint(s * 32767.0f));
    }
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadFromFile(const std::string& path, bool streaming) {
    std::string error;
    std::unique_ptr<AudioDecoder> dec = AudioDecoder::Open(path, error);
    if (!dec) {
        Debug::LogError("AudioClip: cannot load '{}': {}", path, error);
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    clip->SetName(std::filesystem::path(path).stem().string());
    clip->file_ = path;
    clip->channels_ = dec->channels();
    clip->frequency_ = dec->rate();
    // Taken from the decoder for streaming clips too, so their length is known before anything is
    // decoded.
    clip->frames_ = dec->frames();
    clip->streaming_ = streaming;
    if (!streaming) {
        clip->pcm_.resize(static_cast<size_t>(clip->frames_ * clip->channels_));
        int64_t got = 0;
        while (got < clip->frames_) {
            // A read may return less than asked. Counts are in frames while the pointer moves in
            // samples, hence the factor of channels: after 100 stereo frames, writing goes on at
            // sample 200.
            int64_t n = dec->Read(clip->pcm_.data() + got * clip->channels_, clip->frames_ - got);
            if (n <= 0) break;
            got += n;
        }
        // Also catches a file that reports no frames, where the loop above never ran.
        if (got == 0) {
            Debug::LogError("AudioClip: cannot load '{}': no decodable audio", path);
            return nullptr;
        }
        // A file shorter than its header claims plays what it has.
        clip->frames_ = got;
        clip->pcm_.resize(static_cast<size_t>(got * clip->channels_));
    }
    return clip;
}

// Each call opens the file anew, so voices that overlap on one clip keep separate read positions.
std::unique_ptr<AudioDecoder> AudioClip::OpenStream() const {
    std::string error;
    auto dec = AudioDecoder::Open(file_, error);
    if (!dec) Debug::LogError("AudioClip '{}': cannot reopen '{}' for streaming: {}", Name(), file_, error);
    return dec;
}

}  // namespace ew
