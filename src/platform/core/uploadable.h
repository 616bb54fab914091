#pragma once
// A component with GL data to make before it is first drawn (a mesh and its pictures, a
// terrain's buffers). An asynchronous load calls Upload on each of its scene's, a share a frame
// under its overlay, once the scene has woken and before the load counts as done, so the chunk
// is whole when it is first seen and no frame makes all of it at once. Nothing calls it without
// a GL context, so headless runs do the same work in the same frames as ever.
namespace ew {

class Uploadable {
public:
    virtual ~Uploadable() = default;
    // One piece of the work; true once all of it is done. Work handed to another thread is
    // polled (false while it runs), or waited for when `wait` is set (runs with a fixed frame
    // time must do the same work in the same frames on any machine).
    virtual bool Upload(bool wait) = 0;
    // Set while a load does the uploads: drawing may then skip what is not ready instead of
    // stalling the frame for it, as nothing of the scene is seen yet.
    bool uploadHeld = false;
    // Set by the renderer once it has a GL context.
    static inline bool gpuPresent = false;
};

}  // namespace ew
