#pragma once
namespace ew {
// Registers the game-scene component types; safe to call more than once.
void RegisterSceneTypes();
// Registers every game type of every subsystem (the executable, the content builder and the
// end-to-end tests call this once).
void RegisterGameTypes();
}  // namespace ew
