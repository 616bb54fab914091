#include "world/register_world.h"

#include "platform/core/reflect.h"
#include "world/terrain_generator.h"

namespace ew {

void RegisterWorldTypes() {
    TypeRegistry::Register<NoiseData>("NoiseData");
    TypeRegistry::Register<SplatPrototypeData>("SplatPrototypeData");
    TypeRegistry::Register<ObjectPrototypeData>("ObjectPrototypeData");
    TypeRegistry::Register<TerrainGenerator>("TerrainGenerator");
}

}  // namespace ew
