#pragma once

namespace ew {

// Registers the pool module's types (VETRA); safe to call more than once.
void RegisterPoolTypes();

}  // namespace ew
