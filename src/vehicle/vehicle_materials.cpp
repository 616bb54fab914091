/*
 * Replaces materials by name in two passes, the body over the whole vehicle and the rims only
 * inside the rim sets.
 */
#include "vehicle/vehicle_materials.h"

#include "platform/core/game_object.h"
#include "platform/render/mesh_renderer.h"
#include "vehicle/t_rings.h"

namespace ew {

namespace {
// Writes the renderer's slots, not the materials. Empty slots and slots already holding the new
// material are skipped, so running it again does no harm.
void Swap(Renderer* r, const std::string& name, Material* to) {
    for (auto& m : r->sharedMaterials)
        if (m && m.get() != to && m->Name() == name) m = to;
}
}  // namespace

void VehicleMaterials::Apply() {
    if (Material* body = bodyMaterial.get())
        for (MeshRenderer* r : gameObject()->GetComponentsInChildren<MeshRenderer>(true))
            Swap(r, bodyMaterialName, body);
    // A missing body material does not stop this pass. A slot with the rims name outside the sets
    // keeps its own material.
    Material* rims = rimsMaterial.get();
    T_Rings* rings = GetComponent<T_Rings>();
    if (!rims || !rings) return;
    for (int i = 0; i < T_Rings::kSets; ++i)
        for (auto& rim : *rings->Set(i))
            if (rim)
                for (MeshRenderer* r : rim->GetComponentsInChildren<MeshRenderer>(true))
                    Swap(r, rimsMaterialName, rims);
}

void VehicleMaterials::Reflect(TypeBuilder<VehicleMaterials>& t) {
    t.Field("bodyMaterial", &VehicleMaterials::bodyMaterial)
        .Field("rimsMaterial", &VehicleMaterials::rimsMaterial)
        .Field("bodyMaterialName", &VehicleMaterials::bodyMaterialName)
        .Field("rimsMaterialName", &VehicleMaterials::rimsMaterialName);
}

}  // namespace ew
