#include "frontend/register_frontend.h"

#include "frontend/app_open_show.h"
#include "frontend/gdpr.h"
#include "frontend/gift_manager.h"
#include "frontend/map_manager.h"
#include "frontend/panel_switch.h"
#include "frontend/splash_screen.h"
#include "frontend/menu_manager.h"
#include "platform/core/reflect.h"

namespace ew {

void RegisterFrontendTypes() {
    TypeRegistry::Register<MenuManager>("MenuManager");
    TypeRegistry::Register<MapManager>("MapManager");
    TypeRegistry::Register<GDPR>("GDPR");
    TypeRegistry::Register<AppOpenShow>("AppOpenShow");
    TypeRegistry::Register<SplashScreen>("SplashScreen");
    TypeRegistry::Register<GiftManager>("GiftManager");
    TypeRegistry::Register<PanelSwitch>("PanelSwitch");
}

}  // namespace ew
