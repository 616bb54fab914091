#pragma once
namespace ew {
// Registers the world and scenery component types (idempotent).
void RegisterWorldTypes();
}  // namespace ew
