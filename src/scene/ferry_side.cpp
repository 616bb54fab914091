/*
 * At start, compares the player's x with `shoreX` and deactivates this ferry if its berth is on
 * the other side; without a player it stays.
 */
#include "scene/ferry_side.h"

#include "platform/core/game_object.h"
#include "platform/core/transform.h"

namespace ew {

void FerrySide::Start() {
    GameObject* player = GameObject::FindWithTag("Player");
    if (!player) return;
    // A player exactly at `shoreX` counts as east.
    const bool playerWest = player->transform()->Position().x < shoreX;
    if (playerWest != westBerth) gameObject()->SetActive(false);
}

void FerrySide::Reflect(TypeBuilder<FerrySide>& t) {
    t.Field("shoreX", &FerrySide::shoreX).Field("westBerth", &FerrySide::westBerth);
}

}  // namespace ew
