#include "road_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sounds.h"

namespace ew::content {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float SR = static_cast<float>(kSampleRate);

size_t N(float seconds) { return static_cast<size_t>(seconds * SR); }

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

void Normalize(std::vector<float>& v, float peak) {
    float m = 0;
    for (float x : v) m = std::max(m, std::abs(x));
    if (m > 0)
        for (float& x : v) x *= peak / m;
}

// Makes n samples loop: `x` holds n + fade, and its tail is cross-faded over its head.
std::vector<float> Loop(const std::vector<float>& x, size_t n) {
    size_t fade = x.size() - n;
    std::vector<float> out(x.begin(), x.begin() + static_cast<long>(n));
    for (size_t i = 0; i < fade; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(fade);
        out[i] = x[i] * t + x[n + i] * (1 - t);
    }
    return out;
}

// A smooth random value in -1 … 1 changing about `hz` times a second (for gusts and swells).
struct Drift {
    Noise rnd;
    LowPass lp;
    Drift(uint32_t seed, float hz) : rnd(seed), lp(hz) {}
    float operator()() { return std::clamp(lp(rnd()) * 6.0f, -1.0f, 1.0f); }
};
}  // namespace

std::vector<float> TyreRoll() {
    // A dull roar from the contact patches with the tread's faint beat and the road's grain.
    size_t n = N(3.0f), fade = N(0.3f);
    std::vector<float> x(n + fade);
    Noise rnd(21);
    LowPass roar(260), roar2(260), grainLp(1800);
    BandPass hum(420, 1.2f);
    for (size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float beat = 0.8f + 0.2f * std::sin(2 * kPi * 11 * t);
        float r = roar2(roar(rnd()));
        x[i] = r * 5.0f * beat + hum(rnd()) * 0.6f + grainLp(rnd()) * 0.12f;
    }
    auto out = Loop(x, n);
    Normalize(out, 0.8f);
    return out;
}

std::vector<float> Wind() {
    // Air rushing past: broad noise whose colour and strength swell with slow gusts.
    size_t n = N(6.0f), fade = N(0.8f);
    std::vector<float> x(n + fade);
    Noise rnd(22);
    Drift gust(23, 0.4f);
    BandPass rush(700, 0.7f), whistle(1900, 4);
    LowPass body(400);
    for (size_t i = 0; i < x.size(); ++i) {
        float g = gust();
        if (i % 64 == 0) whistle.Set(1700 + 400 * g, 4);
        float w = rnd();
        x[i] = (rush(w) * 1.2f + body(w) * 1.5f) * (0.75f + 0.25f * g) + whistle(w) * 0.15f * (0.5f + 0.5f * g);
    }
    auto out = Loop(x, n);
    Normalize(out, 0.75f);
    return out;
}

std::vector<float> CityAmbience() {
    // Distant traffic rumble, a murmur of voices and now and then a far-off horn.
    size_t n = N(8.0f), fade = N(0.6f);
    std::vector<float> x(n + fade);
    Noise rnd(24);
    Drift swell(25, 0.2f), talk(26, 3.0f);
    LowPass rumble(140), rumble2(140);
    BandPass voices(600, 1.5f), voices2(1100, 2);
    const float horns[][3] = {{1.3f, 0.35f, 392}, {4.6f, 0.25f, 466}, {6.1f, 0.4f, 330}};  // start s, length s, Hz
    for (size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float traffic = rumble2(rumble(rnd())) * 10.0f * (0.8f + 0.2f * swell());
        float murmur = (voices(rnd()) + voices2(rnd()) * 0.6f) * (0.4f + 0.3f * talk());
        float horn = 0;
        for (auto& h : horns) {
            float d = t - h[0];
            if (d < 0 || d > h[1]) continue;
            float env = std::min(1.0f, d / 0.03f) * std::min(1.0f, (h[1] - d) / 0.05f);
            horn += env * 0.08f * (std::sin(2 * kPi * h[2] * t) + 0.4f * std::sin(2 * kPi * h[2] * 2 * t));
        }
        x[i] = traffic + murmur * 0.5f + horn;
    }
    auto out = Loop(x, n);
    Normalize(out, 0.7f);
    return out;
}

std::vector<float> Birds() {
    // Leaves in a breeze under chirps: short falling and rising whistles, some in quick runs.
    size_t n = N(8.0f), fade = N(0.5f);
    std::vector<float> x(n + fade);
    Noise rnd(27), pick(28);
    Drift breeze(29, 0.5f);
    BandPass leaves(3500, 0.8f);
    struct Chirp {
        float at, len, f0, f1, amp;
    };
    std::vector<Chirp> chirps;
    for (float t = 0.2f; t < 8.0f;) {
        auto u = [&] { return (pick() + 1) * 0.5f; };
        int run = 1 + static_cast<int>(u() * 4);
        float f0 = 2500 + 2500 * u(), f1 = f0 * (0.6f + 0.8f * u()), amp = 0.3f + 0.5f * u();
        for (int k = 0; k < run; ++k) chirps.push_back({t + k * 0.11f, 0.06f + 0.05f * u(), f0, f1, amp});
        t += run * 0.11f + 0.3f + 1.2f * u();
    }
    for (size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float v = leaves(rnd()) * 0.25f * (0.6f + 0.4f * breeze());
        for (const Chirp& c : chirps) {
            float d = t - c.at;
            if (d < 0 || d > c.len) continue;
            float p = d / c.len;
            // phase of a linear sweep from f0 to f1
            float phase = 2 * kPi * (c.f0 * d + 0.5f * (c.f1 - c.f0) * d * d / c.len);
            v += c.amp * std::sin(kPi * p) * std::sin(phase);
        }
        x[i] = v;
    }
    auto out = Loop(x, n);
    Normalize(out, 0.7f);
    return out;
}

}  // namespace ew::content
