#pragma once
// PNG only, for pictures the player chooses: the signature is checked first, then the size
// from the header (pictures wider or taller than kMaxDimension, or with more than kMaxPixels,
// are refused before any pixel memory is taken), then the pixels, decoded by libpng with every
// checksum checked (a chunk's CRC, the compressed data's Adler-32). Anything else yields none
// and one log line naming `what`.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/services/gallery/picture.h"

namespace ew {

class PngDecoder {
public:
    static constexpr int kMaxDimension = 16384;        // px per side
    static constexpr int64_t kMaxPixels = 25'000'000;  // a 12-megapixel photo fits twice over
    static bool HasPngSignature(const uint8_t* data, size_t size);
    // The width and height the header gives, without decoding; false when there is no
    // readable header.
    static bool ReadHeaderSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height);
    static std::optional<Picture> Decode(const uint8_t* data, size_t size, std::string_view what);
};

}  // namespace ew
