#pragma once
// A keyframe clip: curves on the animator's object and its descendants, addressed by path.
// File format (".anim", JSON):
//   { "length": 1.0,            // s; default: the last key's time
//     "loop": true,             // default false
//     "curves": [ { "path": "Arm/Hand", "property": "position" | "rotation" | "scale" | "active",
//                   "interpolation": "linear" | "stepped",       // default linear
//                   "keys": [ [0, x, y, z], [0.5, x, y, z] ] } ] } // [time, values...]
// Rotation keys are Euler angles in degrees; "active" keys have one value (0 or 1).
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/animation_curve.h"
#include "platform/data/asset.h"

namespace ew {

class AnimationClip : public Asset {
public:
    float length = 0;  // s
    bool loop = false;
    std::vector<AnimationCurve> curves;

    // Null plus an error naming `where` when the text is not a clip; a bad curve is skipped with
    // a warning and the rest is kept.
    static std::unique_ptr<AnimationClip> Parse(std::string_view jsonText, std::string_view where);
    static std::unique_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string_view where);
    static std::unique_ptr<AnimationClip> LoadFromFile(const std::string& path);
    nlohmann::json ToJson() const;
};

}  // namespace ew
