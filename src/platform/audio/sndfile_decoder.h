#pragma once
#include "platform/audio/audio_decoder.h"

typedef struct sf_private_tag SNDFILE;

namespace ew {

// WAV, OGG Vorbis, FLAC and the other formats libsndfile reads.
class SndfileDecoder : public AudioDecoder {
public:
    ~SndfileDecoder() override;
    static std::unique_ptr<SndfileDecoder> Open(const std::string& path, std::string& error);
    int64_t Read(int16_t* out, int64_t frames) override;
    bool Seek(int64_t frame) override;

private:
    SNDFILE* file_ = nullptr;
};

}  // namespace ew
