#include "frontend/register_frontend.h"

#include "frontend/map_manager.h"
#include "frontend/menu_manager.h"
#include "platform/core/reflect.h"

namespace ew {

void RegisterFrontendTypes() {
    TypeRegistry::Register<MenuManager>("MenuManager");
    TypeRegistry::Register<MapManager>("MapManager");
}

}  // namespace ew
