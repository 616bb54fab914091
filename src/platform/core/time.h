#pragma once
// Frame time, set by the world each frame. During FixedUpdate and physics, deltaTime reads
// fixedDeltaTime, as the game code expects.
namespace ew {

struct Time {
    static inline float deltaTime = 0.0f;          // scaled frame time, s
    static inline float unscaledDeltaTime = 0.0f;  // s
    static inline float fixedDeltaTime = 0.02f;    // s
    static inline float time = 0.0f;               // game time since start, s
    static inline double timeAsDouble = 0.0;
    static inline float unscaledTime = 0.0f;
    static inline double unscaledTimeAsDouble = 0.0;
    static inline float fixedTime = 0.0f;
    static inline float realtimeSinceStartup = 0.0f;
    static inline float timeScale = 1.0f;               // 0 pauses game time; scene loads and UI go on
    static inline float maximumDeltaTime = 0.3333333f;  // cap on the time one frame may advance, s
    static inline int frameCount = 0;
    static inline bool inFixedTimeStep = false;
};

}  // namespace ew
