/*
 * Replaces whatever `objectTag` held with one fresh tag search at start.
 */
#include "scene/find_tag.h"

namespace ew {

void FindTag::Start() {
    objectTag.clear();
    for (GameObject* g : GameObject::FindGameObjectsWithTag("People")) objectTag.emplace_back(g);
}

}  // namespace ew
