#pragma once
// Switches for the game's developers, set from the command line (--developer) and off for
// players: with them on, H in the menu wipes the whole preference store. On a desktop H is also
// the horn, so a player must never reach this by accident.
namespace ew {

struct DeveloperOptions {
    static inline bool enabled = false;
};

}  // namespace ew
