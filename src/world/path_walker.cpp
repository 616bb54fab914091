/*
 * Turns path motion into animation. Update picks Move or Idle, and both reach the Animator through
 * PlayState with a name from a virtual method, so a subclass changes its look by overriding
 * MovingState or RestingState.
 */
#include "world/path_walker.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "scene/waypoint_mover.h"

namespace ew {

void PathWalker::Start() {
    // Only unset references are looked up, so ones assigned beforehand stay.
    if (!anim) anim = gameObject()->GetComponentInChildren<Animator>();
    if (!waypointMover) waypointMover = gameObject()->GetComponent<WaypointMover>();
}

void PathWalker::PlayState(const char* state) {
    if (Animator* a = anim.get()) a->Play(state);
}

void PathWalker::Update() {
    // No mover counts as standing still.
    WaypointMover* m = waypointMover.get();
    if (m && m->isMoving())
        Move();
    else
        Idle();
}

void PathWalker::Move() {
    PlayState(MovingState());
}
void PathWalker::Idle() {
    PlayState(RestingState());
}
void PathWalker::Run() {
    PlayState("run");
}
void PathWalker::Hilang() {
    gameObject()->SetActive(false);
}

void PathWalker::Reflect(TypeBuilder<PathWalker>& t) {
    t.Field("waypointMover", &PathWalker::waypointMover)
        .Field("anim", &PathWalker::anim)
        .Method("Move", &PathWalker::Move)
        .Method("Idle", &PathWalker::Idle)
        .Method("Run", &PathWalker::Run)
        .Method("Hilang", &PathWalker::Hilang);
}

}  // namespace ew
