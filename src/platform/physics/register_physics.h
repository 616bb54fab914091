#pragma once
namespace ew {
// Registers the physics component and asset types; safe to call more than once.
void RegisterPhysicsTypes();
}  // namespace ew
