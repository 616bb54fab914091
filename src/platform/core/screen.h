#pragma once
// The drawable size in pixels; the window (or the headless runner) keeps it current.
namespace ew {

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;
    static inline float dpi = 96.0f;
    static inline bool fullScreen = false;
};

}  // namespace ew
