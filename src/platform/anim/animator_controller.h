#pragma once
// Layers of named states with their clips, and the float parameters blends read.
// File format (".controller", JSON):
//   { "parameters": { "Steer": 0.5 },                 // float parameters and their defaults
//     "layers": [ { "name": "Base Layer", "defaultState": "idle", "states": [
//         { "name": "idle", "clip": "anims/idle.anim", "speed": 1 },          // a clip asset path ...
//         { "name": "sit", "clip": { ...clip as in .anim... }, "loop": false,  // ... or a clip inline
//           "next": "idle", "nextDuration": 0.1 },
//         { "name": "drive", "blend": { "parameter": "Steer",
//             "motions": [ { "threshold": 0, "clip": ... }, { "threshold": 1, "clip": ... } ] } } ] } ] }
// One layer may be written without the "layers" list: { "defaultState": ..., "states": [...] }.
// A state's "loop" defaults to its (first) clip's; "defaultState" defaults to the first state.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/anim/animator_state.h"
#include "platform/data/asset.h"

namespace ew {

struct AnimatorLayer {
    std::string name = "Base Layer";
    std::string defaultState;
    std::vector<AnimatorState> states;
    int defaultIndex = 0;  // set by Link
    int Find(std::string_view stateName) const;
};

class AnimatorController : public Asset {
public:
    std::vector<std::pair<std::string, float>> parameters;  // name, default
    std::vector<AnimatorLayer> layers;
    std::vector<Ref<AnimationClip>> clips;  // every distinct clip, set by Link

    // Resolves names (next states, blend parameters, default states) and indexes the clips;
    // unknown names are logged with `where` and ignored. Call after building one in code.
    void Link(std::string_view where);
    int ParameterIndex(std::string_view name) const;
    // Clips written inline are owned here.
    AnimationClip* Own(std::unique_ptr<AnimationClip> clip);

    static std::unique_ptr<AnimatorController> Parse(std::string_view jsonText, std::string_view where);
    static std::unique_ptr<AnimatorController> FromJson(const nlohmann::json& j, std::string_view where);
    static std::unique_ptr<AnimatorController> LoadFromFile(const std::string& path);
    nlohmann::json ToJson() const;

private:
    std::vector<std::unique_ptr<AnimationClip>> owned_;
    std::unordered_map<std::string, int> parameterIndex_;
};

}  // namespace ew
