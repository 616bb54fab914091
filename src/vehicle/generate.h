#pragma once
// Model preparation: fills a vehicle component's part fields from objects found by name. The
// content builder runs it on each vehicle model while it sets the template up; nothing calls it
// during play.
#include <string_view>

namespace ew {

class Component;
class GameObject;
class Transform;

// The object named `name` anywhere in the hierarchy `owner` belongs to, from its root down
// (inactive ones included: templates are kept inactive). Only that vehicle is searched, so a
// part of another model open at the same time is never taken. Null when there is none.
Transform* FindPartByName(const Component* owner, std::string_view name);

// Runs Generate of every VehicleDoors, VehicleWiper and VehicleView on `vehicle` and below.
void GenerateVehicleParts(GameObject* vehicle);

}  // namespace ew
