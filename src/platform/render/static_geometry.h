#pragma once
// StaticGeometry: a promise that this object and everything below it never moves, blinks or
// changes material while its scene is loaded. The StaticBatcher may then draw its meshes merged
// with its neighbours' and switch its own renderers off; colliders and every other component
// stay as they are. Hiding or destroying it undoes the merge of the cells it took part in.
//
// Scene wiring: the content builder puts it on the roots of props it places for good
// (buildings, parked cars, lamps, shelters, guardrails); never on anything a script animates,
// recolours, pools or moves.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class StaticBatch;

class StaticGeometry : public Behaviour {
public:
    // After every Awake of the frame it arrived in: models have made their meshes by then.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // The merged meshes that draw parts of it.
    const std::vector<Ref<StaticBatch>>& batches() const { return batches_; }

    static void Reflect(TypeBuilder<StaticGeometry>&) {}

private:
    friend class StaticBatcher;
    std::vector<Ref<StaticBatch>> batches_;
    bool arrived_ = false;  // Start has run: a later OnEnable queues it again
    bool queued_ = false;
};

}  // namespace ew
