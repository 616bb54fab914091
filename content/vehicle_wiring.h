#pragma once
// The driving parts of a player vehicle template: lamps, doors, wipers, the steering wheel,
// mirrors, the driver's viewpoint, wheel models following their colliders, camber, the
// simulated gearbox and its sounds. The model's meshes stay in its file; the parts the
// components point at are kept in the template as stand-ins that the model merges into when
// it wakes (see ModelInstance).
#include <string>

#include "platform/core/game_object.h"

namespace ew {
class VehicleController;
}

namespace ew::content {

class Model;
class SceneKit;
struct VehicleBlueprint;

// The materials the lamps swap in, written once under materials/.
void WriteLampMaterials(SceneKit& kit);

// `root` is the template root with its body collider, `modelObj` the child with the model's
// ModelInstance, `carId` the vehicle's garage index. `model` is the vehicle's model as built.
void WireVehicle(SceneKit& kit, GameObject* root, GameObject* modelObj, VehicleController& vc,
                 const VehicleBlueprint& vehicle, const Model& model, int carId);

}  // namespace ew::content
