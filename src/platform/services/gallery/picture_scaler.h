#pragma once
// Scales a picture down so its largest side is at most `maxSize`, keeping the aspect ratio.
// Each target pixel averages the source area it covers (stb_image_resize's box filter), weighted
// by alpha so transparent pixels do not bleed their colour into the edges.
#include "platform/services/gallery/picture.h"

namespace ew {

class PictureScaler {
public:
    // The size a w x h picture takes under the cap (unchanged when it already fits).
    static void FitSize(int w, int h, int maxSize, int& outW, int& outH);
    static Picture FitWithin(const Picture& src, int maxSize);
    static Picture Resize(const Picture& src, int width, int height);
};

}  // namespace ew
