#include "scene/penumpang_mover.h"

#include "platform/anim/animator.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "scene/waypoint_mover.h"

namespace ew {

void PenumpangMover::Start() {
    anim = GetComponent<Animator>();
    source = GetComponent<AudioSource>();
    if (!waypointMover) waypointMover = GetComponent<WaypointMover>();
}

void PenumpangMover::Update() {
    if (inSpecialAction) {
        if (anim && anim->GetCurrentAnimatorStateInfo(0).IsName("idle")) inSpecialAction = false;
        return;
    }
    if (waypointMover && waypointMover->isMoving())
        Move();
    else
        Idle();
}

void PenumpangMover::SpecialAction(const char* state) {
    inSpecialAction = true;
    if (anim) anim->Play(state);
}

void PenumpangMover::Sit() {
    SpecialAction("sit");
    RideOnSeat();
}

void PenumpangMover::RideOnSeat() {
    // A walk ends at the world position its seat had on arrival; left there, the passenger would
    // stay hanging in the air at the stop when the vehicle drives on. Sitting down at the end of
    // the seat path hangs the passenger on that waypoint, which rides with the vehicle.
    WaypointMover* m = waypointMover.get();
    if (!m || !m->waypointsHolder || m->loopingType != LoopingType::Once) return;
    WaypointsHolder* path = m->waypointsHolder.get();
    if (m->currentWaypoint != path->Count() - 1) return;
    if (Waypoint* seat = path->At(m->currentWaypoint)) transform()->SetParent(seat->transform(), true);
}

void PenumpangMover::Run() {
    SpecialAction("run");
}

void PenumpangMover::Hilang() {
    gameObject()->SetActive(false);
}

void PenumpangMover::PlaySound() {
    if (source && sound) source->PlayOneShot(sound.get());
}

void PenumpangMover::Move() {
    if (anim) anim->Play("walk");
}

void PenumpangMover::Idle() {
    if (anim) anim->Play("idle");
}

void PenumpangMover::Reflect(TypeBuilder<PenumpangMover>& t) {
    t.Field("waypointMover", &PenumpangMover::waypointMover)
        .Field("anim", &PenumpangMover::anim)
        .Field("sound", &PenumpangMover::sound)
        .Field("source", &PenumpangMover::source)
        .Field("inSpecialAction", &PenumpangMover::inSpecialAction)
        .Method("Sit", &PenumpangMover::Sit)
        .Method("Run", &PenumpangMover::Run)
        .Method("Hilang", &PenumpangMover::Hilang)
        .Method("PlaySound", &PenumpangMover::PlaySound)
        .Method("Move", &PenumpangMover::Move)
        .Method("Idle", &PenumpangMover::Idle);
}

}  // namespace ew
