/*
 * Enters the menu's component types in the TypeRegistry, pairing each C++ class with a string
 * name. Register is a template that takes the class itself, which is why the header of each listed
 * component is included here.
 */
#include "frontend/register_frontend.h"

#include "frontend/app_open_show.h"
#include "frontend/camber_manager.h"
#include "frontend/camera_menu.h"
#include "frontend/custom_car.h"
#include "frontend/gdpr.h"
#include "frontend/gift_manager.h"
#include "frontend/map_manager.h"
#include "frontend/menu_manager.h"
#include "frontend/panel_switch.h"
#include "frontend/showroom_clear_view.h"
#include "frontend/splash_screen.h"
#include "frontend/t_front_bumper_selection.h"
#include "frontend/t_money.h"
#include "frontend/t_rear_bumper_selection.h"
#include "frontend/t_ring_selection.h"
#include "frontend/t_shop.h"
#include "frontend/t_side_skirt_selection.h"
#include "frontend/t_spoiler_selection.h"
#include "platform/core/reflect.h"

namespace ew {

// A new menu component needs its header above and a line here. Each string equals its class name,
// and a changed string no longer matches data that uses the old one. BodyKitSelection, the base of
// the bumper selections, has no line: the derived classes are registered, each under its own name.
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
    TypeRegistry::Register<ShowroomClearView>("ShowroomClearView");
    TypeRegistry::Register<CamberManager>("CamberManager");
    TypeRegistry::Register<GDPR>("GDPR");
    TypeRegistry::Register<AppOpenShow>("AppOpenShow");
    TypeRegistry::Register<SplashScreen>("SplashScreen");
    TypeRegistry::Register<GiftManager>("GiftManager");
    TypeRegistry::Register<PanelSwitch>("PanelSwitch");
}

}  // namespace ew
