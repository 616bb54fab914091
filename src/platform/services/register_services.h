#pragma once

namespace ew {

// Registers the services' component types; idempotent.
void RegisterServicesTypes();

}  // namespace ew
