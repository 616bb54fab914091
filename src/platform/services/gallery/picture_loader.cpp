/*
 * Turns a path into a capped picture in three steps, reading, decoding and scaling, and stops at
 * the first that fails.
 */
#include "platform/services/gallery/picture_loader.h"

#include <filesystem>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/read_file.h"
#include "platform/services/gallery/picture_scaler.h"
#include "platform/services/gallery/png_decoder.h"

namespace ew {

std::optional<Picture> PictureLoader::Load(const std::string& path, int maxSize) {
    std::error_code ec;
    std::optional<std::vector<uint8_t>> bytes;
    try {
        // With `ec` given, a missing path returns false instead of throwing, and `bytes` stays
        // empty for the check below.
        if (std::filesystem::is_regular_file(path, ec)) bytes = ReadFileBytes(path);
    } catch (const std::exception& e) {
        Debug::LogError("Picture {} cannot be read: {}", path, e.what());
        return std::nullopt;
    }
    if (!bytes) {
        Debug::LogError("Picture {} cannot be read (missing, not a file or not allowed)", path);
        return std::nullopt;
    }
    auto img = PngDecoder::Decode(bytes->data(), bytes->size(), path);
    // Decode has already logged the reason.
    if (!img) return std::nullopt;
    return PictureScaler::FitWithin(*img, maxSize);
}

}  // namespace ew
