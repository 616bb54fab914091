#include "platform/core/read_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace ew {

namespace {

template <class Buffer>
std::optional<Buffer> ReadAll(const std::string& path) {
    // A folder opens like a file on Linux and reads as empty; it is not one.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Buffer((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::optional<std::string> ReadFileText(const std::string& path) {
    return ReadAll<std::string>(path);
}

std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path) {
    return ReadAll<std::vector<uint8_t>>(path);
}

}  // namespace ew
