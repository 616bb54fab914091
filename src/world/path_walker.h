#pragma once
// The base of everything that walks, rides or grazes along a fixed path: every frame it plays
// its moving state while the WaypointMover on its object is in motion and its resting state
// while it is not. The waypoints of its path may name Move, Idle, Run or Hilang (and the extra
// operations of the pedestrian) as arrival or departure operations.
// Scene wiring: a WaypointMover on the same object; an Animator on it or below it.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Animator;
class WaypointMover;

class PathWalker : public Behaviour {
public:
    Ref<WaypointMover> waypointMover;
    Ref<Animator> anim;

    void Start() override;
    void Update() override;
    void Move();
    void Idle();
    void Run();
    void Hilang();  // deactivates the walker's object

    static void Reflect(TypeBuilder<PathWalker>& t);

protected:
    virtual const char* MovingState() const { return "walk"; }
    virtual const char* RestingState() const { return "idle1"; }
    void PlayState(const char* state);
};

}  // namespace ew
