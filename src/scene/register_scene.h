#pragma once
namespace ew {
// Registers the game-scene component types; safe to call more than once. Every subsystem's
// types at once: game/register_game.h.
void RegisterSceneTypes();
}  // namespace ew
