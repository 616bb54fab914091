/*
 * Looks up the tagged player once in Start, then copies its position, not its rotation, every
 * frame.
 */
#include "world/cloud_script.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace ew {

void CloudScript::Start() {
    target = GameObject::FindWithTag("Player");
}

void CloudScript::Update() {
    if (GameObject* t = target.get()) transform()->SetPosition(t->transform()->Position());
}

}  // namespace ew
