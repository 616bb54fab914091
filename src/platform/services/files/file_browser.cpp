/*
 * Keeps one process-wide set of file-browser settings and answers questions about it. Setters
 * replace their part of the set, except that quick links are added one by one. The dialog reads
 * filters, exclusions and links from here when it opens or lists a folder. No lock guards the
 * state, so callers have to stay on one thread.
 */
#include "platform/services/files/file_browser.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/core/log.h"

namespace ew {

namespace {

struct State {
    std::vector<FileFilter> filters{FileFilter(FileBrowser::kAllFilesName, {})};
    int defaultFilter = 0;
    std::vector<std::string> excluded;
    std::vector<QuickLink> links;
};

// Built on first use, so settings can be made from another file's static initialiser.
State& S() {
    static State s;
    return s;
}

}  // namespace

void FileBrowser::SetFilters(bool showAllFilesFilter, std::vector<FileFilter> filters) {
    State& s = S();
    s.filters.clear();
    // An empty list also gets the all-files entry, so there is at least one filter and index 0 is
    // valid.
    if (showAllFilesFilter || filters.empty())
        s.filters.emplace_back(kAllFilesName, std::vector<std::string>{});
    for (auto& f : filters) s.filters.push_back(std::move(f));
    s.defaultFilter = 0;
}

bool FileBrowser::SetDefaultFilter(std::string_view key) {
    State& s = S();
    auto pick = [&](auto pred) {
        auto it = std::find_if(s.filters.begin(), s.filters.end(), pred);
        if (it == s.filters.end()) return false;
        s.defaultFilter = static_cast<int>(it - s.filters.begin());
        return true;
    };
    // A key with a leading dot is tried as an extension first, then falls through to the name
    // search, so a filter named ".mp3" can still be found.
    if (!key.empty() && key[0] == '.' && pick([&](const FileFilter& f) { return f.HasExtension(key); }))
        return true;
    if (pick([&](const FileFilter& f) { return f.name == key; })) return true;
    Debug::LogWarning("File browser: no filter named or holding \"{}\"; the default filter stays", key);
    return false;
}

void FileBrowser::SetExcludedExtensions(const std::vector<std::string>& extensions) {
    State& s = S();
    s.excluded.clear();
    for (const auto& e : extensions)
        if (!e.empty()) s.excluded.push_back(FileFilter::NormalizeExtension(e));
}

bool FileBrowser::AddQuickLink(std::string name, std::string path, const Texture* icon) {
    State& s = S();
    // Paths are compared as given, before ResolvePath, so two spellings of one folder count as two
    // links.
    for (const auto& l : s.links)
        if (l.name == name && l.path == path) return false;
    s.links.push_back({std::move(name), std::move(path), icon});
    return true;
}

const std::vector<FileFilter>& FileBrowser::Filters() {
    return S().filters;
}
int FileBrowser::DefaultFilterIndex() {
    return S().defaultFilter;
}
const std::vector<std::string>& FileBrowser::ExcludedExtensions() {
    return S().excluded;
}
const std::vector<QuickLink>& FileBrowser::QuickLinks() {
    return S().links;
}

bool FileBrowser::IsExcluded(std::string_view fileName) {
    const auto& ex = S().excluded;
    return std::any_of(ex.begin(), ex.end(),
                       [&](const std::string& e) { return FileFilter::EndsWithExtension(fileName, e); });
}

std::string FileBrowser::ResolvePath(const std::string& path) {
    static const std::string kPhone = "/storage/emulated/0";
    std::error_code ec;
    if (path.rfind(kPhone, 0) != 0 || std::filesystem::exists(path, ec)) return path;
    // The prefix must end at a path separator: "/storage/emulated/01" starts with the phone root
    // but is a different folder, so it is returned unchanged.
    if (path.size() > kPhone.size() && path[kPhone.size()] != '/') return path;
    const char* home = std::getenv("HOME");
    if (!home || !*home) return path;
    return std::string(home) + path.substr(kPhone.size());
}

void FileBrowser::ResetSettings() {
    // Assigns into the same object, so references handed out by the getters stay valid but see the
    // reset contents.
    S() = State{};
}

}  // namespace ew
