#pragma once
// A whole file read at once, as text or as bytes: nothing when it cannot be opened or is a
// folder. Callers log in their own words (they know what the file was for).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ew {

std::optional<std::string> ReadFileText(const std::string& path);
std::optional<std::vector<uint8_t>> ReadFileBytes(const std::string& path);

}  // namespace ew
