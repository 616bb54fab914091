/*
 * Applies the video settings to the file browser; Start only forwards to the static Apply, which
 * needs no component and keeps no state.
 */
#include "media/browser_video.h"

#include "platform/services/files/file_browser.h"

namespace ew {

void BrowserVideo::Start() {
    Apply();
}

void BrowserVideo::Apply() {
    FileBrowser::SetFilters(true, {FileFilter("Video", {".avi", ".mp4", ".mpg", ".mpeg", ".wmv"})});
    FileBrowser::SetDefaultFilter("Video");
    FileBrowser::SetExcludedExtensions({".lnk", ".tmp", ".zip", ".rar", ".exe"});
    FileBrowser::AddQuickLink("Movies", "/storage/emulated/0/Movies");
}

}  // namespace ew
