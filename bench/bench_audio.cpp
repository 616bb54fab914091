// Audio hot path: the per-frame update with 64 playing sources (engine-like loops whose pitch
// and volume change every frame, half of them positioned and moving), on the null output and
// on the OpenAL mixer (loopback, so the mix itself can be measured apart).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace {
using namespace ew;

std::unique_ptr<AudioClip> Loop() {
    std::vector<float> s(22050);
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * std::sin(static_cast<float>(i) * 0.0628f);
    return AudioClip::Create("engine", s, 1, 44100);
}

void RunSources(benchmark::State& state, AudioSystemOptions::Output output, bool mix) {
    World world;
    AudioSystemOptions o;
    o.output = output;
    AudioSystem audio(world, o);
    auto clip = Loop();
    (new GameObject("Camera"))->AddComponent<AudioListener>();
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 64; ++i) {
        auto* s = (new GameObject("Car"))->AddComponent<AudioSource>();
        s->clip = clip.get();
        s->loop = true;
        s->spatialBlend = i % 2 ? 1.0f : 0.0f;
        s->Play();
        sources.push_back(s);
    }
    Time::unscaledDeltaTime = 1.0f / 60;
    audio.Update();
    std::vector<float> out(800 * 2);
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        for (size_t i = 0; i < sources.size(); ++i) {
            sources[i]->pitch = 0.5f + 0.01f * static_cast<float>((frame + i) % 100);
            sources[i]->volume = 0.4f + 0.005f * static_cast<float>((frame + i) % 100);
            if (i % 2)
                sources[i]->transform()->SetPosition(
                    {static_cast<float>(i), 0, static_cast<float>(frame % 50)});
        }
        audio.Update();
        if (mix) audio.RenderFrames(800);  // one 60 Hz frame of sound at 48 kHz
    }
    state.SetLabel(audio.outputName());
}

void BM_AudioUpdate64Null(benchmark::State& state) {
    RunSources(state, AudioSystemOptions::Output::Null, false);
}
void BM_AudioUpdate64OpenAL(benchmark::State& state) {
    RunSources(state, AudioSystemOptions::Output::Loopback, false);
}
void BM_AudioUpdateAndMix64OpenAL(benchmark::State& state) {
    RunSources(state, AudioSystemOptions::Output::Loopback, true);
}
BENCHMARK(BM_AudioUpdate64Null)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioUpdate64OpenAL)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AudioUpdateAndMix64OpenAL)->Unit(benchmark::kMicrosecond);

}  // namespace
