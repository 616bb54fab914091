#pragma once
// Animals and people standing in place: every 3 to 5 seconds the animator cross-fades to a
// state picked at random from `animNames`, starting it at a random point of its cycle so that
// neighbours with the same list never move in step. CattleController, ChickenController,
// GoatController and PeopleController behave alike; they are separate types only so scene data
// says what stands there.
// Scene wiring: an Animator on this object or below it (the model's root stand-in).
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class Animator;

class IdleAnimator : public Behaviour {
public:
    float timer = 0;  // s until the next change
    std::vector<std::string> animNames;
    Ref<Animator> anim;

    void Start() override;
    void Update() override;
    void Tick();
    void SetAnimClip(const std::string& animName);
    // Turns to face the target's x and z at the object's own height.
    void SetTarget(Vector3 target);
    // The state the last Tick chose (empty before the first).
    const std::string& current() const { return current_; }

    static void Reflect(TypeBuilder<IdleAnimator>& t);

private:
    std::string current_;
    bool warned_ = false;
};

class CattleController : public IdleAnimator {
public:
    static void Reflect(TypeBuilder<CattleController>& t) { t.Base<IdleAnimator>(); }
};
class ChickenController : public IdleAnimator {
public:
    static void Reflect(TypeBuilder<ChickenController>& t) { t.Base<IdleAnimator>(); }
};
class GoatController : public IdleAnimator {
public:
    static void Reflect(TypeBuilder<GoatController>& t) { t.Base<IdleAnimator>(); }
};
class PeopleController : public IdleAnimator {
public:
    static void Reflect(TypeBuilder<PeopleController>& t) { t.Base<IdleAnimator>(); }
};

}  // namespace ew
