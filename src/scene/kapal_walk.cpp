#include "scene/kapal_walk.h"

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/physics/rigidbody.h"

namespace ew {

void KapalWalk::Start() {
    if (!player) player = GameObject::FindWithTag("Player");
}

void KapalWalk::Hilang() {
    if (!player) return;
    Transform* t = player->transform();
    if (!t->Parent() || !t->IsChildOf(transform())) return;  // not on board: nothing to release
    World& world = *World::Current();
    Scene* home = world.activeScene();
    if (GameObject* gc = GameObject::FindWithTag("GameController")) home = gc->scene();
    t->SetParent(nullptr, true);
    if (home && player->scene() != home) world.MoveToScene(player.get(), home);
    if (auto* body = player->GetComponent<Rigidbody>()) {
        body->isKinematic = false;
        // The ferry has just stopped: the vehicle leaves the deck standing, not with the speed
        // the ferry had before its last waypoint.
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
}

void KapalWalk::Reflect(TypeBuilder<KapalWalk>& t) {
    t.Field("player", &KapalWalk::player).Method("Hilang", &KapalWalk::Hilang);
}

}  // namespace ew
