#include "platform/audio/sndfile_decoder.h"

#include <sndfile.h>

namespace ew {

SndfileDecoder::~SndfileDecoder() {
    if (file_) sf_close(file_);
}

std::unique_ptr<SndfileDecoder> SndfileDecoder::Open(const std::string& path, std::string& error) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) {
        error = sf_strerror(nullptr);
        return nullptr;
    }
    std::unique_ptr<SndfileDecoder> d(new SndfileDecoder);
    d->file_ = f;
    if (info.channels < 1 || info.channels > 2) {
        error = "unsupported channel count " + std::to_string(info.channels) + " (mono or stereo only)";
        return nullptr;
    }
    if (info.frames <= 0 || info.samplerate <= 0) {
        error = "no audio data";
        return nullptr;
    }
    d->channels_ = info.channels;
    d->rate_ = info.samplerate;
    d->frames_ = info.frames;
    return d;
}

int64_t SndfileDecoder::Read(int16_t* out, int64_t frames) {
    sf_count_t n = sf_readf_short(file_, out, frames);
    return n > 0 ? n : 0;
}

bool SndfileDecoder::Seek(int64_t frame) {
    return sf_seek(file_, frame, SEEK_SET) >= 0;
}

}  // namespace ew
