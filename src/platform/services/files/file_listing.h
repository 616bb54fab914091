#pragma once
// The folders and files directly inside one folder, as the dialog shows them: folders first,
// each group in case-insensitive name order; hidden entries left out; files kept only when the
// filter matches and their extension is not excluded.
#include <string>
#include <vector>

#include "platform/services/files/file_filter.h"

namespace ew {

struct FileEntry {
    std::string name;
    std::string path;  // full path
    bool isFolder = false;
};

struct FileListing {
    std::string folder;
    std::vector<FileEntry> folders;
    std::vector<FileEntry> files;
    std::string error;  // non-empty when the folder could not be read
    bool ok() const { return error.empty(); }

    static FileListing Of(const std::string& folder, const FileFilter& filter,
                          const std::vector<std::string>& excludedExtensions, bool showHidden = false);
};

}  // namespace ew
