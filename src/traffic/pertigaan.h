#pragma once
// A three-way junction's fixed-time lights: approaches 1 to 3 get 10 s of green in turn, with
// 3 s of all-red after the first two; the cycle is 36 s and restarts at 0 each time the object
// becomes active.
#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

class Pertigaan : public Behaviour {
public:
    static constexpr float kCycle = 36;  // s
    Ref<GameObject> Merah1, Merah2, Merah3;
    Ref<GameObject> Hijau1, Hijau2, Hijau3;
    float timer = 0;

    static int GreenAt(float t);

    void OnEnable() override;
    void Update() override;
    static void Reflect(TypeBuilder<Pertigaan>& t);
};

}  // namespace ew
