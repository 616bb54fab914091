/*
 * Builds repeatable noise from a seed. SeededRandom supplies the number stream, and the
 * PerlinNoise constructor uses it to shuffle a table that does not change afterwards. The Noise
 * methods hash the corners of the cell around a point through that table, turn each hash into a
 * slope with a Grad method, and blend the corner values with Fade weights. The fractal sums add
 * scaled copies of that noise.
 */
#include "world/perlin_noise.h"

#include <cmath>
#include <utility>

namespace ew {

void SeededRandom::InitState(int seed) {
    // splitmix64 of the seed, so nearby seeds start far apart
    uint64_t z = static_cast<uint64_t>(static_cast<uint32_t>(seed)) + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = z ^ (z >> 31);
    // A zero state would stay zero through the xorshift steps in Next, and each number would be 0.
    if (state_ == 0) state_ = 0x2545F4914F6CDD1Dull;
}

uint32_t SeededRandom::Next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
}

int SeededRandom::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint32_t span = static_cast<uint32_t>(maxExclusive - minInclusive);
    // Scales by the 64-bit product instead of taking a remainder: with span 256, a Next of
    // 0x80000000 gives 128.
    return minInclusive + static_cast<int>((static_cast<uint64_t>(Next()) * span) >> 32);
}

float SeededRandom::Value() {
    // Keeps the top 24 bits, which a float holds exactly; dividing by 2^24 - 1 makes both 0 and 1
    // reachable.
    return static_cast<float>(Next() >> 8) * (1.0f / 16777215.0f);
}

float SeededRandom::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

PerlinNoise::PerlinNoise(int seed) {
    SeededRandom rng(seed);
    for (int i = 0; i < 256; ++i) m_perm[i] = i;
    // Every swap partner is drawn from the whole table, not only from 0..k.
    for (int k = 255; k >= 1; --k) std::swap(m_perm[k], m_perm[rng.Range(0, 256)]);
    // The repeat lets an index run past 255 unwrapped: P[Y] + X + 1 reaches at most 255 + 255 + 1
    // = 511.
    for (int i = 0; i < 256; ++i) m_perm[256 + i] = m_perm[i];
}

float PerlinNoise::Grad1(int h, float x) {
    // Slope of 1 to 8, negative when bit 8 is set: h = 11 gives -4.
    float g = static_cast<float>((h & 7) + 1);
    if (h & 8) g = -g;
    return g * x;
}

float PerlinNoise::Grad2(int h, float x, float y) {
    // Bit 4 picks which axis gets the double weight; h = 5 gives 2x - y.
    float u = (h & 4) ? y : x;
    float v = (h & 4) ? x : y;
    return ((h & 1) ? -u : u) + ((h & 2) ? -2.0f * v : 2.0f * v);
}

float PerlinNoise::Grad3(int h, float x, float y, float z) {
    h &= 15;
    float u = h < 8 ? x : y;
    float v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}

static inline float Lerp(float t, float a, float b) {
    return a + t * (b - a);
}

float PerlinNoise::Noise1D(float x) const {
    float fl = std::floor(x);
    // The mask also wraps negative cells, -1 to 255, so the pattern repeats every 256 units. At
    // whole x the result is 0, since the offset to that corner is 0.
    int X = static_cast<int>(fl) & 255;
    float fx = x - fl;
    const int* P = m_perm.data();
    return Lerp(Fade(fx), Grad1(P[X], fx), Grad1(P[X + 1], fx - 1.0f)) * 0.188f;
}

float PerlinNoise::Noise2D(float x, float y) const {
    float flx = std::floor(x), fly = std::floor(y);
    int X = static_cast<int>(flx) & 255;
    int Y = static_cast<int>(fly) & 255;
    float fx = x - flx, fy = y - fly;
    const int* P = m_perm.data();
    int h00 = P[P[Y] + X];
    int h01 = P[P[Y + 1] + X];
    int h10 = P[P[Y] + X + 1];
    int h11 = P[P[Y + 1] + X + 1];
    float ty = Fade(fy);
    float a = Lerp(ty, Grad2(h00, fx, fy), Grad2(h01, fx, fy - 1.0f));
    float b = Lerp(ty, Grad2(h10, fx - 1.0f, fy), Grad2(h11, fx - 1.0f, fy - 1.0f));
    return Lerp(Fade(fx), a, b) * 0.507f;
}

float PerlinNoise::Noise3D(float x, float y, float z) const {
    float flx = std::floor(x), fly = std::floor(y), flz = std::floor(z);
    int X = static_cast<int>(flx) & 255;
    int Y = static_cast<int>(fly) & 255;
    int Z = static_cast<int>(flz) & 255;
    float fx = x - flx, fy = y - fly, fz = z - flz;
    const int* P = m_perm.data();
    // Same nesting as 2-D: the last axis hashes first.
    auto H = [&](int dx, int dy, int dz) { return P[P[P[Z + dz] + Y + dy] + X + dx]; };
    float tz = Fade(fz), ty = Fade(fy), tx = Fade(fx);
    float a0 = Lerp(tz, Grad3(H(0, 0, 0), fx, fy, fz), Grad3(H(0, 0, 1), fx, fy, fz - 1));
    float a1 = Lerp(tz, Grad3(H(0, 1, 0), fx, fy - 1, fz), Grad3(H(0, 1, 1), fx, fy - 1, fz - 1));
    float b0 = Lerp(tz, Grad3(H(1, 0, 0), fx - 1, fy, fz), Grad3(H(1, 0, 1), fx - 1, fy, fz - 1));
    float b1 = Lerp(tz, Grad3(H(1, 1, 0), fx - 1, fy - 1, fz), Grad3(H(1, 1, 1), fx - 1, fy - 1, fz - 1));
    return Lerp(tx, Lerp(ty, a0, a1), Lerp(ty, b0, b1)) * 0.936f;
}

float PerlinNoise::FractalNoise1D(float x, int octaves, float frequency, float amplitude) const {
    float sum = 0, gain = 1;
    // Each octave doubles the rate and halves the height: with frequency 100 and amplitude 10 the
    // terms are Noise1D(x / 100) * 10, then Noise1D(x / 50) * 5. Zero octaves give 0, and
    // frequency must not be 0.
    for (int i = 0; i < octaves; ++i, gain *= 2.0f) sum += Noise1D(gain * x / frequency) * amplitude / gain;
    return sum;
}

float PerlinNoise::FractalNoise2D(float x, float y, int octaves, float frequency, float amplitude) const {
    float sum = 0, gain = 1;
    for (int i = 0; i < octaves; ++i, gain *= 2.0f)
        sum += Noise2D(gain * x / frequency, gain * y / frequency) * amplitude / gain;
    return sum;
}

float PerlinNoise::FractalNoise3D(float x, float y, float z, int octaves, float frequency,
                                  float amplitude) const {
    float sum = 0, gain = 1;
    for (int i = 0; i < octaves; ++i, gain *= 2.0f)
        sum += Noise3D(gain * x / frequency, gain * y / frequency, gain * z / frequency) * amplitude / gain;
    return sum;
}

}  // namespace ew
