#pragma once
// The splash logo: its scale moves toward `targetScale` by at most `transitionSpeed` per
// second, in a straight line, and stops exactly there.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class SplashScreen : public Behaviour {
public:
    Vector3 targetScale{1, 1, 1};
    float transitionSpeed = 1;  // scale units per second

    void Update() override;
    static void Reflect(TypeBuilder<SplashScreen>& t);
};

}  // namespace ew
