#pragma once
// Dresses a vehicle copy in the shared body and rims materials, so what the menu sets on them
// (a livery picture, a rims colour) is what every copy shows, the showroom's and the one placed
// in "Play". Before its first frame it puts `bodyMaterial` in every material slot of the
// vehicle's renderers whose model material is named `bodyMaterialName`, and `rimsMaterial` in
// the `rimsMaterialName` slots of the rim sets' renderers (T_Rings beside it).
//
// Scene wiring (on the vehicle root): bodyMaterial and rimsMaterial are material assets that
// the menu's catalogue names too (vehicleMaterial, vehicleRims).
#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/render/material.h"

namespace ew {

class VehicleMaterials : public Behaviour {
public:
    Ref<Material> bodyMaterial, rimsMaterial;
    std::string bodyMaterialName = "Livery";
    std::string rimsMaterialName = "Chrome";

    // Done once in Start; again after parts were added (tests).
    void Apply();

    void Start() override { Apply(); }
    static void Reflect(TypeBuilder<VehicleMaterials>& t);
};

}  // namespace ew
