#pragma once
// A small procedural scene for render checks, the benchmark and `--scene` smoke runs: hilly
// terrain with four layers, a road with a GPS-style line, `props` instanced posts, `litMeshes`
// individually coloured blocks, a sun with shadows, fog and sky. Everything is owned by the
// returned object (keep it alive while the scene is shown).
#include <memory>
#include <vector>

#include "platform/data/asset.h"

namespace ew {

class World;
class Camera;

struct RenderDemo {
    std::vector<std::unique_ptr<Asset>> assets;
    Camera* camera = nullptr;
};

std::unique_ptr<RenderDemo> BuildRenderDemo(World& world, int props = 2000, int litMeshes = 50);

}  // namespace ew
