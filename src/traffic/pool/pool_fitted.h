#pragma once
// A component that the spawner fits to a pooled object each time it takes it out (the traffic
// car's MovePath and CarAIController). The pool takes every such component off an object it
// parks, so an object always leaves the pool bare and the next spawn fits fresh ones.
namespace ew::VETRA {

class PoolFitted {
public:
    virtual ~PoolFitted() = default;
};

}  // namespace ew::VETRA
