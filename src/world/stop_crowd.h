#pragma once
// The people waiting at a stop: one stop template serves every city, so each copy dresses its
// people for the city it stands in (shirts and trousers by city and place in the queue), and no
// two in a queue wear the same shirt. Clothes are tints on the shared materials, so a queue
// costs a few instanced draws, not one per person.
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class StopCrowd : public Behaviour {
public:
    static constexpr int kShirts = 12, kTrousers = 5;
    static constexpr float kChunkWidth = 4000;  // m: the city is the chunk the stop stands in

    void Start() override;
    // What person `index` (0-based, in queue order) wears at a stop of city `city` (1..8).
    static Color ShirtFor(int city, int index);
    static Color TrousersFor(int city, int index);
    static int CityAt(float x);

    static void Reflect(TypeBuilder<StopCrowd>& t);
};

}  // namespace ew
