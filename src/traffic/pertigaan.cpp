/*
 * Runs the three-approach light cycle: the timer picks the green approach, and the shared lamp
 * switcher shows it.
 */
#include "traffic/pertigaan.h"

#include "platform/core/time.h"
#include "traffic/junction_lamps.h"

namespace ew {

void Pertigaan::Reflect(TypeBuilder<Pertigaan>& t) {
    t.Field("Merah1", &Pertigaan::Merah1)
        .Field("Merah2", &Pertigaan::Merah2)
        .Field("Merah3", &Pertigaan::Merah3)
        .Field("Hijau1", &Pertigaan::Hijau1)
        .Field("Hijau2", &Pertigaan::Hijau2)
        .Field("Hijau3", &Pertigaan::Hijau3);
}

// At 12.9 all are red and at 13 approach 2 turns green; from 26 on it is approach 3 until Update
// wraps the timer.
int Pertigaan::GreenAt(float t) {
    if (t < 10) return 1;
    if (t < 13) return 0;
    if (t < 23) return 2;
    if (t < 26) return 0;
    return 3;
}

void Pertigaan::OnEnable() {
    timer = 0;
}

void Pertigaan::Update() {
    timer += Time::deltaTime;
    if (timer >= kCycle) {
        // The excess is dropped, so 36.02 restarts at 0, and approach 3 stays green for this
        // frame.
        timer = 0;
        return;
    }
    const JunctionLamp lamps[] = {
        {Merah1.get(), Hijau1.get()}, {Merah2.get(), Hijau2.get()}, {Merah3.get(), Hijau3.get()}};
    SetJunctionLamps(lamps, GreenAt(timer));
}

}  // namespace ew
