#pragma once
namespace ew {
// Registers the types every game folder shares (the interface sound player); safe to call
// more than once.
void RegisterCommonTypes();
}  // namespace ew
