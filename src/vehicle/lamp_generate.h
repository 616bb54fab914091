#pragma once
// Model preparation for the lamps (the content builder runs it on each vehicle model; nothing
// calls it during play). Fills a VehicleLamp's fields from objects found by name in the open
// scene and places the light objects at the front and back of the vehicle's box collider.
// The model is expected at the origin, unrotated, while it is prepared.
//
// Kept in its own namespace: the vehicle model has other preparation tools of the same name.
namespace ew {
class GameObject;
class VehicleLamp;
}  // namespace ew

namespace ew::lamp {

class Generate {
public:
    // Number of fields that found their object (13 when the model names every part).
    static int Run(VehicleLamp& lamp);
};

namespace detail {
// The z size of the box collider on `root`; false when it has none. Kept in its own source file:
// the physics and render headers cannot share one yet (both define ew::Bounds).
bool BoxLength(const GameObject& root, float& length);
}  // namespace detail

}  // namespace ew::lamp
