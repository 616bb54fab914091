/*
 * Adds 180 degrees to whatever yaw the object has, once.
 */
#include "world/arrow.h"

#include "platform/core/transform.h"

namespace ew {

void Arrow::Start() {
    transform()->Rotate(Vector3(0, 180, 0), Space::Self);
}

}  // namespace ew
