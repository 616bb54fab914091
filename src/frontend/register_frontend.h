#pragma once
namespace ew {
// Registers the menu-scene component types; safe to call more than once.
void RegisterFrontendTypes();
}  // namespace ew
