#pragma once
// A four-way junction's fixed-time lights: approaches 1 to 4 get 10 s of green in turn, with
// 3 s of all-red after each of the first three; the cycle is 49 s and restarts at 0 each time
// the object becomes active. Red lamp objects carry the "LampuMerah" bodies that hold traffic.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Perempatan : public Behaviour {
public:
    static constexpr float kCycle = 49;  // s
    Ref<GameObject> Merah1, Merah2, Merah3, Merah4;
    Ref<GameObject> Hijau1, Hijau2, Hijau3, Hijau4;
    float timer = 0;  // s into the cycle

    // The approach that is green at `t` seconds into the cycle, 0 for all red.
    static int GreenAt(float t);

    void OnEnable() override;
    void Update() override;
    static void Reflect(TypeBuilder<Perempatan>& t);
};

}  // namespace ew
