#pragma once
// PNG only: the signature is checked first, then the header's size (pictures wider or taller
// than kMaxDimension are refused before any pixel memory is taken), then the pixels.
// Anything else yields none and one log line naming `what`.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/services/gallery/picture.h"

namespace ew {

class PngDecoder {
public:
    static constexpr int kMaxDimension = 16384;  // px per side
    static bool HasPngSignature(const uint8_t* data, size_t size);
    static std::optional<Picture> Decode(const uint8_t* data, size_t size, std::string_view what);
};

}  // namespace ew
