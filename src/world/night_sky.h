#pragma once
// The renderer's side of the day: the sky gradient, the fog and the ground ambient follow the
// sun's height, and RenderSettings::nightLevel (street lamps, night-only lights) rises as the
// sun goes down. The day look is whatever the scene set before this starts (SceneLighting);
// the night look is set here. Runs after the day-and-night cycle has turned the sun.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace ew {

class NightSky : public Behaviour {
public:
    Color nightSkyTop{0.01f, 0.015f, 0.04f, 1};
    Color nightSkyHorizon{0.04f, 0.05f, 0.09f, 1};
    Color nightFog{0.03f, 0.035f, 0.06f, 1};
    Color nightGround{0.02f, 0.02f, 0.03f, 1};
    Color duskHorizon{0.85f, 0.45f, 0.25f, 1};

    void Start() override;
    void LateUpdate() override;

    // 1 by full day, 0 by night, from the height of the sun (the y of the direction towards it).
    static float DayFactor(float sunHeight);
    // 1 once lamps should be on, 0 by day.
    static float NightLevel(float sunHeight);

    static void Reflect(TypeBuilder<NightSky>& t);

private:
    Color daySkyTop_, daySkyHorizon_, daySkyGround_, dayFog_, dayGround_;
    bool captured_ = false;
};

}  // namespace ew
