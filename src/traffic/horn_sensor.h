#pragma once
// A traffic car's horn: three short rays ahead from `raycastPoint` (the outer two spread a
// little); something nearer than 8 m sounds the horn once, then it keeps quiet for 2 to 5 s.
// Scene wiring: a node at the car's front for raycastPoint, the layers to test, a horn source.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/physics/ray_bundle.h"

namespace ew {

class AudioSource;

class hornSensor : public Behaviour {
public:
    static constexpr float kNear = 8;  // m
    Ref<Transform> raycastPoint;
    int layerMask = ~(1 << 2);
    Ref<AudioSource> horn;
    float waitingTime = 0;  // s of silence left
    float lentgh = 8;       // m, ray length
    Vector3 rotate{0, 0, 0}, posisi{0, 0, 0};
    int hornCount = 0;  // times sounded (tests, telemetry)

    void Update() override;
    static void Reflect(TypeBuilder<hornSensor>& t);

private:
    // The three rays read the broadphase once; one bundle serves every horn in turn.
    static inline RayBundle rays_;
};

}  // namespace ew
