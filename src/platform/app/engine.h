#pragma once
// Everything a running game needs around a World, made in one place so the executable and
// the end-to-end tests start the same way: the registered types and asset loaders, the asset
// root, settings and preferences, and the per-world systems (input, physics, audio,
// animation, UI, ad network and the other services).
#include <string>

namespace ew {

class World;

struct EngineOptions {
    bool headless = false;
    std::string assets;        // asset root; empty: the build's or the installed asset folder
    std::string prefs;         // preference store file; empty: the user's data folder
    bool memoryPrefs = false;  // tests: a store that never touches the disk
    bool sound = true;         // false: the silent audio output
    std::string captureAudio;  // a WAV file: the mix is rendered in memory (no device) and written there
};

// Registers every platform type and loader (idempotent).
void RegisterPlatformTypes();

// Sets up the process-wide parts (asset root, settings, preferences) and installs the
// per-world systems on `world`.
void InstallEngine(World& world, const EngineOptions& options);

}  // namespace ew
