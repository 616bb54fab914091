/*
 * Picks the decoder for a sound file from its name alone, without looking at the content.
 */
#include "platform/audio/audio_decoder.h"

#include <algorithm>
#include <cctype>

#include "platform/audio/mpg123_decoder.h"
#include "platform/audio/sndfile_decoder.h"

namespace ew {

bool AudioDecoder::IsMp3Path(const std::string& path) {
    // Without this check the subtraction below would wrap around and substr would throw.
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    // Taken as unsigned char, because tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".mp3";
}

std::unique_ptr<AudioDecoder> AudioDecoder::Open(const std::string& path, std::string& error) {
    if (IsMp3Path(path)) return Mpg123Decoder::Open(path, error);
    return SndfileDecoder::Open(path, error);
}

}  // namespace ew
