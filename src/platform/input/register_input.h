#pragma once
namespace ew {
// Input has no components of its own; kept so every subsystem registers the same way.
void RegisterInputTypes();
}  // namespace ew
