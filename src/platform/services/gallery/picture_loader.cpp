#include "platform/services/gallery/picture_loader.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/log.h"
#include "platform/services/gallery/picture_scaler.h"
#include "platform/services/gallery/png_decoder.h"

namespace ew {

std::optional<Picture> PictureLoader::Load(const std::string& path, int maxSize) {
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    if (!in.is_open()) {
        Debug::LogError("Picture {} cannot be read (missing, not a file or not allowed)", path);
        return std::nullopt;
    }
    std::vector<uint8_t> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        Debug::LogError("Picture {} cannot be read: {}", path, e.what());
        return std::nullopt;
    }
    auto img = PngDecoder::Decode(bytes.data(), bytes.size(), path);
    if (!img) return std::nullopt;
    return PictureScaler::FitWithin(*img, maxSize);
}

}  // namespace ew
