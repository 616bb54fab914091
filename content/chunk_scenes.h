#pragma once
// The eight chunk scenes "Terrain 1" … "Terrain 8": baked ground, road meshes, the city, the
// chunk data object, the edge sensors, zones, props, the ferry and the rail crossing.
#include <string>

#include "model.h"
#include "world/chunk_terrain.h"
#include "world_model.h"

namespace ew::content {

class SceneKit;

// Where chunk N's ground lies: 500 m past both edges so nothing near an edge lacks ground.
struct ChunkGround {
    static constexpr int kResolution = 1025;
    static constexpr int kAlphaResolution = 512;
    static constexpr float kSize = 5000, kHeight = 400;  // m
    static glm::vec3 Origin(int chunk);                  // the terrain's corner
};

// Heavy and independent per chunk: safe to run on worker threads.
ChunkTerrainFile BakeChunkTerrain(const WorldModel& world, int chunk);
Model BuildChunkRoads(const WorldModel& world, int chunk);  // models/roads/chunk_N.glb
// Water and docks of the ferry chunk, the railway of the rail chunk (no colliders).
bool ChunkHasExtras(const WorldModel& world, int chunk);
bool WriteChunkExtras(const WorldModel& world, int chunk, const std::string& fullPath);

// The menu's showroom ground: a paved forecourt in a lawn (models/roads/showroom.glb).
Model ShowroomGround();

// Needs the World (main thread): builds and saves scenes/Terrain N.scene.json.
void BuildChunkScene(SceneKit& kit, const WorldModel& world, int chunk);

}  // namespace ew::content
