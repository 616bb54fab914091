#pragma once
#include <string>
#include <string_view>

namespace ew {

// What a layer is playing. During a cross-fade the current state is the one faded from.
struct AnimatorStateInfo {
    const std::string* name = nullptr;  // the state's name; null when the layer plays nothing
    float normalizedTime = 0;           // 0 … 1 over one pass; its whole part counts finished passes
    float length = 0;                   // s, one pass at speed 1
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view n) const { return name && *name == n; }
};

}  // namespace ew
