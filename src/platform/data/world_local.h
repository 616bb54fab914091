#pragma once
// Per-world state of a data service (templates, scene loads) without a global that outlives
// its world: the state is created on first use for the current World and owned by a system
// hook of that world, so it goes away with it and the next world starts fresh.
#include <memory>

#include "platform/core/world.h"

namespace ew {

template <class T>
class WorldLocal {
public:
    // The state of the current world, created on first use. T(World&) may add its own systems.
    static T& Get() {
        World& w = World::Get();
        if (!current_ || current_->world != &w) {
            auto holder = std::make_shared<Holder>(w);
            current_ = holder.get();
            // The hook does nothing; it only keeps the state alive as long as the world.
            w.AddSystem(
                Stage::EndOfFrame, [holder] {}, 1 << 30);
        }
        return current_->state;
    }
    // Null when the current world has not used the service yet.
    static T* Peek() {
        World* w = World::Current();
        return current_ && w && current_->world == w ? &current_->state : nullptr;
    }

private:
    struct Holder {
        explicit Holder(World& w) : world(&w), state(w) {}
        ~Holder() {
            if (current_ == this) current_ = nullptr;
        }
        World* world;
        T state;
    };
    static inline Holder* current_ = nullptr;
};

}  // namespace ew
