#include "platform/services/register_services.h"

namespace ew {

// The services are World services and plain classes, not scene components, so there is
// nothing to register until the overlay and dialog views (UI components) join them.
void RegisterServicesTypes() {}

}  // namespace ew
