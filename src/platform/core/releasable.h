#pragma once
// A component with heavy data (GL buffers, large pictures) that an unloading scene lets go a
// piece per budget step before the object itself is destroyed: on software GL freeing one such
// piece takes milliseconds, so a frame that freed all of a chunk's terrain at once stood out.
namespace ew {

class Releasable {
public:
    virtual ~Releasable() = default;
    // Frees one piece; false when nothing was left (and then it cost nothing). Headless runs
    // hold no such data, so they take the same steps as ever.
    virtual bool ReleaseStep() = 0;
};

}  // namespace ew
