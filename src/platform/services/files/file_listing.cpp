/*
 * Reads one folder, without descending into it, and splits its entries into two sorted lists.
 * Hidden names are dropped first; folders then skip the extension checks, so they stay reachable
 * whatever filter is set. A folder that cannot be opened gives empty lists and the system's
 * message in error.
 */
#include "platform/services/files/file_listing.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace ew {

namespace fs = std::filesystem;

namespace {
bool LessNoCase(const FileEntry& a, const FileEntry& b) {
    return std::lexicographical_compare(
        a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
        });
}
}  // namespace

FileListing FileListing::Of(const std::string& folder, const FileFilter& filter,
                            const std::vector<std::string>& excluded, bool showHidden) {
    FileListing out;
    out.folder = folder;
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        out.error = ec.message();
        return out;
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        std::string name = it->path().filename().string();
        if (!showHidden && !name.empty() && name[0] == '.') continue;
        // A separate code, so that one entry whose status cannot be read does not end the loop
        // through ec; is_directory then gives false and the entry goes on to the file checks.
        std::error_code e2;
        bool isDir = it->is_directory(e2);  // follows links, as a folder link should open
        if (isDir) {
            out.folders.push_back({name, it->path().string(), true});
            continue;
        }
        if (!filter.Matches(name)) continue;
        if (std::any_of(excluded.begin(), excluded.end(),
                        [&](const std::string& x) { return FileFilter::EndsWithExtension(name, x); }))
            continue;
        out.files.push_back({name, it->path().string(), false});
    }
    std::sort(out.folders.begin(), out.folders.end(), LessNoCase);
    std::sort(out.files.begin(), out.files.end(), LessNoCase);
    return out;
}

}  // namespace ew
