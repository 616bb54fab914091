#pragma once
#include "platform/audio/audio_decoder.h"

struct mpg123_handle_struct;

namespace ew {

// MPEG audio (MP3) read straight from the file, so long music files are never held in memory.
class Mpg123Decoder : public AudioDecoder {
public:
    ~Mpg123Decoder() override;
    static std::unique_ptr<Mpg123Decoder> Open(const std::string& path, std::string& error);
    int64_t Read(int16_t* out, int64_t frames) override;
    bool Seek(int64_t frame) override;

private:
    mpg123_handle_struct* handle_ = nullptr;
};

}  // namespace ew
