/*
 * Reads the collider's own z size, with no scale or centre offset applied; `length` stays
 * untouched on failure.
 */
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "vehicle/lamp_generate.h"

namespace ew::lamp::detail {

bool BoxLength(const GameObject& root, float& length) {
    auto* box = root.GetComponent<BoxCollider>();
    if (!box) return false;
    length = box->size.z;
    return true;
}

}  // namespace ew::lamp::detail
