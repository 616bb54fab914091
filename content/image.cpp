/*
 * Keeps a picture as 8-bit RGBA bytes, four per pixel, row after row from the top, and saves it as
 * PNG. Colours come in as floats from 0 to 1 and become bytes only in Set. The shapes and the text
 * end in Blend, which reads the pixel with Get, mixes and stores through Set, so drawing outside
 * the picture is dropped there. The noise functions at the end need no picture: they hash lattice
 * corners and interpolate, with a wrap so the result tiles.
 */
#include "image.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

namespace ew::content {

// The fill goes through Set, so its alpha is stored as given instead of being blended over the
// zeroed buffer.
Image::Image(int w, int h, Rgba fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Set(x, y, fill);
}

Rgba Image::Get(int x, int y) const {
    // A read outside the picture gives the nearest edge pixel: (-3, 0) reads (0, 0). The picture
    // must be at least 1 x 1, or the clamp's upper bound falls below its lower one.
    x = std::clamp(x, 0, w_ - 1), y = std::clamp(y, 0, h_ - 1);
    const uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    return Rgba(p[0], p[1], p[2], p[3]) / 255.0f;
}

void Image::Set(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    uint8_t* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    // Clamping before the cast makes an over-bright value saturate at 255 instead of wrapping; 0.5
    // becomes 127.5 and is stored as 128.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(std::lround(std::clamp(c[i], 0.0f, 1.0f) * 255.0f));
}

void Image::Blend(int x, int y, Rgba c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    Rgba d = Get(x, y);
    float a = std::clamp(c.a, 0.0f, 1.0f);
    Rgba o = d * (1 - a) + c * a;
    // The larger alpha wins, so drawing never makes a pixel more transparent: a 0.25 white over
    // opaque black gives a 0.25 grey that is still opaque.
    o.a = std::max(d.a, a);
    Set(x, y, o);
}

void Image::FillRect(int x0, int y0, int x1, int y1, Rgba c) {
    x0 = std::max(0, x0), y0 = std::max(0, y0), x1 = std::min(w_, x1), y1 = std::min(h_, y1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) Blend(x, y, c);
}

void Image::FillCircle(float cx, float cy, float r, Rgba c) {
    for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
        for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // Coverage falls from 1 to 0 over one pixel around the edge, measured at the pixel's
            // centre. With r = 10, a distance of 9.5 is full, 10 is half and 10.5 is nothing.
            float cov = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            if (cov > 0) Blend(x, y, Rgba(c.r, c.g, c.b, c.a * cov));
        }
}

void Image::VerticalGradient(int y0, int y1, Rgba top, Rgba bottom) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y) {
        // Measured from the uncropped y0, so a band that starts above the picture keeps its slope.
        // The last row, y1 - 1, gets exactly `bottom`; the max keeps a one-row band from dividing
        // by zero.
        float t = static_cast<float>(y - y0) / std::max(1, y1 - y0 - 1);
        Rgba c = top * (1 - t) + bottom * t;
        for (int x = 0; x < w_; ++x) Blend(x, y, c);
    }
}

void Image::Line(float x0, float y0, float x1, float y1, float width, Rgba c) {
    float len = std::hypot(x1 - x0, y1 - y0);
    // Discs are stamped about a pixel apart; at least one step keeps a zero-length line from
    // dividing by zero.
    int steps = std::max(1, static_cast<int>(len));
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / steps;
        FillCircle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, width * 0.5f, c);
    }
}

namespace {
// 5x7 glyphs, one row per byte, bit 4 = leftmost column.
struct Glyph {
    char c;
    uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
    {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {30, 1, 1, 14, 1, 1, 30}},
    {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
    {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
    {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
    {'A', {14, 17, 17, 31, 17, 17, 17}}, {'B', {30, 17, 17, 30, 17, 17, 30}},
    {'C', {14, 17, 16, 16, 16, 17, 14}}, {'D', {28, 18, 17, 17, 17, 18, 28}},
    {'E', {31, 16, 16, 30, 16, 16, 31}}, {'F', {31, 16, 16, 30, 16, 16, 16}},
    {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
    {'I', {14, 4, 4, 4, 4, 4, 14}},      {'J', {7, 2, 2, 2, 2, 18, 12}},
    {'K', {17, 18, 20, 24, 20, 18, 17}}, {'L', {16, 16, 16, 16, 16, 16, 31}},
    {'M', {17, 27, 21, 21, 17, 17, 17}}, {'N', {17, 17, 25, 21, 19, 17, 17}},
    {'O', {14, 17, 17, 17, 17, 17, 14}}, {'P', {30, 17, 17, 30, 16, 16, 16}},
    {'Q', {14, 17, 17, 17, 21, 18, 13}}, {'R', {30, 17, 17, 30, 20, 18, 17}},
    {'S', {15, 16, 16, 14, 1, 1, 30}},   {'T', {31, 4, 4, 4, 4, 4, 4}},
    {'U', {17, 17, 17, 17, 17, 17, 14}}, {'V', {17, 17, 17, 17, 17, 10, 4}},
    {'W', {17, 17, 17, 21, 21, 21, 10}}, {'X', {17, 17, 10, 4, 10, 17, 17}},
    {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'Z', {31, 1, 2, 4, 8, 16, 31}},
    {'-', {0, 0, 0, 31, 0, 0, 0}},       {'.', {0, 0, 0, 0, 0, 12, 12}},
    {'!', {4, 4, 4, 4, 4, 0, 4}},        {'+', {0, 4, 4, 31, 4, 4, 0}},
    {'/', {1, 1, 2, 4, 8, 16, 16}},      {':', {0, 12, 12, 0, 12, 12, 0}},
};
}  // namespace

void Image::Text(int x, int y, const std::string& s, int scale, Rgba c) {
    int cx = x;
    for (char ch : s) {
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        for (const auto& g : kGlyphs)
            if (g.c == u)
                for (int r = 0; r < 7; ++r)
                    for (int col = 0; col < 5; ++col)
                        if (g.rows[r] & (16 >> col))
                            FillRect(cx + col * scale, y + r * scale, cx + (col + 1) * scale,
                                     y + (r + 1) * scale, c);
        // Five columns and a gap of one, the same advance TextWidth counts. A character without a
        // glyph, such as a space, draws nothing but still moves on.
        cx += 6 * scale;
    }
}

bool Image::WritePng(const std::string& path) const {
    return stbi_write_png(path.c_str(), w_, h_, 4, px_.data(), w_ * 4) != 0;
}

namespace {
float Hash(int x, int y, uint32_t seed) {
    uint32_t h =
        static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    // Unsigned arithmetic wraps by definition, so the same corner and seed give the same value.
    // The low 24 bits are kept because a float holds them exactly.
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / 16777215.0f;
}
}  // namespace

float TileNoise(float x, float y, int period, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float tx = x - x0, ty = y - y0;
    // Eases the fractions so the slope is zero at the cell borders and no creases show there; 0.25
    // becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx), ty = ty * ty * (3 - 2 * ty);
    auto H = [&](int a, int b) {
        // The second modulo brings negative corners into range: with a period of 4, -1 becomes 3.
        // The period must be positive.
        return Hash(((a % period) + period) % period, ((b % period) + period) % period, seed);
    };
    float a = H(x0, y0) + (H(x0 + 1, y0) - H(x0, y0)) * tx;
    float b = H(x0, y0 + 1) + (H(x0 + 1, y0 + 1) - H(x0, y0 + 1)) * tx;
    return a + (b - a) * ty;
}

float TileFbm(float x, float y, int period, int octaves, uint32_t seed) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += TileNoise(x, y, period, seed + static_cast<uint32_t>(i) * 101u) * amp;
        norm += amp;
        // The period doubles with the coordinates, so each finer octave still repeats over the
        // same distance. Dividing by the summed weights (0.875 for three octaves) keeps the result
        // within 0 to 1; at least one octave is needed.
        x *= 2, y *= 2, period *= 2, amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace ew::content
