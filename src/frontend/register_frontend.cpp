#include "frontend/register_frontend.h"

#include "frontend/camber_manager.h"
#include "frontend/camera_menu.h"
#include "frontend/custom_car.h"
#include "frontend/map_manager.h"
#include "frontend/t_front_bumper_selection.h"
#include "frontend/t_money.h"
#include "frontend/t_rear_bumper_selection.h"
#include "frontend/t_ring_selection.h"
#include "frontend/t_shop.h"
#include "frontend/t_side_skirt_selection.h"
#include "frontend/t_spoiler_selection.h"
#include "frontend/menu_manager.h"
#include "platform/core/reflect.h"

namespace ew {

void RegisterFrontendTypes() {
    TypeRegistry::Register<MenuManager>("MenuManager");
    TypeRegistry::Register<MapManager>("MapManager");
    TypeRegistry::Register<CustomCar>("CustomCar");
    TypeRegistry::Register<T_Shop>("T_Shop");
    TypeRegistry::Register<T_Money>("T_Money");
    TypeRegistry::Register<T_FrontBumperSelection>("T_FrontBumperSelection");
    TypeRegistry::Register<T_RearBumperSelection>("T_RearBumperSelection");
    TypeRegistry::Register<T_SideSkirtSelection>("T_SideSkirtSelection");
    TypeRegistry::Register<T_SpoilerSelection>("T_SpoilerSelection");
    TypeRegistry::Register<T_RingSelection>("T_RingSelection");
    TypeRegistry::Register<CameraMenu>("CameraMenu");
    TypeRegistry::Register<CamberManager>("CamberManager");
}

}  // namespace ew
