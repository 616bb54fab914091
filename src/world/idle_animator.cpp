/*
 * Counts a timer down in Update and lets Tick choose the next animation once it has run out;
 * SetAnimClip and SetTarget act at once, outside that timer.
 */
#include "world/idle_animator.h"

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "world/scenery_random.h"

namespace ew {

void IdleAnimator::Start() {
    if (!anim) anim = gameObject()->GetComponentInChildren<Animator>();
    Tick();
}

void IdleAnimator::Update() {
    if (timer >= 0)
        timer -= Time::deltaTime;
    else
        Tick();
}

void IdleAnimator::Tick() {
    // Set before the empty check, so an empty list is looked at again only after 3 to 5 seconds,
    // not every frame.
    timer = SceneryRandom::Range(3.0f, 5.0f);
    if (animNames.empty()) {
        // The list is scene data and must not be empty; say so once and stand still.
        if (!warned_) Debug::LogWarning("{} on '{}': no animation names", type()->name, gameObject()->Name());
        warned_ = true;
        return;
    }
    // Relies on the integer Range leaving out its upper end, as the list's size is not a valid
    // index.
    const int i = SceneryRandom::Range(0, static_cast<int>(animNames.size()));
    current_ = animNames[static_cast<size_t>(i)];
    if (Animator* a = anim.get()) a->CrossFade(current_, 0.1f, 0, SceneryRandom::Value());
}

void IdleAnimator::SetAnimClip(const std::string& animName) {
    // The timer is left running, so the next Tick can replace this clip before it has finished.
    current_ = animName;
    if (Animator* a = anim.get()) a->CrossFade(animName, 0.1f, 0);
}

void IdleAnimator::SetTarget(Vector3 target) {
    const Vector3 p = transform()->Position();
    transform()->LookAt(Vector3(target.x, p.y, target.z));
}

void IdleAnimator::Reflect(TypeBuilder<IdleAnimator>& t) {
    t.Field("timer", &IdleAnimator::timer)
        .Field("animNames", &IdleAnimator::animNames)
        .Field("anim", &IdleAnimator::anim)
        .Method("Tick", &IdleAnimator::Tick)
        .Method("SetAnimClip", &IdleAnimator::SetAnimClip);
}

}  // namespace ew
