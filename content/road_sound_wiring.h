#pragma once
// Puts the sounds of the road on a player vehicle template: four loops under the engine.
#include "platform/core/game_object.h"
#include "vehicle/engine_sound.h"

namespace ew::content {

class SceneKit;

void WireRoadSounds(SceneKit& kit, GameObject* root, EngineSound* engineSound);

}  // namespace ew::content
