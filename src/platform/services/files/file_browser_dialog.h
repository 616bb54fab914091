#pragma once
// The in-game file browser's state, one per World (`world.AddService<FileBrowserDialog>()`):
// one dialog open at a time, listing a folder under the chosen filter with the quick links,
// ending with a chosen path or none. The view draws it and forwards clicks; everything here
// runs headless.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/files/file_browser.h"
#include "platform/services/files/file_listing.h"

namespace ew {

enum class PickMode { Files, Folders, FilesAndFolders };

struct FileBrowserRequest {
    std::string title = "Select a file";
    PickMode mode = PickMode::Files;
    std::string initialPath;          // empty: the first quick link that exists, else the home folder
    std::vector<FileFilter> filters;  // empty: the process-wide settings
    int defaultFilter = 0;            // with `filters`
    std::function<void(std::optional<std::string> path)> done;  // once; none when cancelled
};

class FileBrowserDialog {
public:
    static FileBrowserDialog* Current();  // of the current World

    // False (and `done` called with none) when a dialog is already open.
    bool Open(FileBrowserRequest request);
    bool IsOpen() const { return open_; }
    const FileBrowserRequest& request() const { return request_; }

    const std::string& folder() const { return listing_.folder; }
    const FileListing& listing() const { return listing_; }
    const std::vector<FileFilter>& filters() const { return filters_; }
    int filterIndex() const { return filterIndex_; }
    // The settings' quick links whose folder exists (phone paths resolved), then "Home".
    std::vector<QuickLink> Links() const;

    bool GoTo(const std::string& folder);  // false (listing unchanged) when it cannot be read
    void Up();
    bool Enter(const std::string& folderName);
    void SetFilter(int index);
    void Select(const std::string& name);  // a file or folder of the listing
    const std::string& selection() const { return selection_; }
    // Ends with the selected entry (in folder mode, with the folder on show when nothing is
    // selected); false when nothing fits the mode.
    bool Submit();
    void Cancel();
    // Bumped on every change, so a view knows when to rebuild.
    int version() const { return version_; }

private:
    // Out of line: GCC 12 with the sanitizers misreads the inlined empty optional as uninitialised.
    [[gnu::noinline]] void Finish(std::optional<std::string> path);
    void Relist();
    bool open_ = false;
    FileBrowserRequest request_;
    std::vector<FileFilter> filters_;
    int filterIndex_ = 0;
    FileListing listing_;
    std::string selection_;
    int version_ = 0;
};

}  // namespace ew
