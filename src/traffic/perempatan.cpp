/*
 * Advances a timer per frame, turns it into the number of the green approach and passes that with
 * the lamp pairs to the shared lamp switcher.
 */
#include "traffic/perempatan.h"

#include "platform/core/time.h"
#include "traffic/junction_lamps.h"

namespace ew {

void Perempatan::Reflect(TypeBuilder<Perempatan>& t) {
    t.Field("Merah1", &Perempatan::Merah1)
        .Field("Merah2", &Perempatan::Merah2)
        .Field("Merah3", &Perempatan::Merah3)
        .Field("Merah4", &Perempatan::Merah4)
        .Field("Hijau1", &Perempatan::Hijau1)
        .Field("Hijau2", &Perempatan::Hijau2)
        .Field("Hijau3", &Perempatan::Hijau3)
        .Field("Hijau4", &Perempatan::Hijau4);
}

// Each bound belongs to the next phase: 9.9 gives 1, 10 gives 0 and 13 gives 2. From 39 on the
// answer is 4, so the wrap at kCycle is what ends the last green.
int Perempatan::GreenAt(float t) {
    if (t < 10) return 1;
    if (t < 13) return 0;
    if (t < 23) return 2;
    if (t < 26) return 0;
    if (t < 36) return 3;
    if (t < 39) return 0;
    return 4;
}

void Perempatan::OnEnable() {
    timer = 0;
}

void Perempatan::Update() {
    timer += Time::deltaTime;
    if (timer >= kCycle) {
        timer = 0;  // the lamps stay as they are for this frame
        return;
    }
    // The order matters: the pair at index 0 is approach 1.
    const JunctionLamp lamps[] = {{Merah1.get(), Hijau1.get()},
                                  {Merah2.get(), Hijau2.get()},
                                  {Merah3.get(), Hijau3.get()},
                                  {Merah4.get(), Hijau4.get()}};
    SetJunctionLamps(lamps, GreenAt(timer));
}

}  // namespace ew
