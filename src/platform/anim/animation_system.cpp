/*
 * Advances the registered animators at the PostUpdate stage, passing the frame's delta time to
 * each Tick. An animator stores its own slot in the list, so removal moves the last entry into the
 * gap instead of searching. During a pass the slots must stay put, so removal leaves a null there,
 * and Update sweeps the nulls out and renumbers afterwards.
 */
#include "platform/anim/animation_system.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ew {

AnimationSystem::AnimationSystem(World& world) : world_(&world) {
    systemId_ = world.AddSystem(
        Stage::PostUpdate, [this] { Update(); }, 0);
    current_ = this;
}

AnimationSystem::~AnimationSystem() {
    // Clears the back pointers, so an animator that outlives the system does not call Remove on
    // it.
    for (Animator* a : animators_)
        if (a) a->system_ = nullptr, a->systemIndex_ = -1;
    if (World::Current() == world_) world_->RemoveSystem(systemId_);
    if (current_ == this) current_ = nullptr;
}

void AnimationSystem::Add(Animator* a) {
    a->system_ = this;
    a->systemIndex_ = static_cast<int>(animators_.size());
    animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
    int i = a->systemIndex_;
    a->system_ = nullptr;
    a->systemIndex_ = -1;
    if (i < 0 || i >= static_cast<int>(animators_.size()) || animators_[static_cast<size_t>(i)] != a) return;
    if (iterating_) {  // an animated active flag switched an animator off mid-pass
        animators_[static_cast<size_t>(i)] = nullptr;
        holes_ = true;
        return;
    }
    animators_[static_cast<size_t>(i)] = animators_.back();
    animators_[static_cast<size_t>(i)]->systemIndex_ = i;
    animators_.pop_back();
}

void AnimationSystem::Update() {
    const float dt = Time::deltaTime;
    iterating_ = true;
    // The size is read again on each turn, so an animator added during the pass is ticked in it
    // too.
    for (size_t i = 0; i < animators_.size(); ++i)
        if (Animator* a = animators_[i]) a->Tick(dt);
    iterating_ = false;
    if (holes_) {
        holes_ = false;
        std::erase(animators_, nullptr);
        for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemIndex_ = static_cast<int>(i);
    }
}

}  // namespace ew
