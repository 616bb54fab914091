#pragma once
// The trip's scene data: the passenger stop templates, the finish area, the seat paths, load slot
// and watchers of every vehicle, the passengers' animator controllers, and the trip's HUD (board
// and load buttons, teleport, the finish panel with the wage, the shop and connection panels).
#include <string>

#include "model.h"
#include "player_vehicles.h"

namespace ew {
class GameManager;
class GameObject;
}  // namespace ew

namespace ew::content {

class SceneKit;

// The passengers' animator controllers (anims/passenger_N.controller); before the templates.
void WritePassengerAnimations(SceneKit& k);
// A stop of waiting passengers: child 0 the marker zone tagged "Penumpang", child 1 the
// container of the passengers. `side` -1 puts them on the marker's left (traffic keeps left).
GameObject* StopTemplate(SceneKit& k, const std::string& name, float side);
// The finish area: a zone tagged "Finish" and a sign that reads FINISH.
GameObject* FinishTemplate(SceneKit& k);
// On a vehicle template: ten seat paths through the kerb-side (left) front door, the load slot
// with its placeholder, and the stop and cargo watchers. `model` is the vehicle's built model.
void AddTripParts(SceneKit& k, GameObject* vehicleRoot, const VehicleBlueprint& s, const Model& model);
// The trip's HUD: board and load buttons, the teleport button and its choice, the finish panel
// and the shop and connection panels.
void BuildTripHud(SceneKit& k, GameObject* canvas, GameObject* topBar, GameObject* kontrol, GameManager& gm);

// Where seat `seat` (1..10) of a vehicle is, in the vehicle's frame (the end of its seat path).
glm::vec3 SeatPoint(const VehicleBlueprint& s, int seat);

}  // namespace ew::content
