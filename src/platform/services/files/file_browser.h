#pragma once
// The file-browser dialog's process-wide settings: whoever sets them last decides what the
// dialog offers, except quick links, which accumulate.
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/files/file_filter.h"

namespace ew {

class Texture;

struct QuickLink {
    std::string name;
    std::string path;
    const Texture* icon = nullptr;
};

class FileBrowser {
public:
    static constexpr const char* kAllFilesName = "All Files";

    // Replaces the filters; with `showAllFilesFilter` the all-files entry comes first. The
    // default filter goes back to the first entry.
    static void SetFilters(bool showAllFilesFilter, std::vector<FileFilter> filters);
    // By extension (".mp3": the first filter that has it) or by name ("Video"). False, and the
    // default unchanged, when nothing matches.
    static bool SetDefaultFilter(std::string_view extensionOrName);
    static void SetExcludedExtensions(const std::vector<std::string>& extensions);
    // False when the same name and folder are already there (a scene loaded twice adds once).
    static bool AddQuickLink(std::string name, std::string path, const Texture* icon = nullptr);

    static const std::vector<FileFilter>& Filters();
    static int DefaultFilterIndex();
    static const std::vector<std::string>& ExcludedExtensions();
    static bool IsExcluded(std::string_view fileName);
    static const std::vector<QuickLink>& QuickLinks();

    // Phone storage paths map onto the home folder on desktops where they do not exist
    // ("/storage/emulated/0/Music" → "$HOME/Music").
    static std::string ResolvePath(const std::string& path);

    static void ResetSettings();  // back to one all-files filter, nothing excluded, no links
};

}  // namespace ew
