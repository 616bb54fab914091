#include "platform/services/gallery/png_decoder.h"

#include <stb_image.h>

#include <climits>
#include <cstring>

#include "platform/core/log.h"

namespace ew {

bool PngDecoder::HasPngSignature(const uint8_t* data, size_t size) {
    static constexpr uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return data && size >= 8 && std::memcmp(data, kSig, 8) == 0;
}

std::optional<Picture> PngDecoder::Decode(const uint8_t* data, size_t size, std::string_view what) {
    if (!HasPngSignature(data, size)) {
        Debug::LogError("Picture {} is not a PNG file", what);
        return std::nullopt;
    }
    if (size > static_cast<size_t>(INT_MAX)) {
        Debug::LogError("Picture {} is too large to read", what);
        return std::nullopt;
    }
    const int len = static_cast<int>(size);
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
        Debug::LogError("Picture {} has a damaged PNG header ({})", what, stbi_failure_reason());
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxDimension || h > kMaxDimension) {
        Debug::LogError("Picture {} is {}x{} pixels; at most {} per side can be loaded", what, w, h, kMaxDimension);
        return std::nullopt;
    }
    stbi_uc* px = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!px) {
        Debug::LogError("Picture {} could not be decoded ({})", what, stbi_failure_reason());
        return std::nullopt;
    }
    Picture img;
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    return img;
}

}  // namespace ew
