#pragma once

namespace ew::VETRA {

// Implemented by a component on a pooled object (the object itself, not its children) to hear
// about pool moves.
class IPooled {
public:
    virtual ~IPooled() = default;
    virtual void OnSpawn() = 0;    // taken out, placed and activated
    virtual void OnRecycle() = 0;  // about to be parked
};

}  // namespace ew::VETRA
