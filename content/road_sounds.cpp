#include "road_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sounds.h"
#include "synth.h"

namespace ew::content {

namespace {
using namespace synth;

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
        x[i] =
            (rush(w) * 1.2f + body(w) * 1.5f) * (0.75f + 0.25f * g) + whistle(w) * 0.15f * (0.5f + 0.5f * g);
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
    const float horns[][3] = {
        {1.3f, 0.35f, 392}, {4.6f, 0.25f, 466}, {6.1f, 0.4f, 330}};  // start s, length s, Hz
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
