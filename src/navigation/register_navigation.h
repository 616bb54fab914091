#pragma once

namespace ew {

// Registers the road-graph component types; safe to call more than once.
void RegisterNavigationTypes();

}  // namespace ew
