#pragma once
// A headless game around a test's world: every platform and game type, the systems, a
// preference store in memory, the silent audio output, and scene loads that repeat exactly.
#include <string>

#include "game/register_game.h"
#include "platform/app/engine.h"
#include "platform/core/world.h"
#include "platform/data/scene_manager.h"

namespace ew::test {

inline void InstallHeadlessGame(World& world, const std::string& assets) {
    EngineOptions o;
    o.headless = true;
    o.assets = assets;
    o.memoryPrefs = true;
    o.sound = false;
    InstallEngine(world, o);
    RegisterGameTypes();
    SceneManager::SetWaitForParse(true);
}

}  // namespace ew::test
