/*
 * Enters the render enums and component types in the type registry under the names that data uses
 * for them.
 */
#include "platform/render/register_render.h"

#include "platform/core/reflect.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/static_batch.h"
#include "platform/render/static_geometry.h"
#include "platform/render/terrain.h"

namespace ew {

void RegisterRenderTypes() {
    // The numbers are written out here, apart from the enum declarations, so a changed enumerator
    // must be changed in both places.
    TypeRegistry::RegisterEnum<CameraClearFlags>(
        "CameraClearFlags", {{"Skybox", 1}, {"SolidColor", 2}, {"Depth", 3}, {"Nothing", 4}});
    TypeRegistry::RegisterEnum<LightType>("LightType", {{"Spot", 0}, {"Directional", 1}, {"Point", 2}});
    TypeRegistry::RegisterEnum<LightShadows>("LightShadows", {{"None", 0}, {"Hard", 1}, {"Soft", 2}});
    TypeRegistry::Register<MeshFilter>("MeshFilter");
    // Renderer is abstract and cannot be created by itself; it is registered for the fields it
    // shares, which ParticleSystem, for one, takes in through Base<Renderer>() in its Reflect.
    TypeRegistry::Register<Renderer>("Renderer");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<LineRenderer>("LineRenderer");
    TypeRegistry::Register<ParticleSystem>("ParticleSystem");
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<Light>("Light");
    TypeRegistry::Register<Terrain>("Terrain");
    TypeRegistry::Register<StaticGeometry>("StaticGeometry");
    TypeRegistry::Register<StaticBatch>("StaticBatch");
}

}  // namespace ew
