/*
 * Fills the TypeRegistry with the world's types, each paired with a string equal to its C++ name.
 * The calls keep no state here. The string is separate text, so renaming a class does not change
 * it, and the two have to be edited together to stay equal. A new component needs its include
 * above and a line in this list.
 */
#include "world/register_world.h"

#include "platform/core/reflect.h"
#include "platform/render/render_settings.h"
#include "world/arrow.h"
#include "world/bicycle_run.h"
#include "world/character_walk.h"
#include "world/chunk_terrain.h"
#include "world/cloud_script.h"
#include "world/day_and_night_control.h"
#include "world/flag_animated_mesh.h"
#include "world/idle_animator.h"
#include "world/model_instance.h"
#include "world/night_sky.h"
#include "world/path_walker.h"
#include "world/random_image.h"
#include "world/rotate_game_object.h"
#include "world/sapi_walk.h"
#include "world/scene_lighting.h"
#include "world/sign_text.h"
#include "world/soft_ground.h"
#include "world/stop_crowd.h"
#include "world/terrain_generator.h"

namespace ew {

void RegisterWorldTypes() {
    TypeRegistry::Register<NoiseData>("NoiseData");
    TypeRegistry::Register<SplatPrototypeData>("SplatPrototypeData");
    TypeRegistry::Register<ObjectPrototypeData>("ObjectPrototypeData");
    TypeRegistry::Register<TerrainGenerator>("TerrainGenerator");
    // Each name is tied to a number by hand, so reordering the enum in C++ does not move these;
    // names and values must agree with FogMode, which SceneLighting::fogMode uses.
    TypeRegistry::RegisterEnum<FogMode>("FogMode",
                                        {{"Linear", 1}, {"Exponential", 2}, {"ExponentialSquared", 3}});
    TypeRegistry::Register<ModelInstance>("ModelInstance");
    TypeRegistry::Register<ChunkTerrain>("ChunkTerrain");
    TypeRegistry::Register<SceneLighting>("SceneLighting");
    TypeRegistry::Register<SignText>("SignText");
    TypeRegistry::Register<StopCrowd>("StopCrowd");
    TypeRegistry::Register<SoftGround>("SoftGround");
    TypeRegistry::Register<FlagAnimatedMesh>("FlagAnimatedMesh");
    TypeRegistry::Register<CloudScript>("CloudScript");
    TypeRegistry::Register<DayAndNightControl>("DayAndNightControl");
    TypeRegistry::Register<NightSky>("NightSky");
    TypeRegistry::Register<RotateGameObject>("RotateGameObject");
    TypeRegistry::Register<Arrow>("Arrow");
    TypeRegistry::Register<RandomImage>("RandomImage");
    TypeRegistry::Register<IdleAnimator>("IdleAnimator");
    // No include above bears the names of these four controllers, so their declarations arrive
    // through another header; check for that before dropping an include that seems unused.
    TypeRegistry::Register<CattleController>("CattleController");
    TypeRegistry::Register<ChickenController>("ChickenController");
    TypeRegistry::Register<GoatController>("GoatController");
    TypeRegistry::Register<PeopleController>("PeopleController");
    TypeRegistry::Register<PathWalker>("PathWalker");
    TypeRegistry::Register<CharacterWalk>("CharacterWalk");
    TypeRegistry::Register<SapiWalk>("SapiWalk");
    TypeRegistry::Register<BicycleRun>("BicycleRun");
}

}  // namespace ew
