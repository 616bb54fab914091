#pragma once
namespace ew {
// Registers every game type of every subsystem (the executable, the content builder and the
// end-to-end tests call this once). It lives above every game folder so that none of them
// has to include another only to register it.
void RegisterGameTypes();
}  // namespace ew
