#pragma once
// Light: the directional sun, and spot and point lights (headlamps, street lamps) that the
// shaders add for the few nearest the camera. A light shines along its object's forward axis.
// A night-only light is scaled by RenderSettings::nightLevel (dark by day).
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace ew {

enum class LightType { Spot = 0, Directional = 1, Point = 2 };
enum class LightShadows { None = 0, Hard = 1, Soft = 2 };

class Light : public Behaviour {
public:
    ~Light() override;
    LightType type = LightType::Directional;
    Color color{1, 0.956f, 0.839f, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::Soft;
    float range = 10;
    float spotAngle = 60;  // full cone, degrees
    bool nightOnly = false;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<Light*>& All() { return all_; }
    static void Reflect(TypeBuilder<Light>& t);

private:
    int listIndex_ = -1;
    static inline std::vector<Light*> all_;
};

}  // namespace ew
