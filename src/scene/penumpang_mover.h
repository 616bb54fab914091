#pragma once
// On each passenger: plays "walk" while its path follower moves and "idle" while it stands, and
// offers the operations a seat path's waypoints name on arrival or departure (sit, run, vanish,
// a sound, walk, idle). "sit" and "run" are special actions that hold until the animator is back
// in "idle"; a passenger that sits down at the last waypoint of its seat path rides on with the
// vehicle, because the seat paths are children of the vehicle.
//
// Scene wiring: beside a WaypointMover (switched off until boarding), an Animator with the states
// "walk", "idle", "sit" and "run", and an AudioSource; `sound` is the clip of PlaySound.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Animator;
class AudioClip;
class AudioSource;
class WaypointMover;

class PenumpangMover : public Behaviour {
public:
    Ref<WaypointMover> waypointMover;
    Ref<Animator> anim;
    Ref<AudioClip> sound;
    Ref<AudioSource> source;
    bool inSpecialAction = false;

    void Sit();
    void Run();
    void Hilang();
    void PlaySound();
    void Move();
    void Idle();

    void Start() override;
    void Update() override;

    static void Reflect(TypeBuilder<PenumpangMover>& t);

private:
    void SpecialAction(const char* state);
    void RideOnSeat();
};

}  // namespace ew
