#include "platform/services/register_services.h"

#include "platform/core/reflect.h"
#include "platform/services/ads/ad_overlay.h"
#include "platform/services/files/file_browser_view.h"

namespace ew {

// The services themselves are World services; only their on-screen views are components.
void RegisterServicesTypes() {
    TypeRegistry::Register<AdOverlay>("AdOverlay");
    TypeRegistry::Register<FileBrowserView>("FileBrowserView");
}

}  // namespace ew
