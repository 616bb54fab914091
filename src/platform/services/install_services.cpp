#include "platform/services/install_services.h"

#include "platform/core/world.h"
#include "platform/services/ads/ad_network.h"
#include "platform/services/ads/ad_overlay.h"
#include "platform/services/files/file_browser_dialog.h"
#include "platform/services/files/file_browser_view.h"
#include "platform/services/gallery/gallery_picker.h"

namespace ew {

AdNetwork& InstallServices(World& world) {
    if (!world.GetService<FileBrowserDialog>()) world.AddService<FileBrowserDialog>();
    if (!world.GetService<GalleryPicker>()) world.AddService<GalleryPicker>(world);
    // The views live in the DontDestroyOnLoad scene, so scene changes keep them; they go with
    // the World. Each finds itself there on a second call.
    FileBrowserView::Install(world);
    AdOverlay::Install(world);
    if (AdNetwork* n = world.GetService<AdNetwork>()) return *n;
    return world.AddService<AdNetwork>(world, Settings::Get().adSimulation);
}

}  // namespace ew
