/*
 * Computes the capped size first and resamples only when it differs from the source size; a
 * picture that already fits comes back as a plain copy.
 */
#include "platform/services/gallery/picture_scaler.h"

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb_image_resize.h>

#include <algorithm>
#include <cmath>

namespace ew {

void PictureScaler::FitSize(int w, int h, int maxSize, int& outW, int& outH) {
    outW = w;
    outH = h;
    const int largest = std::max(w, h);
    if (maxSize <= 0 || largest <= maxSize) return;
    const double f = static_cast<double>(maxSize) / largest;
    // 4000x3000 under a cap of 1024 gives f = 0.256 and 1024x768. The floor of 1 keeps thin
    // pictures alive: 5000x1 under 1000 would round its height to 0.
    outW = std::max(1, static_cast<int>(std::lround(w * f)));
    outH = std::max(1, static_cast<int>(std::lround(h * f)));
}

Picture PictureScaler::FitWithin(const Picture& src, int maxSize) {
    int w, h;
    FitSize(src.width, src.height, maxSize, w, h);
    if (w == src.width && h == src.height) return src;
    return Resize(src, w, h);
}

Picture PictureScaler::Resize(const Picture& src, int width, int height) {
    Picture out;
    if (src.empty() || width <= 0 || height <= 0) return out;
    out.width = width;
    out.height = height;
    out.rgba.resize(static_cast<size_t>(width) * height * 4);
    // A box filter is the area average; alpha weighting keeps transparent colour out of the edges.
    const int ok = stbir_resize_uint8_generic(src.rgba.data(), src.width, src.height, 0, out.rgba.data(),
                                              width, height, 0, 4, 3, 0, STBIR_EDGE_CLAMP, STBIR_FILTER_BOX,
                                              STBIR_COLORSPACE_LINEAR, nullptr);
    // A zero result means the resize failed, so the allocated pixels are dropped for an empty
    // picture.
    if (!ok) return Picture{};
    return out;
}

}  // namespace ew
