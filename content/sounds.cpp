/*
 * Computes short effects sample by sample as mono float vectors, built from sine oscillators,
 * seeded noise and the small filters of synth.h. A generator keeps its noise, filters and phase in
 * local variables, so the order in which the generators run does not change their output. Most of
 * them mix the layers first, then fade or loop, and scale the peak last. SoundJobs pairs each
 * output path with a function pointer and a loop flag, and WriteWav turns a finished vector into a
 * 16-bit file.
 */
#include "sounds.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "road_sounds.h"
#include "synth.h"

namespace ew::content {

namespace {
using namespace synth;

// Scales both ends by linear ramps, so the first and last samples become exactly zero and playback
// starts and stops without a click. The size checks let a fade be longer than the sound;
// overlapping ramps simply multiply. A fade that rounds to zero samples skips its loop and so
// never divides by zero.
void FadeEdges(std::vector<float>& v, float in, float out) {
    size_t a = N(in), b = N(out);
    for (size_t i = 0; i < a && i < v.size(); ++i) v[i] *= static_cast<float>(i) / a;
    for (size_t i = 0; i < b && i < v.size(); ++i) v[v.size() - 1 - i] *= static_cast<float>(i) / b;
}

// Diesel running at a firing frequency: pulses rich in harmonics, a rumble and exhaust noise
// that breathes with each firing. `bright` opens the top end (exterior) or muffles it (cab).
std::vector<float> Diesel(float firingHz, float seconds, float bright, uint32_t seed) {
    // The extra 0.15 s is the tail that Loop blends over the head. It is needed because the slow
    // wobble and the noise do not repeat after `seconds`.
    size_t n = N(seconds), fade = N(0.15f);
    std::vector<float> x(n + fade);
    Noise rnd(seed);
    LowPass body(bright > 0.5f ? 2400.0f : 700.0f), rumble(120.0f), hiss(bright > 0.5f ? 5000.0f : 1200.0f);
    float phase = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float jitter = 1 + 0.01f * std::sin(2 * kPi * 0.7f * t);
        // The phase is accumulated because the rate wobbles by 1%; adding a step per sample keeps
        // the wave continuous while the frequency moves.
        phase += firingHz * jitter / SR;
        float ph = phase - std::floor(phase);
        // Falls from 0.88 to about -0.12 in each cycle. The mean of exp(-9 ph) is about 0.11, so
        // subtracting 0.12 keeps the pulse train nearly free of a constant offset.
        float pulse = std::exp(-ph * 9.0f) - 0.12f;  // each combustion knock
        float harm = 0;
        // Steps in halves of the firing rate: at 37.5 Hz, k = 1 gives 18.75 Hz and k = 8 gives 150
        // Hz. The divisor is 1.1 for the cab and 0.75 outside, so the exterior gets stronger
        // harmonics.
        for (int k = 1; k <= 8; ++k)
            harm += std::sin(2 * kPi * k * 0.5f * phase) / (k * (1.2f - 0.5f * bright));
        float noise = hiss(rnd()) * (0.4f + 0.6f * std::exp(-ph * 5));
        float v = body(pulse * 0.9f + harm * 0.35f) + rumble(rnd()) * 1.5f + noise * (0.25f + 0.3f * bright);
        x[i] = v;
    }
    // Looping comes before scaling, as the cross-fade changes the head and drops the tail, either
    // of which may have held the peak.
    auto out = Loop(x, n);
    Normalize(out, 0.8f);
    return out;
}

std::vector<float> EngineCab() {
    return Diesel(37.5f, 2.0f, 0.2f, 1);
}
std::vector<float> EngineExterior() {
    return Diesel(37.5f, 2.0f, 0.9f, 2);
}

// Layers two overlapping stages: the starter runs until 1.1 s and the engine fires from 0.8 s, so
// both sound together for 0.3 s.
std::vector<float> EngineStart() {
    std::vector<float> v(N(2.6f));
    Noise rnd(3);
    LowPass lp(1800);
    float phase = 0, fire = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float s = 0;
        if (t < 1.1f) {  // starter motor whine, cranking modulation
            float crank = 0.6f + 0.4f * std::sin(2 * kPi * 9 * t);
            s = (std::sin(2 * kPi * 180 * t) * 0.5f + std::sin(2 * kPi * 360 * t) * 0.25f + rnd() * 0.2f) *
                crank * 0.6f;
        }
        if (t > 0.8f) {  // catches, revs up and settles at idle
            float k = t - 0.8f;
            // Starts at 37.5 Hz, peaks at 82.5 Hz when k = 0.4, and is back near 37.5 Hz about a
            // second later. That is the rate both engine loops use, so they can follow at the same
            // pitch.
            float hz = 37.5f + 45.0f * std::exp(-std::pow(k - 0.4f, 2.0f) * 6) * std::min(1.0f, k * 3);
            phase += hz / SR;
            float ph = phase - std::floor(phase);
            fire = (std::exp(-ph * 9) - 0.12f) + rnd() * 0.15f * std::exp(-ph * 4);
            s += lp(fire) * std::min(1.0f, k * 4) * 1.2f;
        }
        v[i] = s;
    }
    FadeEdges(v, 0.01f, 0.3f);
    Normalize(v);
    return v;
}

// Adds the {frequency, amplitude} partials, drives the sum through tanh, which limits it and adds
// harmonics, and shapes the result with linear attack and release. Noise joins after the tanh, so
// it stays undistorted but follows the same envelope. Each call scales its own peak, which gives
// tones joined end to end equal peaks.
std::vector<float> Tone(const std::vector<std::pair<float, float>>& partials, float seconds, float attack,
                        float release, float vibrato, uint32_t seed, float noiseAmt = 0.02f) {
    std::vector<float> v(N(seconds));
    Noise rnd(seed);
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float vib = 1 + vibrato * std::sin(2 * kPi * 5.5f * t);
        float s = 0;
        for (auto [hz, amp] : partials) s += std::sin(2 * kPi * hz * vib * t) * amp;
        float env = std::min(1.0f, t / attack) * std::min(1.0f, (seconds - t) / release);
        v[i] = (std::tanh(s * 1.6f) + rnd() * noiseAmt) * env;
    }
    Normalize(v);
    return v;
}

std::vector<float> Horn() {
    // two detuned reed tones with odd harmonics, driven into soft clipping
    std::vector<std::pair<float, float>> p;
    // Takes k = 1, 3, 5 and 7 for both notes, with amplitude falling as 1/k; the 415 Hz note
    // reaches up to 2905 Hz.
    for (float f : {415.0f, 523.0f})
        for (int k = 1; k <= 7; k += 2) p.push_back({f * k, 0.5f / k});
    return Tone(p, 1.1f, 0.02f, 0.08f, 0.002f, 4);
}

std::vector<float> SpecialHorn() {
    // air horns playing a short tune
    const float notes[] = {392, 494, 587, 494, 659};
    const float lens[] = {0.22f, 0.22f, 0.3f, 0.22f, 0.6f};
    std::vector<float> out;
    // The notes are appended without gaps, 1.56 s in all. Each starts at silence and is released
    // almost to silence, so the joins do not click.
    for (int n = 0; n < 5; ++n) {
        std::vector<std::pair<float, float>> p;
        for (int k = 1; k <= 8; ++k) p.push_back({notes[n] * k, 0.6f / k});
        auto t = Tone(p, lens[n], 0.015f, 0.04f, 0.003f, 10 + static_cast<uint32_t>(n), 0.04f);
        out.insert(out.end(), t.begin(), t.end());
    }
    Normalize(out);
    return out;
}

std::vector<float> BrakeRelease() {
    std::vector<float> v(N(1.0f));
    Noise rnd(5);
    BandPass bp(3500, 0.8f);
    LowPass lp(9000);
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float env = std::min(1.0f, t / 0.01f) * std::exp(-t * 4.5f);
        // A 140 Hz thump that fades out over the first 20 ms. It is added after the filters, which
        // would otherwise remove much of it along with the low noise.
        float click = t < 0.02f ? std::sin(2 * kPi * 140 * t) * (1 - t / 0.02f) : 0;
        v[i] = lp(bp(rnd()) * 2.5f * env + rnd() * 0.15f * env) + click * 0.5f;
    }
    FadeEdges(v, 0.001f, 0.1f);
    Normalize(v);
    return v;
}

std::vector<float> Impact() {
    std::vector<float> v(N(1.2f));
    Noise rnd(6);
    LowPass crunch(2500);
    float ph = 0;
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        // The thump's pitch drops from 115 Hz towards 55 Hz, again through an accumulated phase.
        ph += (55 + 60 * std::exp(-t * 20)) / SR;
        float thump = std::sin(2 * kPi * ph) * std::exp(-t * 7);
        float noise = crunch(rnd()) * std::exp(-t * 12) * 1.5f;
        float metal = 0;
        // Higher partials die sooner: the decay rate is about 3.9 per second at 523 Hz and 7.5 at
        // 2710 Hz.
        for (float f : {523.0f, 1187.0f, 1913.0f, 2710.0f})
            metal += std::sin(2 * kPi * f * t) * std::exp(-t * (3 + f / 600));
        // The comparison acts as a 0 or 1 gate, opening the noise for about 30% of each 23 Hz
        // cycle, so the rattle comes in separate bursts.
        float rattle = (t > 0.08f && t < 0.5f)
                           ? rnd() * 0.3f * std::exp(-(t - 0.08f) * 8) * (std::sin(2 * kPi * 23 * t) > 0.6f)
                           : 0;
        v[i] = thump * 1.2f + noise + metal * 0.12f + rattle;
    }
    FadeEdges(v, 0.0005f, 0.2f);
    Normalize(v);
    return v;
}

std::vector<float> TyreSkid() {
    size_t n = N(1.5f), fade = N(0.2f);
    std::vector<float> x(n + fade);
    Noise rnd(7);
    BandPass bp1(1150, 6), bp2(2300, 5);
    LowPass wob(3);
    for (size_t i = 0; i < x.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        // A 3 Hz low-pass shrinks white noise to a few hundredths of its size, so the input is
        // multiplied by 40 to leave a wander of tens of hertz around 880.
        float f = 880 + 120 * wob(rnd() * 40);
        float squeal = std::sin(2 * kPi * f * t + 2 * std::sin(2 * kPi * 31 * t));
        x[i] = bp1(rnd()) * 1.2f + bp2(rnd()) * 0.6f + squeal * 0.25f;
    }
    auto out = Loop(x, n);
    Normalize(out, 0.8f);
    return out;
}

std::vector<float> WiperLoop() {
    // one full sweep, back and forth: motor hum and two rubber swishes
    size_t n = N(1.2f);
    // No cross-fade is needed here: the swish is silent at both ends, and 100 and 200 Hz complete
    // 120 and 240 whole cycles in 1.2 s. A new length must keep that true.
    std::vector<float> v(n);
    Noise rnd(8);
    BandPass swish(1800, 1.5f);
    LowPass hum(400);
    for (size_t i = 0; i < n; ++i) {
        float t = static_cast<float>(i) / SR;
        float cyc = t / 1.2f;
        float sweep = std::pow(std::sin(2 * kPi * cyc), 2.0f);  // two strokes a cycle
        float s = swish(rnd()) * sweep * 1.8f;
        float motor = hum(std::sin(2 * kPi * 100 * t) + 0.5f * std::sin(2 * kPi * 200 * t)) * 0.3f;
        float thunk = 0;
        // The thunks fall at 0 and 0.6 s, where the sweep is zero and the blade turns round.
        for (float at : {0.0f, 0.6f}) {
            float d = t - at;
            if (d >= 0 && d < 0.05f) thunk += std::sin(2 * kPi * 90 * d) * (1 - d / 0.05f) * 0.5f;
        }
        v[i] = s + motor + thunk;
    }
    Normalize(v, 0.7f);
    return v;
}

std::vector<float> Click() {
    std::vector<float> v(N(0.05f));
    Noise rnd(9);
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        // The decay reaches about 0.0003 by 50 ms, so the end needs no fade.
        v[i] = (std::sin(2 * kPi * 2200 * t) * 0.6f + rnd() * 0.4f) * std::exp(-t * 160);
    }
    Normalize(v, 0.7f);
    return v;
}

std::vector<float> Beep() {
    // Vibrato and noise are both 0, so the seed has no effect on the result.
    return Tone({{880, 1}, {1760, 0.25f}, {2640, 0.08f}}, 0.14f, 0.005f, 0.04f, 0, 11, 0);
}

std::vector<float> FuelWarning() {
    std::vector<float> out;
    for (int k = 0; k < 2; ++k) {
        auto hi = Tone({{988, 1}, {1976, 0.3f}}, 0.16f, 0.005f, 0.03f, 0, 12, 0);
        auto lo = Tone({{740, 1}, {1480, 0.3f}}, 0.16f, 0.005f, 0.03f, 0, 13, 0);
        out.insert(out.end(), hi.begin(), hi.end());
        out.insert(out.end(), N(0.04f), 0.0f);
        out.insert(out.end(), lo.begin(), lo.end());
        out.insert(out.end(), N(0.12f), 0.0f);
    }
    // Needs no final scaling, since the tones were scaled one by one and never overlap.
    return out;
}

// Sums partials at uneven ratios, which gives the metallic colour; the seventh decays 3.4 times as
// fast as the first. The result is not scaled, so callers mix strikes first and normalise
// afterwards.
std::vector<float> Bell(float hz, float seconds, float decay) {
    std::vector<float> v(N(seconds));
    const float ratios[] = {0.5f, 1.0f, 1.19f, 1.56f, 2.0f, 2.66f, 3.01f};
    const float amps[] = {0.4f, 1.0f, 0.5f, 0.6f, 0.35f, 0.25f, 0.15f};
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        float s = 0;
        for (int k = 0; k < 7; ++k)
            s += std::sin(2 * kPi * hz * ratios[k] * t) * amps[k] * std::exp(-t * decay * (1 + k * 0.4f));
        v[i] = s * std::min(1.0f, t / 0.001f);
    }
    return v;
}

std::vector<float> Purchase() {
    std::vector<float> out(N(0.9f), 0.0f);
    float starts[] = {0.0f, 0.09f, 0.18f};
    float notes[] = {1319, 1568, 2093};
    for (int k = 0; k < 3; ++k) {
        auto b = Bell(notes[k], 0.7f, 6);
        size_t at = N(starts[k]);
        // Notes overlap and add up. The last ends at 0.88 s, inside the 0.9 s buffer, and the
        // bound protects longer notes or later starts.
        for (size_t i = 0; i < b.size() && at + i < out.size(); ++i) out[at + i] += b[i];
    }
    Noise rnd(14);
    for (size_t i = 0; i < N(0.05f); ++i) out[i] += rnd() * 0.3f * (1 - static_cast<float>(i) / N(0.05f));
    FadeEdges(out, 0.001f, 0.1f);
    Normalize(out);
    return out;
}

std::vector<float> Error() {
    std::vector<float> out;
    for (float hz : {220.0f, 165.0f}) {
        std::vector<std::pair<float, float>> p;
        for (int k = 1; k <= 9; k += 2) p.push_back({hz * k, 0.6f / k});
        auto t = Tone(p, 0.18f, 0.005f, 0.03f, 0, 15, 0.01f);
        out.insert(out.end(), t.begin(), t.end());
        out.insert(out.end(), N(0.03f), 0.0f);
    }
    Normalize(out, 0.75f);
    return out;
}

std::vector<float> RailBell() {
    // two strikes a second; each strike's ring wraps around the loop point
    size_t n = N(1.0f);
    std::vector<float> out(n, 0.0f);
    auto strike = Bell(1245, 1.6f, 3.5f);
    for (float at : {0.0f, 0.5f}) {
        size_t s = N(at);
        // A strike lasts 1.6 s but the loop 1 s, so the modulo folds the ring back onto the start,
        // as if the bell had been sounding all along.
        for (size_t i = 0; i < strike.size(); ++i) out[(s + i) % n] += strike[i];
    }
    Normalize(out, 0.8f);
    return out;
}

std::vector<float> FerryHorn() {
    std::vector<float> v(N(3.5f));
    Noise rnd(16);
    LowPass lp(1500);
    for (size_t i = 0; i < v.size(); ++i) {
        float t = static_cast<float>(i) / SR;
        // Holds until 2.3 s and is silent from 2.8 s, leaving 0.7 s for the echo. Without the max,
        // the gain would turn negative after 2.8 s and grow again.
        float env = std::min(1.0f, t / 0.25f) * std::min(1.0f, std::max(0.0f, (2.8f - t) / 0.5f));
        float s = 0;
        for (int k = 1; k <= 10; ++k) s += std::sin(2 * kPi * 98 * k * t + 0.3f * k) / k;
        s += 0.4f * std::sin(2 * kPi * 147 * t);
        v[i] = lp(std::tanh(s * 1.4f) + rnd() * 0.05f) * env;
    }
    // a simple echo off the water
    std::vector<float> out = v;
    size_t d = N(0.31f);
    // Runs forwards in place, so it reads samples that already hold an echo. Repeats therefore
    // follow every 0.31 s at 0.35, then about 0.12, and so on.
    for (size_t i = d; i < out.size(); ++i) out[i] += out[i - d] * 0.35f;
    FadeEdges(out, 0.01f, 0.4f);
    Normalize(out);
    return out;
}

}  // namespace

// Expects samples within -1 to 1. Returns false if the file cannot be opened, for instance when
// its folder does not exist, or if fewer samples were written than given.
bool WriteWav(const std::string& path, const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    sf_count_t n = sf_write_float(f, samples.data(), static_cast<sf_count_t>(samples.size()));
    sf_close(f);
    return n == static_cast<sf_count_t>(samples.size());
}

// Only lists the work; nothing is synthesized until a job's `make` is called. The flag must be
// true just for sounds whose end runs on into their start.
std::vector<SoundJob> SoundJobs() {
    return {
        {"sounds/engine_cab_loop.wav", true, &EngineCab},
        {"sounds/engine_exterior_loop.wav", true, &EngineExterior},
        {"sounds/engine_start.wav", false, &EngineStart},
        {"sounds/horn.wav", false, &Horn},
        {"sounds/horn_special.wav", false, &SpecialHorn},
        {"sounds/brake_release.wav", false, &BrakeRelease},
        {"sounds/impact.wav", false, &Impact},
        {"sounds/tyre_skid_loop.wav", true, &TyreSkid},
        {"sounds/wiper_loop.wav", true, &WiperLoop},
        {"sounds/ui_click.wav", false, &Click},
        {"sounds/ui_beep.wav", false, &Beep},
        {"sounds/fuel_warning.wav", false, &FuelWarning},
        {"sounds/purchase.wav", false, &Purchase},
        {"sounds/error.wav", false, &Error},
        {"sounds/rail_bell_loop.wav", true, &RailBell},
        {"sounds/ferry_horn.wav", false, &FerryHorn},
        {"sounds/tyre_roll_loop.wav", true, &TyreRoll},
        {"sounds/wind_loop.wav", true, &Wind},
        {"sounds/city_ambience_loop.wav", true, &CityAmbience},
        {"sounds/birds_loop.wav", true, &Birds},
    };
}

}  // namespace ew::content
