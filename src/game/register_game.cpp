/*
 * Calls the register function of each subsystem in turn, so every type list stays in its own
 * folder; a new subsystem has to be included and called here, or this call does not register its
 * types.
 */
#include "game/register_game.h"

#include "camera/register_camera.h"
#include "common/register_common.h"
#include "frontend/register_frontend.h"
#include "media/register_media.h"
#include "navigation/register_navigation.h"
#include "scene/register_scene.h"
#include "traffic/pool/register_pool.h"
#include "traffic/register_traffic.h"
#include "vehicle/register_vehicle.h"
#include "world/register_world.h"

namespace ew {

void RegisterGameTypes() {
    RegisterCommonTypes();
    RegisterSceneTypes();
    RegisterVehicleTypes();
    RegisterTrafficTypes();
    RegisterPoolTypes();
    RegisterNavigationTypes();
    RegisterWorldTypes();
    RegisterFrontendTypes();
    RegisterMediaTypes();
    RegisterCameraTypes();
}

}  // namespace ew
