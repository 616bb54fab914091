#pragma once
// The living world's scene data: the flag, cloud and mirror-glass models, the clips of people,
// riders and animals, the day-and-night cycle, the cloud layer, the map camera and look
// buttons of "Play", the vehicles' mirror cameras, and the walkers, grazers, idle groups,
// flags and lamp lights of each chunk.
#include <functional>
#include <string>
#include <vector>

#include "model.h"
#include "platform/core/game_object.h"
#include "scenery_models.h"
#include "world_model.h"

namespace ew {
class Camera;
}

namespace ew::content {

class SceneKit;

// How long a whole day lasts in "Play", s (README states it).
constexpr float kDaySeconds = 24 * 60;

std::vector<NamedModel> LifeModels();  // models/scenery/<file>.glb
// The animator controllers, the cloud picture and material (call once before the scenes).
void WriteLifeAssets(SceneKit& k);
// "Play": the day cycle turning `sun`, the sky that follows it, the cloud layer; the map
// camera with its HUD minimap; look left/right on `camera` with its HUD buttons under `hud`.
void AddPlayLife(SceneKit& k, GameObject* sun, GameObject* canvas, GameObject* camera,
                 GameObject* looksGroup);
// A vehicle template: a mirrored camera behind each mirror of `spionSet`, its picture on the glass.
void AddMirrorViews(SceneKit& k, GameObject* spionSet, const Model& model);
// A chunk scene: people on the sidewalks, cyclists, idle groups at the stops, flags at the
// terminal and fuel stations, grazing herds in the fields.
void AddChunkLife(SceneKit& k, const WorldModel& w, int chunk,
                  const std::function<float(float, float)>& ground);
// A street lamp placed at `lamp`: its light, shining after dark.
void AddLampLight(SceneKit& k, GameObject* lamp);

}  // namespace ew::content
