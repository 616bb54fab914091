/*
 * Paints the game's liveries, surfaces, signs, logo, splash and icons in code and saves them as
 * PNG files. TextureJobs lists them as a path, a writer function and an int, which picks the
 * variant or is ignored. A writer fills its own Image from back to front, so the order of its
 * drawing calls decides what covers what, and saves it at the end. Nothing mutable is shared, and
 * the noise seeds are fixed, so writers do not depend on each other. A livery job also saves a
 * thumbnail, and a ground job a normal map.
 */
#include "textures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "image.h"

namespace ew::content {

namespace {
constexpr float kPi = 3.14159265358979f;

// Liveries pick their colours by index modulo the palette size, so inserting, removing or
// reordering entries recolours existing liveries.
const Rgba kPalette[] = {
    {0.86f, 0.12f, 0.12f, 1}, {0.08f, 0.30f, 0.62f, 1}, {0.98f, 0.76f, 0.10f, 1}, {0.10f, 0.55f, 0.30f, 1},
    {0.96f, 0.96f, 0.96f, 1}, {0.10f, 0.10f, 0.12f, 1}, {0.95f, 0.45f, 0.08f, 1}, {0.45f, 0.15f, 0.55f, 1},
    {0.05f, 0.65f, 0.75f, 1}, {0.55f, 0.58f, 0.62f, 1}, {0.60f, 0.08f, 0.15f, 1}, {0.75f, 0.85f, 0.20f, 1},
};
constexpr int kPaletteSize = sizeof(kPalette) / sizeof(kPalette[0]);

// Scrambles the bits so that neighbouring inputs give unrelated outputs. Unsigned overflow wraps
// by definition, so the result is the same on each platform; an input of 0 stays 0.
uint32_t Mix(uint32_t x) {
    x ^= x >> 16, x *= 0x7feb352dU, x ^= x >> 15, x *= 0x846ca68bU, x ^= x >> 16;
    return x;
}

// Scales only the colour and keeps alpha; the clamp lets k exceed 1.
Rgba Shade(Rgba c, float k) {
    return Rgba(glm::clamp(glm::vec3(c) * k, 0.0f, 1.0f), c.a);
}

// The garage's swatch of a livery: an 8 x 8 box average, beside the picture under ui/livery/.
void WriteLiveryThumb(const Image& img, const std::string& liveryPath) {
    // A 1024 x 512 livery becomes 128 x 64. Integer division would drop leftover columns and rows
    // if a side were not a multiple of 8.
    const int k = 8, w = img.width() / k, h = img.height() / k;
    Image thumb(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba sum(0);
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx) sum += img.Get(x * k + dx, y * k + dy);
            thumb.Set(x, y, sum / static_cast<float>(k * k));
        }
    std::string path = liveryPath;
    // 17 is the length of the searched folder name. The path must contain it, because a failed
    // rfind returns npos and replace then throws. Searching from the end leaves an earlier folder
    // of the same name alone.
    path.replace(path.rfind("Resources/Livery/"), 17, "ui/livery/");
    // Must come before the write, as the thumbnail goes into a different folder from the livery.
    // An existing folder is not an error.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    thumb.WritePng(path);
}

// 1024 x 512: the body's side, front at the left edge, roof at the top.
void WriteLivery(const std::string& path, int index) {
    const int W = 1024, H = 512;
    uint32_t h = Mix(static_cast<uint32_t>(index) * 2654435761u + 17);
    Rgba base = kPalette[index % kPaletteSize];
    // The hash shifts the choice by 0 to 2 entries, so the pairing of base and second colour is
    // less regular. It can land on the base: index 2 gives 13, and a shift of 1 makes 14 % 12 = 2.
    // The next line then moves to index + 4, which is always another entry.
    Rgba second = kPalette[(index * 5 + 3 + static_cast<int>(h % 3)) % kPaletteSize];
    if (second == base) second = kPalette[(index + 4) % kPaletteSize];
    Rgba accent = kPalette[(index * 7 + 6) % kPaletteSize];
    // Applies to all odd indices: for index 1, (7 + 6) % 12 = 1, the base again. The accent then
    // becomes near-white.
    if (accent == base || accent == second) accent = Rgba(0.96f, 0.96f, 0.96f, 1);
    Image img(W, H, base);
    // Adding index / 12 moves the pattern on by one after each pass through the palette. Without
    // it, index 24 would repeat both the base and the pattern of index 0; with it, it gets pattern
    // (2 + 24) % 8 = 2.
    int pattern = (index / kPaletteSize + index) % 8;
    switch (pattern) {
        case 0:  // skirt band and a pin stripe
            // Percentages multiply before dividing, in integers: 512 * 62 / 100 = 317. Written as
            // 62 / 100 first, it would be 0.
            img.FillRect(0, H * 62 / 100, W, H, second);
            img.FillRect(0, H * 58 / 100, W, H * 60 / 100, accent);
            break;
        case 1:  // vertical gradient into the second colour
            // Starts from the base colour with zero alpha, so the second colour comes in gradually
            // from a third of the way down.
            img.VerticalGradient(H / 3, H, Rgba(base.r, base.g, base.b, 0), second);
            img.FillRect(0, H * 86 / 100, W, H * 88 / 100, accent);
            break;
        case 2:  // rising swoosh from the rear
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    float t = static_cast<float>(x) / W;
                    // y grows downwards, so the edge climbs from about 486 at the front to about
                    // 205 at the rear. The squared t keeps it flat at first and steepens it later;
                    // the accent is the 18 pixels just above.
                    float edge = H * (0.95f - 0.55f * t * t);
                    if (y > edge)
                        img.Set(x, y, second);
                    else if (y > edge - 18)
                        img.Set(x, y, accent);
                }
            break;
        case 3:  // chevrons along the side
            img.FillRect(0, H * 55 / 100, W, H * 80 / 100, second);
            // Seven chevrons 130 apart reach from x = 120 to 960, inside the 1024 pixel side. Each
            // is two strokes meeting at the band's mid-height, with the point towards the rear.
            for (int k = 0; k < 7; ++k) {
                float x0 = 120.0f + k * 130.0f;
                img.Line(x0, H * 0.55f, x0 + 60, H * 0.675f, 14, accent);
                img.Line(x0 + 60, H * 0.675f, x0, H * 0.8f, 14, accent);
            }
            break;
        case 4:  // wave stripes
            for (int s = 0; s < 3; ++s) {
                Rgba c = s == 1 ? accent : second;
                // Two-pixel strips follow a sine with a period of 512, so two whole waves fit the
                // side. Adding s to the angle shifts each stripe a little against the next.
                for (int x = 0; x < W; x += 2) {
                    float y = H * (0.62f + 0.1f * s) + 26 * std::sin(x * 2 * kPi / 512.0f + s);
                    img.FillRect(x, static_cast<int>(y), x + 2, static_cast<int>(y) + 22, c);
                }
            }
            break;
        case 5:  // chequered band
            img.FillRect(0, H * 60 / 100, W, H * 78 / 100, accent);
            // Squares alternate by the parity of column plus row. The band runs from 307 to 399
            // and three rows of 30 end at 397, so a thin accent line remains below them.
            for (int x = 0; x < W; x += 32)
                for (int r = 0; r < 3; ++r)
                    if (((x / 32) + r) % 2)
                        img.FillRect(x, H * 60 / 100 + r * 30, x + 32, H * 60 / 100 + (r + 1) * 30, second);
            break;
        case 6:  // diagonal split
            // The split meets the bottom edge near x = 358 and the top near x = 973. The accent
            // line afterwards uses the same two ends and covers the jagged boundary.
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    if (x - W * 0.35f > (H - y) * 1.2f) img.Set(x, y, second);
            img.Line(W * 0.35f, static_cast<float>(H), W * 0.35f + H * 1.2f, 0, 16, accent);
            break;
        default:  // dots fading to the rear over a band
            img.FillRect(0, H * 64 / 100, W, H, second);
            for (int x = 0; x < W; x += 36)
                for (int y = H * 40 / 100; y < H * 62 / 100; y += 36) {
                    // The radius shrinks from 15 at the front to just over 2 at the rear; the
                    // added 2 keeps the last dots visible.
                    float r = 13.0f * (1.0f - static_cast<float>(x) / W) + 2;
                    img.FillCircle(x + 18.0f, y + 18.0f, r, accent);
                }
            break;
    }
    // roof line, a fleet number and a round logo on both halves of the side
    img.FillRect(0, 0, W, 20, Shade(base, 0.75f));
    // Single digits are padded, so index 3 reads "03". Sixteen bytes hold any int.
    char num[16];
    std::snprintf(num, sizeof num, "%02d", index);
    // Picks dark ink on light paint by the sum of the channels. The yellow entry adds up to 1.84
    // and gets dark ink, the grey one to 1.75 and gets light ink.
    Rgba ink = (base.r + base.g + base.b) > 1.8f ? Rgba(0.1f, 0.1f, 0.12f, 1) : Rgba(0.98f, 0.98f, 0.98f, 1);
    img.Text(40, H * 40 / 100, std::string("EW ") + num, 6, ink);
    // The accent disc goes first and the smaller base disc over it, which leaves a ring 8 pixels
    // wide.
    img.FillCircle(W * 0.62f, H * 0.46f, 34, accent);
    img.FillCircle(W * 0.62f, H * 0.46f, 26, base);
    img.Text(static_cast<int>(W * 0.62f) - 15, static_cast<int>(H * 0.46f) - 14, "8", 4, ink);
    // light grime at the bottom so it does not look flat
    for (int y = H - 40; y < H; ++y)
        for (int x = 0; x < W; ++x) img.Blend(x, y, Rgba(0.1f, 0.08f, 0.05f, 0.25f * (y - (H - 40)) / 40.0f));
    img.WritePng(path);
    // Uses the finished image in memory, so the thumbnail includes the lettering, logo and grime.
    WriteLiveryThumb(img, path);
}

// Takes a path without an extension, because it writes two files from it: the colour picture and
// its normal map.
void WriteGround(const std::string& path, int kind) {
    const int N = 512;
    Image img(N, N);
    uint32_t seed = 100 + static_cast<uint32_t>(kind);
    auto colour = [&](float x, float y) {
        // The third argument matches the number of noise cells across the picture, 512 / 32 = 16,
        // so the pattern meets itself at the edges. Changing the divisor in one place only would
        // bring a seam.
        float n = TileFbm(x / 32.0f, y / 32.0f, N / 32, 5, seed);
        // Fine grain from cells of 4 pixels, with its own seed so that it does not follow the
        // broad pattern.
        float d = TileNoise(x / 4.0f, y / 4.0f, N / 4, seed + 7);
        switch (kind) {
            case 0:
                return Rgba(0.22f + 0.12f * n, 0.42f + 0.16f * n + 0.05f * d, 0.12f + 0.05f * d, 1);  // grass
            case 1:
                return Rgba(0.42f + 0.15f * n, 0.31f + 0.1f * n, 0.2f + 0.05f * d, 1);  // dirt
            case 2: {                                                                   // rock
                float v = 0.35f + 0.3f * n + 0.1f * d;
                return Rgba(v, v * 0.97f, v * 0.93f, 1);
            }
            default:
                return Rgba(0.82f + 0.08f * n, 0.74f + 0.08f * n, 0.55f + 0.06f * d, 1);  // sand
        }
    };
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) img.Set(x, y, colour(static_cast<float>(x), static_cast<float>(y)));
    img.WritePng(path + ".png");
    // normal map from the brightness as a height, tiling
    Image nm(N, N);
    // Wraps coordinates, so x = -1 reads column 511. The slopes at the border thus come from the
    // opposite edge, and the normal map tiles like the colours.
    auto hgt = [&](int x, int y) {
        Rgba c = img.Get((x + N) % N, (y + N) % N);
        return (c.r + c.g + c.b) / 3.0f;
    };
    // Rock gets twice the slope of the other grounds, which makes its relief look deeper.
    float strength = kind == 2 ? 6.0f : 3.0f;
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float dx = (hgt(x + 1, y) - hgt(x - 1, y)) * strength,
                  dy = (hgt(x, y + 1) - hgt(x, y - 1)) * strength;
            // Tilts the normal away from rising brightness. Even ground gives (0, 0, 1), stored as
            // (0.5, 0.5, 1). A difference of 0.1 across x at strength 3 gives dx = 0.3 and a red
            // value of about 0.36.
            glm::vec3 n = glm::normalize(glm::vec3(-dx, -dy, 1));
            nm.Set(x, y, Rgba(n * 0.5f + 0.5f, 1));
        }
    nm.WritePng(path + "_normal.png");
}

// Draws the surface first, then the markings for the kind, then the wheel tracks, which are the
// same for both kinds.
void WriteAsphalt(const std::string& path, int kind) {
    // 512 x 1024, across the road in u, along in v; kind 0: two lanes each way, 1: one each way
    const int W = 512, H = 1024;
    Image img(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The period of 32 cells fits the width once and the height, 64 cells, twice, so the
            // grain tiles in both directions.
            float n = TileFbm(x / 16.0f, y / 16.0f, W / 16, 4, 33);
            float g = 0.2f + 0.08f * n;
            img.Set(x, y, Rgba(g, g, g * 1.03f, 1));
        }
    Rgba white(0.92f, 0.92f, 0.9f, 1), yellow(0.95f, 0.75f, 0.1f, 1);
    img.FillRect(8, 0, 18, H, white);
    img.FillRect(W - 18, 0, W - 8, H, white);
    if (kind == 0) {
        img.FillRect(W / 2 - 10, 0, W / 2 - 3, H, yellow);
        img.FillRect(W / 2 + 3, 0, W / 2 + 10, H, yellow);
        // Dashes and gaps are 128 long, and their 256 pixel step fits the height four times, so
        // the rhythm carries on across repeated tiles.
        for (int y = 0; y < H; y += 256) {
            img.FillRect(W / 4 - 4, y, W / 4 + 4, y + 128, white);
            img.FillRect(3 * W / 4 - 4, y, 3 * W / 4 + 4, y + 128, white);
        }
    } else {
        for (int y = 0; y < H; y += 256) img.FillRect(W / 2 - 5, y, W / 2 + 5, y + 128, white);
    }
    // tyre wear along the lanes
    for (int l = 0; l < 4; ++l)
        for (float o : {-0.07f, 0.07f}) {
            // Tracks lie 0.07 of the width either side of the centre of each quarter. For l = 0
            // they are at x = 28 and 99. At 20 pixels wide, they all fall between the painted
            // lines.
            int cx = static_cast<int>(W * (0.125f + 0.25f * l + o));
            img.FillRect(cx - 10, 0, cx + 10, H, Rgba(0.05f, 0.05f, 0.05f, 0.18f));
        }
    img.WritePng(path);
}

// `kind` must be 0, 1 or 2, since it indexes the wall colours unchecked. At 256 pixels for 4 m, a
// metre is 64 pixels, so the 116 pixel window frame of the house is about 1.8 m wide.
void WriteFacade(const std::string& path, int kind) {
    // one bay by one floor per 4 m tile; 256 x 256
    const int N = 256;
    const Rgba walls[] = {{0.9f, 0.85f, 0.72f, 1}, {0.8f, 0.78f, 0.75f, 1}, {0.55f, 0.6f, 0.66f, 1}};
    Image img(N, N, walls[kind]);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            float n = TileFbm(x / 8.0f, y / 8.0f, N / 8, 3, 50 + static_cast<uint32_t>(kind));
            img.Blend(x, y, Rgba(0, 0, 0, 0.08f * n));
        }
    Rgba glass(0.25f, 0.35f, 0.45f, 1), frame(0.95f, 0.95f, 0.95f, 1);
    if (kind == 0) {  // house: one window with shutters
        // Frame, glass and centre bar are stacked in that order; the glass is 10 pixels smaller on
        // each side, which leaves the frame showing around it.
        img.FillRect(70, 60, 186, 170, frame);
        img.FillRect(80, 70, 176, 160, glass);
        img.FillRect(126, 70, 130, 160, frame);
        img.FillRect(40, 60, 70, 170, Rgba(0.35f, 0.5f, 0.3f, 1));
        img.FillRect(186, 60, 216, 170, Rgba(0.35f, 0.5f, 0.3f, 1));
    } else if (kind == 1) {  // shop: wide glazing
        img.FillRect(16, 40, 240, 200, frame);
        img.FillRect(24, 48, 232, 192, Rgba(0.3f, 0.42f, 0.5f, 1));
        img.FillRect(126, 48, 130, 192, frame);
        img.FillRect(0, 220, N, 236, Rgba(0.6f, 0.55f, 0.5f, 1));
    } else {  // office: curtain wall strip windows
        // The glazing runs the full width, so neighbouring tiles join into one unbroken strip.
        img.FillRect(0, 30, N, 200, Rgba(0.2f, 0.3f, 0.4f, 1));
        // Posts stand at the left of each 64 pixel pane. The right edge has none, because the next
        // tile supplies it at its own x = 0.
        for (int x = 0; x < N; x += 64) img.FillRect(x, 30, x + 6, 200, Rgba(0.75f, 0.78f, 0.8f, 1));
        img.FillRect(0, 200, N, 212, Rgba(0.75f, 0.78f, 0.8f, 1));
        // Lightens every other row in the first pane by 6%, a faint reflection.
        for (int y = 34; y < 200; y += 2) img.FillRect(10, y, 40, y + 1, Rgba(1, 1, 1, 0.06f));
    }
    img.WritePng(path);
}

void WritePaving(const std::string& path, int) {
    // 256 x 256, four by four slabs per tile; each slab a touch lighter or darker than the next
    const int N = 256, slab = N / 4;
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // Hashes the slab's column and row, so all its pixels share one tone between 0.6 and
            // just under 0.65. The factors 7 and 131 give the sixteen slabs different keys.
            float tone =
                0.6f + 0.05f * (static_cast<float>(
                                    Mix(static_cast<uint32_t>((x / slab) * 7 + (y / slab) * 131)) % 100) /
                                100.0f);
            float n = TileFbm(x / 8.0f, y / 8.0f, N / 8, 3, 71);
            float g = tone + 0.05f * n;
            // Joints are drawn only along the left and top of a slab. The slab or tile beside it
            // closes the other sides, so a tile seam shows one joint and not two.
            bool joint = x % slab < 2 || y % slab < 2;
            if (joint) g *= 0.62f;
            img.Set(x, y, Rgba(g, g * 0.98f, g * 0.94f, 1));
        }
    img.WritePng(path);
}

void WriteStrobeSheet(const std::string& path, int) {
    // 4 x 2 frames of 128 x 64 for the roof light bar, white on black (the strobe tints it).
    // The bar's walk starts at the bottom row: left half, dark, right half, dark; then the top
    // row: odd quarters, even quarters, all, dark.
    const int FW = 128, FH = 64;
    Image img(FW * 4, FH * 2, Rgba(0, 0, 0, 1));
    // Bit q lights quarter q, counted from the left: 0b0011 is the left half, and 0b0101 the first
    // and third quarters. A mask of 0 leaves the frame black.
    const int frames[2][4] = {{0b0101, 0b1010, 0b1111, 0},
                              {0b0011, 0, 0b1100, 0}};  // [image row][column]: lit quarters
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 4; ++col)
            for (int q = 0; q < 4; ++q) {
                if (!(frames[row][col] & (1 << q))) continue;
                // Centre of the quarter in sheet pixels: column 1, quarter 2 gives 128 + 2.5 * 32
                // = 208.
                float cx = col * FW + (q + 0.5f) * FW / 4.0f, cy = row * FH + FH * 0.5f;
                for (int y = row * FH; y < (row + 1) * FH; ++y)
                    for (int x = col * FW + q * FW / 4; x < col * FW + (q + 1) * FW / 4; ++x) {
                        // The distance is scaled to the quarter's half width and half height, so d
                        // = 1 on the middle of each side. Brightness is full up to d = 0.25, down
                        // to a quarter at d = 1, and zero in the corners, where d is about 1.4.
                        float d = std::hypot((x - cx) / (FW / 8.0f), (y - cy) / (FH / 2.0f));
                        float k = std::clamp(1.25f - d, 0.0f, 1.0f);
                        img.Set(x, y, Rgba(k, k, k, 1));
                    }
            }
    img.WritePng(path);
}

void WriteSign(const std::string& path, int kind) {
    const int N = 256;
    // Kind 0 is 256 x 256 and the others 256 x 144. The transparent start matters for the round
    // sign, whose corners stay clear; the boards are filled edge to edge.
    Image img(N, kind == 0 ? N : N / 2 + 16, Rgba(0, 0, 0, 0));
    switch (kind) {
        case 0:  // speed limit 60
            img.FillCircle(128, 128, 126, Rgba(0.85f, 0.1f, 0.1f, 1));
            img.FillCircle(128, 128, 100, Rgba(0.97f, 0.97f, 0.97f, 1));
            img.Text(128 - Image::TextWidth("60", 10) / 2 + 5, 93, "60", 10, Rgba(0.05f, 0.05f, 0.05f, 1));
            break;
        case 1:  // bus stop
            img.FillRect(0, 0, N, img.height(), Rgba(0.05f, 0.35f, 0.7f, 1));
            // Each rectangle is 8 pixels smaller than the one before, which leaves a blue rim and
            // a white line around the blue field.
            img.FillRect(8, 8, N - 8, img.height() - 8, Rgba(0.97f, 0.97f, 0.97f, 1));
            img.FillRect(16, 16, N - 16, img.height() - 16, Rgba(0.05f, 0.35f, 0.7f, 1));
            img.Text(128 - Image::TextWidth("BUS", 9) / 2, 30, "BUS", 9, Rgba(1, 1, 1, 1));
            img.Text(128 - Image::TextWidth("STOP", 5) / 2, 100, "STOP", 5, Rgba(1, 1, 1, 1));
            break;
        case 2:  // fuel
            img.FillRect(0, 0, N, img.height(), Rgba(0.1f, 0.5f, 0.2f, 1));
            img.FillRect(40, 30, 90, 110, Rgba(1, 1, 1, 1));
            img.FillRect(50, 40, 80, 60, Rgba(0.1f, 0.5f, 0.2f, 1));
            img.Line(90, 50, 108, 70, 6, Rgba(1, 1, 1, 1));
            img.Text(120, 55, "FUEL", 5, Rgba(1, 1, 1, 1));
            break;
        case 3:  // rail crossing
            img.FillRect(0, 0, N, img.height(), Rgba(0.97f, 0.97f, 0.97f, 1));
            img.Line(20, 10, N - 20, img.height() - 10.0f, 26, Rgba(0.85f, 0.1f, 0.1f, 1));
            img.Line(N - 20, 10, 20, img.height() - 10.0f, 26, Rgba(0.85f, 0.1f, 0.1f, 1));
            break;
        default:  // city name board (the text is drawn on the 3-D label in the scene)
            img.FillRect(0, 0, N, img.height(), Rgba(0.05f, 0.4f, 0.2f, 1));
            img.FillRect(6, 6, N - 6, img.height() - 6, Rgba(0.97f, 0.97f, 0.97f, 1));
            img.FillRect(12, 12, N - 12, img.height() - 12, Rgba(0.05f, 0.4f, 0.2f, 1));
            break;
    }
    img.WritePng(path);
}

// All measures are fractions of r, so the logo file at 240 and the splash at 150 show the same
// badge. The blue disc at 0.82 r leaves a yellow rim, and the studs end at 0.79 r, just inside it.
void DrawLogo(Image& img, float cx, float cy, float r) {
    img.FillCircle(cx, cy, r, Rgba(0.98f, 0.76f, 0.1f, 1));
    img.FillCircle(cx, cy, r * 0.82f, Rgba(0.08f, 0.3f, 0.62f, 1));
    // eight spokes: eight cities on one road
    for (int i = 0; i < 8; ++i) {
        // Spokes are 45 degrees apart; the added 22.5 degrees keeps them off the vertical and
        // horizontal.
        float a = 2 * kPi * i / 8 + kPi / 8;
        img.Line(cx, cy, cx + std::cos(a) * r * 0.7f, cy + std::sin(a) * r * 0.7f, r * 0.08f,
                 Rgba(0.98f, 0.98f, 0.98f, 1));
        img.FillCircle(cx + std::cos(a) * r * 0.7f, cy + std::sin(a) * r * 0.7f, r * 0.09f,
                       Rgba(0.98f, 0.76f, 0.1f, 1));
    }
    // Comes last, to cover the point where the spokes meet.
    img.FillCircle(cx, cy, r * 0.22f, Rgba(0.98f, 0.98f, 0.98f, 1));
}

void WriteLogo(const std::string& path, int) {
    Image img(512, 512, Rgba(0, 0, 0, 0));
    DrawLogo(img, 256, 256, 240);
    img.WritePng(path);
}

// Paints from far to near: sky, hills, road, then badge and title, each covering part of what lies
// behind it.
void WriteSplash(const std::string& path, int) {
    const int W = 1920, H = 1080;
    Image img(W, H);
    img.VerticalGradient(0, H * 2 / 3, Rgba(0.35f, 0.6f, 0.9f, 1), Rgba(0.95f, 0.75f, 0.5f, 1));
    // hills and a road into the distance
    for (int x = 0; x < W; ++x) {
        // Two sines of different lengths make an uneven skyline. A smaller value is a higher hill,
        // and each column is filled down to the bottom for the road to lie on.
        float hy = H * 0.6f - 60 * std::sin(x * 0.004f) - 30 * std::sin(x * 0.011f + 1);
        img.FillRect(x, static_cast<int>(hy), x + 1, H, Rgba(0.25f, 0.5f, 0.22f, 1));
    }
    for (int y = static_cast<int>(H * 0.62f); y < H; ++y) {
        float t = (y - H * 0.62f) / (H * 0.38f);
        // Half the road's width grows from about 20 pixels at the far end to 720 at the bottom, in
        // step with the distance down the picture, which gives the perspective.
        float half = 20 + t * 700;
        const int mid = W / 2;
        img.FillRect(static_cast<int>(mid - half), y, static_cast<int>(mid + half), y + 1,
                     Rgba(0.22f, 0.22f, 0.24f, 1));
        if (static_cast<int>(std::sqrt(t) * 40) % 2 == 0)
            img.FillRect(W / 2 - static_cast<int>(2 + 8 * t), y, W / 2 + static_cast<int>(2 + 8 * t), y + 1,
                         Rgba(0.95f, 0.95f, 0.9f, 1));
    }
    DrawLogo(img, W / 2.0f, H * 0.3f, 150);
    img.Text(W / 2 - Image::TextWidth("EIGHTWAY", 14) / 2, static_cast<int>(H * 0.47f), "EIGHTWAY", 14,
             Rgba(1, 1, 1, 1));
    img.WritePng(path);
}

// HUD icons, 128 x 128 white on transparent (tinted by the UI).
void WriteIcon(const std::string& path, int kind) {
    Image img(128, 128, Rgba(0, 0, 0, 0));
    Rgba w(1, 1, 1, 1);
    switch (kind) {
        case 0:  // fuel pump
            img.FillRect(30, 20, 78, 110, w);
            img.FillRect(38, 30, 70, 55, Rgba(0, 0, 0, 0.7f));
            img.Line(78, 40, 100, 60, 8, w);
            img.Line(100, 60, 100, 95, 8, w);
            break;
        case 1:  // headlamp
            img.FillCircle(50, 64, 30, w);
            for (int i = 0; i < 4; ++i) img.Line(85, 40.0f + i * 16, 115, 40.0f + i * 16, 7, w);
            break;
        case 2:  // indicator left
            img.Line(100, 64, 30, 64, 14, w);
            img.Line(30, 64, 60, 34, 14, w);
            img.Line(30, 64, 60, 94, 14, w);
            break;
        case 3:  // indicator right
            img.Line(28, 64, 98, 64, 14, w);
            img.Line(98, 64, 68, 34, 14, w);
            img.Line(98, 64, 68, 94, 14, w);
            break;
        case 4:  // horn
            img.FillRect(20, 50, 45, 78, w);
            // One-pixel columns widen by 3/5 of a pixel a step on either side of the middle line,
            // reaching 32 at x = 99.
            for (int x = 45; x < 100; ++x)
                img.FillRect(x, 64 - (x - 45) * 3 / 5, x + 1, 64 + (x - 45) * 3 / 5, w);
            break;
        case 5:  // door
            img.FillRect(36, 14, 92, 114, w);
            img.FillRect(44, 22, 84, 70, Rgba(0, 0, 0, 0.7f));
            img.FillCircle(78, 84, 5, Rgba(0, 0, 0, 0.8f));
            break;
        case 6:  // wiper
            img.Line(64, 110, 25, 35, 8, w);
            for (int i = 0; i < 24; ++i) {
                // Runs from 18 to 162 degrees; dividing by 23 puts the last of the 24 dots exactly
                // at the end. Their centres are almost 9 pixels apart and the dots 6 wide, so the
                // arc looks dotted.
                float a = kPi * (0.1f + 0.8f * i / 23.0f);
                img.FillCircle(64 - std::cos(a) * 80, 110 - std::sin(a) * 80, 3, w);
            }
            break;
        case 7:  // camera
            img.FillRect(20, 40, 108, 100, w);
            img.FillRect(45, 28, 80, 40, w);
            img.FillCircle(64, 70, 20, Rgba(0, 0, 0, 0.8f));
            img.FillCircle(64, 70, 12, w);
            break;
        case 8:  // passenger
            img.FillCircle(64, 34, 18, w);
            img.FillRect(40, 56, 88, 100, w);
            img.FillRect(44, 100, 60, 122, w);
            img.FillRect(68, 100, 84, 122, w);
            break;
        case 9:  // map pin
            img.FillCircle(64, 50, 34, w);
            // Rows narrow from 29 pixels either side to none at y = 117, forming the tip below the
            // round head.
            for (int y = 60; y < 118; ++y) img.FillRect(64 - (118 - y) / 2, y, 64 + (118 - y) / 2, y + 1, w);
            img.FillCircle(64, 50, 14, Rgba(0, 0, 0, 0.8f));
            break;
        case 10:  // coin
            img.FillCircle(64, 64, 50, w);
            img.FillCircle(64, 64, 40, Rgba(0, 0, 0, 0.5f));
            img.Text(64 - Image::TextWidth("8", 7) / 2 + 3, 40, "8", 7, w);
            break;
        default:  // settings gear
            // Eight circles sit 42 from the centre and stick out 14 pixels beyond the disc of
            // radius 40 as teeth.
            for (int i = 0; i < 8; ++i) {
                float a = 2 * kPi * i / 8;
                img.FillCircle(64 + std::cos(a) * 42, 64 + std::sin(a) * 42, 12, w);
            }
            img.FillCircle(64, 64, 40, w);
            img.FillCircle(64, 64, 16, Rgba(0, 0, 0, 0));
            // The hole must come after the disc, which would otherwise cover it. The box from 48
            // to 79 just encloses the radius of 16.
            for (int y = 48; y < 80; ++y)
                for (int x = 48; x < 80; ++x)
                    if (std::hypot(x - 64.0f, y - 64.0f) < 16) img.Set(x, y, Rgba(0, 0, 0, 0));
            break;
    }
    img.WritePng(path);
}

void WriteWater(const std::string& path, int) {
    const int N = 256;
    Image img(N, N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) {
            // 256 / 16 = 16 cells match the period, so the water tiles; the same noise value
            // drives all three channels, keeping the hue steady.
            float n = TileFbm(x / 16.0f, y / 16.0f, N / 16, 4, 77);
            img.Set(x, y, Rgba(0.08f + 0.08f * n, 0.3f + 0.12f * n, 0.45f + 0.12f * n, 0.85f));
        }
    img.WritePng(path);
}

void WriteRails(const std::string& path, int) {
    const int W = 256, H = 512;
    Image img(W, H, Rgba(0.45f, 0.42f, 0.38f, 1));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            img.Blend(x, y, Rgba(0, 0, 0, 0.25f * TileNoise(x / 3.0f, y / 3.0f, 64, 9)));
    // Sleepers come every 64 pixels, eight to a tile, so their spacing continues over the seam.
    for (int y = 0; y < H; y += 64) img.FillRect(10, y + 10, W - 10, y + 42, Rgba(0.35f, 0.25f, 0.15f, 1));
    // Drawn after the sleepers to lie on top of them, and over the full height so that the rails
    // join between tiles.
    for (int x : {70, 180}) img.FillRect(x, 0, x + 10, H, Rgba(0.6f, 0.6f, 0.62f, 1));
    img.WritePng(path);
}

}  // namespace

// Builds the list without drawing anything. The argument is ignored, so the same jobs come back
// whatever is passed.
std::vector<TextureJob> TextureJobs(const std::vector<std::string>&) {
    std::vector<TextureJob> jobs;
    // The 32 is the exact count of fixed pictures: 4 grounds, 2 roads, 3 facades, 5 signs, 6
    // single ones and 12 icons. More would still work, at the cost of a reallocation.
    jobs.reserve(kLiveryCount + 32);  // the liveries and the fixed pictures below
    for (int i = 0; i < kLiveryCount; ++i)
        jobs.push_back({"Resources/Livery/Livery-" + std::to_string(i) + ".png", &WriteLivery, i});
    const char* ground[] = {"grass", "dirt", "rock", "sand"};
    // The position of a name is the `kind` passed to the writer, so the order must match its
    // switch. Ground paths carry no extension because WriteGround adds its own endings.
    for (int i = 0; i < 4; ++i)
        jobs.push_back({std::string("textures/ground_") + ground[i], &WriteGround, i});
    jobs.push_back({"textures/asphalt_highway.png", &WriteAsphalt, 0});
    jobs.push_back({"textures/asphalt_street.png", &WriteAsphalt, 1});
    const char* facades[] = {"house", "shop", "office"};
    for (int i = 0; i < 3; ++i)
        jobs.push_back({std::string("textures/facade_") + facades[i] + ".png", &WriteFacade, i});
    const char* signs[] = {"speed_60", "bus_stop", "fuel", "rail_crossing", "city"};
    for (int i = 0; i < 5; ++i)
        jobs.push_back({std::string("textures/sign_") + signs[i] + ".png", &WriteSign, i});
    jobs.push_back({"textures/water.png", &WriteWater, 0});
    jobs.push_back({"textures/rails.png", &WriteRails, 0});
    jobs.push_back({"textures/paving.png", &WritePaving, 0});
    jobs.push_back({"textures/strobe_sheet.png", &WriteStrobeSheet, 0});
    jobs.push_back({"ui/logo.png", &WriteLogo, 0});
    jobs.push_back({"ui/splash.png", &WriteSplash, 0});
    // The order follows the cases of WriteIcon; "settings", at 11, takes its default branch. A new
    // icon needs its own case, or it would be drawn as the gear too.
    const char* icons[] = {"fuel",  "headlamp", "indicator_left", "indicator_right", "horn", "door",
                           "wiper", "camera",   "passenger",      "map_pin",         "coin", "settings"};
    for (int i = 0; i < 12; ++i)
        jobs.push_back({std::string("ui/icons/") + icons[i] + ".png", &WriteIcon, i});
    return jobs;
}

}  // namespace ew::content
