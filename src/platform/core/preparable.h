#pragma once
// A component whose waking is heavy (a copy of a model to make, a ground file to read and
// build) does that work here instead, while its scene is built by an asynchronous load and is
// not live yet. The loader calls Prepare once a frame per component, within the frame's
// budget, until it returns true; Awake then finds the work done. Loads done at once never call
// it, so Awake must still do the whole job when nothing was prepared.
namespace ew {

class Preparable {
public:
    virtual ~Preparable() = default;
    // One piece of the work, short enough for a frame. Work handed to another thread is polled
    // (false while it runs), or waited for when `wait` is set: runs with a fixed frame time must
    // do the same work in the same frames on any machine.
    virtual bool Prepare(bool wait) = 0;
};

}  // namespace ew
