#include "world/register_world.h"

#include "platform/core/reflect.h"
#include "platform/render/render_settings.h"
#include "world/chunk_terrain.h"
#include "world/model_instance.h"
#include "world/scene_lighting.h"
#include "world/sign_text.h"
#include "world/soft_ground.h"
#include "world/terrain_generator.h"

namespace ew {

void RegisterWorldTypes() {
    TypeRegistry::Register<NoiseData>("NoiseData");
    TypeRegistry::Register<SplatPrototypeData>("SplatPrototypeData");
    TypeRegistry::Register<ObjectPrototypeData>("ObjectPrototypeData");
    TypeRegistry::Register<TerrainGenerator>("TerrainGenerator");
    TypeRegistry::RegisterEnum<FogMode>("FogMode", {{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}});
    TypeRegistry::Register<ModelInstance>("ModelInstance");
    TypeRegistry::Register<ChunkTerrain>("ChunkTerrain");
    TypeRegistry::Register<SceneLighting>("SceneLighting");
    TypeRegistry::Register<SignText>("SignText");
    TypeRegistry::Register<SoftGround>("SoftGround");
}

}  // namespace ew
