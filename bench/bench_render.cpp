// Frame cost of the renderer: the demo scene (terrain, 2,000 instanced props, 50 lit meshes),
// headless (culling only) and through GL at quality 0 and 3, 1280x720. Under Xvfb or with
// SDL_VIDEODRIVER=offscreen; llvmpipe draws lazily, so each frame ends with glFinish.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "platform/app/quality_settings.h"
#include "platform/app/render_demo.h"
#include "platform/app/window.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/render/register_render.h"
#include "platform/render/render_world.h"

namespace {

void BM_HeadlessFrame(benchmark::State& state) {
    ew::LogCapture quiet;
    ew::World world;
    ew::RegisterRenderTypes();
    ew::RenderWorld renderer(world);
    auto demo = ew::BuildRenderDemo(world, 2000, 50);
    world.Step(1.0 / 60);
    for (auto _ : state) world.Step(1.0 / 60);
    state.counters["drawn"] = ew::Graphics::Stats().renderersDrawn;
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

void BM_GlFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ew::LogCapture quiet;
    ew::QualitySettings::SetQualityLevel(static_cast<int>(state.range(0)));
    ew::World world;
    ew::RegisterRenderTypes();
    ew::Window window;
    if (!window.Open("bench", 1280, 720, false)) {
        state.SkipWithError("no GL context");
        return;
    }
    {
        ew::RenderWorld renderer(world);
        auto demo = ew::BuildRenderDemo(world, 2000, 50);
        world.Step(1.0 / 60);  // shader compilation and uploads
        glFinish();
        for (auto _ : state) {
            world.Step(1.0 / 60);
            glFinish();
        }
        auto& s = ew::Graphics::Stats();
        state.counters["draws"] = s.drawCalls;
        state.counters["tris"] = static_cast<double>(s.triangles);
        state.counters["fps"] =
            benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    window.Close();
}
BENCHMARK(BM_GlFrame)->Arg(0)->Arg(3)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
