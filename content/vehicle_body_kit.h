#pragma once
// The garage's side of a player vehicle template: the body-kit part components over the
// model's variant nodes, the rim sets, and the shared body and rims materials (written under
// materials/vehicles/) that the menu's catalogue names too.
#include <functional>
#include <string>

#include "platform/core/game_object.h"

namespace ew::content {

class Model;
class SceneKit;
struct VehicleBlueprint;

// The shared materials of a vehicle: the body (its livery picture) and the rims (their colour).
std::string BodyMaterialPath(const VehicleBlueprint& vehicle);
std::string RimsMaterialPath(const VehicleBlueprint& vehicle);

// `standIn(n)` gives the template's stand-in object for model node n.
void WireBodyKit(SceneKit& kit, GameObject* root, const Model& model, const VehicleBlueprint& vehicle,
                 int carId, const std::function<GameObject*(int node)>& standIn);

}  // namespace ew::content
