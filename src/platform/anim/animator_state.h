#pragma once
// A named state of an animator layer: one clip, or several blended by a float parameter.
#include <string>
#include <vector>

#include "platform/anim/animation_clip.h"

namespace ew {

struct AnimatorMotion {
    Ref<AnimationClip> clip;
    float threshold = 0;  // parameter value at which this motion has full weight (blends)
    int clipIndex = -1;   // into AnimatorController::clips, set by Link
};

struct AnimatorState {
    std::string name;
    float speed = 1;
    bool loop = false;
    std::vector<AnimatorMotion> motions;  // sorted by threshold
    std::string blendParameter;           // empty: plain clip (the first motion)
    std::string next;                     // state entered when a non-looping clip ends
    float nextDuration = 0;               // cross-fade into `next`, normalised to this state's length
    // Resolved by AnimatorController::Link
    int blendParameterIndex = -1;
    int nextIndex = -1;
};

}  // namespace ew
