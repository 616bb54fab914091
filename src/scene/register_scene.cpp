/*
 * Enters the game-scene components in the type registry, each under a text name equal to its class
 * name. One enum goes in first, the components follow, and the last call adds the waypoint path
 * types, which in turn brings in the core types. A caller therefore needs only this one function
 * for the three groups.
 */
#include "scene/register_scene.h"

#include "platform/core/reflect.h"
#include "scene/city_manager.h"
#include "scene/content_manager.h"
#include "scene/deep_water.h"
#include "scene/desktop_controls.h"
#include "scene/ferry_side.h"
#include "scene/find_tag.h"
#include "scene/finish_manager.h"
#include "scene/fuel_limit.h"
#include "scene/fuel_manager.h"
#include "scene/fuel_system.h"
#include "scene/game_manager.h"
#include "scene/ka_manager.h"
#include "scene/kapal_manager.h"
#include "scene/kapal_walk.h"
#include "scene/penumpang_manager.h"
#include "scene/penumpang_mover.h"
#include "scene/pickup_manager.h"
#include "scene/player_notice.h"
#include "scene/register_waypoints.h"
#include "scene/scene_loader.h"
#include "scene/spawn_manager.h"
#include "scene/vehicle_recovery.h"

namespace ew {

void RegisterSceneTypes() {
    // Each name is paired with a number written out here, so the pairs must be kept in step with
    // the enum: LajurKiri is 0, LajurKanan is 1.
    TypeRegistry::RegisterEnum<LajurTraffic>("LajurTraffic", {{"LajurKiri", 0}, {"LajurKanan", 1}});
    TypeRegistry::Register<GameManager>("GameManager");
    TypeRegistry::Register<SceneLoader>("SceneLoader");
    TypeRegistry::Register<SpawnManager>("SpawnManager");
    TypeRegistry::Register<CityManager>("CityManager");
    TypeRegistry::Register<ContentManager>("ContentManager");
    TypeRegistry::Register<FindTag>("FindTag");
    TypeRegistry::Register<DesktopControls>("DesktopControls");
    TypeRegistry::Register<FuelManager>("FuelManager");
    TypeRegistry::Register<PickupManager>("PickupManager");
    TypeRegistry::Register<PenumpangManager>("PenumpangManager");
    TypeRegistry::Register<KapalManager>("KapalManager");
    TypeRegistry::Register<PenumpangMover>("PenumpangMover");
    TypeRegistry::Register<FinishManager>("FinishManager");
    TypeRegistry::Register<FuelSystem>("FuelSystem");
    TypeRegistry::Register<FuelLimit>("FuelLimit");
    TypeRegistry::Register<KapalWalk>("KapalWalk");
    TypeRegistry::Register<KAManager>("KAManager");
    TypeRegistry::Register<FerrySide>("FerrySide");
    // Registered like the others although its Reflect lists no fields, since the notice builds its
    // own banner in code.
    TypeRegistry::Register<PlayerNotice>("PlayerNotice");
    TypeRegistry::Register<DeepWater>("DeepWater");
    TypeRegistry::Register<VehicleRecovery>("VehicleRecovery");
    // PenumpangMover has a field that refers to WaypointMover, which is registered only by this
    // call; the set is complete once it returns.
    RegisterWaypointTypes();
}

}  // namespace ew
