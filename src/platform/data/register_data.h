#pragma once
namespace ew {
// Registers what the data layer puts in the type registry (the engine's core types and the
// scene-load mode); safe to call more than once.
void RegisterDataTypes();
}  // namespace ew
