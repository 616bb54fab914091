/*
 * Fills the type registry with the core types first, then the scene-load enum's names.
 */
#include "platform/data/register_data.h"

#include "platform/core/reflect.h"
#include "platform/data/scene_manager.h"

namespace ew {

void RegisterDataTypes() {
    RegisterCoreTypes();
    TypeRegistry::RegisterEnum<LoadSceneMode>("LoadSceneMode", {{"Single", 0}, {"Additive", 1}});
}

}  // namespace ew
