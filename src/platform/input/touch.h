#pragma once
#include "platform/core/math.h"

namespace ew {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = -1;
    Vector2 position{0, 0};       // pixels, origin bottom-left
    Vector2 deltaPosition{0, 0};  // since the previous frame
    float deltaTime = 0;          // seconds since the previous change of this touch
    TouchPhase phase = TouchPhase::Canceled;
    int tapCount = 1;
};

}  // namespace ew
