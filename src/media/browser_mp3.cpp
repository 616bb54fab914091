/*
 * Applies the music settings to the file browser on start; Apply is static, so they can be set
 * again without a component.
 */
#include "media/browser_mp3.h"

#include "platform/services/files/file_browser.h"

namespace ew {

void BrowserMP3::Start() {
    Apply();
}

void BrowserMP3::Apply() {
    FileBrowser::SetFilters(true, {FileFilter("Music", {".mp3"})});
    FileBrowser::SetDefaultFilter(".mp3");
    FileBrowser::SetExcludedExtensions({".lnk", ".tmp", ".zip", ".rar", ".exe"});
    FileBrowser::AddQuickLink("Music", "/storage/emulated/0/Music");
}

}  // namespace ew
