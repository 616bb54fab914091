#pragma once
// The animators of one World, advanced and posed at Stage::PostUpdate. Create it after the
// World and destroy it before; animators find it through AnimationSystem::Current().
#include <cstddef>
#include <vector>

namespace ew {

class Animator;
class World;

class AnimationSystem {
public:
    explicit AnimationSystem(World& world);
    ~AnimationSystem();
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    static AnimationSystem* Current() { return current_; }
    void Update();  // runs by itself each frame with the frame's game time
    size_t animatorCount() const { return animators_.size(); }

private:
    friend class Animator;
    void Add(Animator* a);
    void Remove(Animator* a);

    static inline AnimationSystem* current_ = nullptr;
    World* world_;
    int systemId_ = -1;
    std::vector<Animator*> animators_;
    bool iterating_ = false, holes_ = false;
};

}  // namespace ew
