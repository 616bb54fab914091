#pragma once
// Reads interleaved 16-bit PCM from a sound file, chunk by chunk. Clips decode whole files
// through it, streaming voices keep one open per playing voice.
#include <cstdint>
#include <memory>
#include <string>

namespace ew {

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;

    int channels() const { return channels_; }
    int rate() const { return rate_; }
    int64_t frames() const { return frames_; }  // per channel

    // Reads up to `frames` frames; returns how many were read, 0 at the end or on error.
    virtual int64_t Read(int16_t* out, int64_t frames) = 0;
    virtual bool Seek(int64_t frame) = 0;

    // MP3 (by extension, any case) through mpg123, everything else through libsndfile. Null and
    // a reason in `error` when the file is missing, unreadable or not a sound we can play.
    static std::unique_ptr<AudioDecoder> Open(const std::string& path, std::string& error);
    static bool IsMp3Path(const std::string& path);

protected:
    int channels_ = 0;
    int rate_ = 0;
    int64_t frames_ = 0;
};

}  // namespace ew
