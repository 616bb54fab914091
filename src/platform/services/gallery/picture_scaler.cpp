#include "platform/services/gallery/picture_scaler.h"

#include <algorithm>
#include <cmath>

namespace ew {

namespace {

// Source spans covering each target cell along one axis, with the weight of every source index.
struct Tap {
    int index;
    float weight;
};

std::vector<std::vector<Tap>> Taps(int src, int dst) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(dst));
    const double scale = static_cast<double>(src) / dst;
    for (int i = 0; i < dst; ++i) {
        double a = i * scale, b = (i + 1) * scale;
        for (int s = static_cast<int>(std::floor(a)); s < static_cast<int>(std::ceil(b)) && s < src; ++s) {
            double w = std::min<double>(b, s + 1) - std::max<double>(a, s);
            if (w > 1e-9) taps[static_cast<size_t>(i)].push_back({s, static_cast<float>(w / scale)});
        }
    }
    return taps;
}

}  // namespace

void PictureScaler::FitSize(int w, int h, int maxSize, int& outW, int& outH) {
    outW = w;
    outH = h;
    const int largest = std::max(w, h);
    if (maxSize <= 0 || largest <= maxSize) return;
    const double f = static_cast<double>(maxSize) / largest;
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
    const auto tx = Taps(src.width, width), ty = Taps(src.height, height);

    // Horizontal pass into premultiplied floats, then vertical.
    std::vector<float> mid(static_cast<size_t>(width) * src.height * 4);
    for (int y = 0; y < src.height; ++y) {
        const uint8_t* row = &src.rgba[static_cast<size_t>(y) * src.width * 4];
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& t : tx[static_cast<size_t>(x)]) {
                const uint8_t* p = row + static_cast<size_t>(t.index) * 4;
                const float a = p[3] * t.weight;
                acc[0] += p[0] * a;
                acc[1] += p[1] * a;
                acc[2] += p[2] * a;
                acc[3] += a;
            }
            std::copy(acc, acc + 4, &mid[(static_cast<size_t>(y) * width + x) * 4]);
        }
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (const Tap& t : ty[static_cast<size_t>(y)]) {
                const float* p = &mid[(static_cast<size_t>(t.index) * width + x) * 4];
                for (int c = 0; c < 4; ++c) acc[c] += p[c] * t.weight;
            }
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
            const float a = acc[3];
            for (int c = 0; c < 3; ++c)
                o[c] = a > 0 ? static_cast<uint8_t>(std::clamp(acc[c] / a + 0.5f, 0.0f, 255.0f)) : 0;
            o[3] = static_cast<uint8_t>(std::clamp(a + 0.5f, 0.0f, 255.0f));
        }
    }
    return out;
}

}  // namespace ew
