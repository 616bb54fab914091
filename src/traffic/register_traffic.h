#pragma once

namespace ew {

// Registers the traffic component types; safe to call more than once.
void RegisterTrafficTypes();

}  // namespace ew
