#pragma once
// The building blocks of the synthesized sounds: noise, one-pole low-pass, band-pass biquad,
// lengths in samples, normalising and seamless loops. Shared by the effects and the road sounds.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "sounds.h"

namespace ew::content::synth {

inline constexpr float kPi = 3.14159265358979f;
inline constexpr float SR = static_cast<float>(kSampleRate);

inline size_t N(float seconds) {
    return static_cast<size_t>(seconds * SR);
}

// White noise in -1 … 1 from a small xorshift, seeded so every build writes the same sounds.
struct Noise {
    uint32_t s;
    explicit Noise(uint32_t seed) : s(seed * 747796405u + 2891336453u) {}
    float operator()() {
        s ^= s << 13, s ^= s >> 17, s ^= s << 5;
        return static_cast<float>(s & 0xFFFFFF) / 8388607.5f - 1.0f;
    }
};

struct LowPass {
    float a, y = 0;
    explicit LowPass(float hz) : a(1 - std::exp(-2 * kPi * hz / SR)) {}
    float operator()(float x) { return y += a * (x - y); }
};

// Band-pass biquad (constant peak gain); Set retunes it without losing its state.
struct BandPass {
    float b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BandPass(float hz, float q) { Set(hz, q); }
    void Set(float hz, float q) {
        float w = 2 * kPi * hz / SR, al = std::sin(w) / (2 * q), a0 = 1 + al;
        b0 = al / a0, b2 = -al / a0, a1 = -2 * std::cos(w) / a0, a2 = (1 - al) / a0;
    }
    float operator()(float x) {
        float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

inline void Normalize(std::vector<float>& v, float peak = 0.89f) {
    float m = 0;
    for (float x : v) m = std::max(m, std::abs(x));
    if (m > 0)
        for (float& x : v) x *= peak / m;
}

// Makes n samples loop: `x` holds n + fade, and its tail is cross-faded over its head.
inline std::vector<float> Loop(const std::vector<float>& x, size_t n) {
    size_t fade = x.size() - n;
    std::vector<float> out(x.begin(), x.begin() + static_cast<long>(n));
    for (size_t i = 0; i < fade; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(fade);
        out[i] = x[i] * t + x[n + i] * (1 - t);
    }
    return out;
}

}  // namespace ew::content::synth
