#pragma once
// Whether a UI picture hides the whole screen this frame (a fade to black at full strength):
// then nothing of the 3-D scene behind it would be seen, and the renderer may skip drawing it.
namespace ew {

class Graphic;

struct ScreenCover {
    // True only for a plain colour (an Image without a picture, not filled part-way) that is
    // shown on an enabled screen canvas, fully opaque after every group above it, and whose
    // rectangle, as last laid out, holds every corner of the Screen::width x Screen::height screen.
    static bool Hides(const Graphic* g);
};

}  // namespace ew
