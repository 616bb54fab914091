#pragma once
// A named set of file extensions (".mp3"); an empty set matches every file.
#include <string>
#include <string_view>
#include <vector>

namespace ew {

struct FileFilter {
    std::string name;
    std::vector<std::string> extensions;  // lower case, with the dot

    FileFilter() = default;
    FileFilter(std::string n, const std::vector<std::string>& ext);
    bool Matches(std::string_view fileName) const;
    bool HasExtension(std::string_view ext) const;

    static std::string NormalizeExtension(std::string_view ext);                     // "MP3" → ".mp3"
    static bool EndsWithExtension(std::string_view fileName, std::string_view ext);  // case-insensitive
};

}  // namespace ew
