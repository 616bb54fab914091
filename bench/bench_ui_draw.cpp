// What the UI pass costs through GL at 1280x720: a draw list shaped like the Play HUD's (about
// 110 batches covering three quarters of the screen: plain panels, sRGB pictures, glyph-like
// cut-outs), blended over the frame. Run under Xvfb (./dev bench) or SDL's offscreen driver.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/app/window.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/register_render.h"
#include "platform/render/texture2d.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_renderer.h"

namespace ew {
namespace {

std::unique_ptr<Texture2D> Picture(bool linear) {
    auto t = std::make_unique<Texture2D>(64, 64, false, linear);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            t->SetPixel(x, y, Color(x / 63.0f, y / 63.0f, 0.5f, (x + y) % 9 ? 1.0f : 0.0f));
    t->Apply();
    return t;
}

// Panels and pictures in turn, so every quad is its own batch as on the HUD.
void HudLike(UiDrawList& list, const Texture2D* srgb, const Texture2D* linear) {
    list.Clear();
    const Vector2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (int i = 0; i < 110; ++i) {
        // 110 quads of ~5600 px: about 0.67 of the screen in all.
        const float x = static_cast<float>((i * 97) % 1180), y = static_cast<float>((i * 53) % 640), w = 80,
                    h = 70;
        const Vector2 p[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
        const UiTextureKey key =
            i % 3 == 0 ? UiTextureKey{} : UiTextureKey{i % 3 == 1 ? srgb : linear, nullptr};
        list.Quad(key, p, uv, UiDrawList::Pack(Color(0.2f, 0.3f, 0.4f, 0.85f)));
    }
}

void BM_UiDraw(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    LogCapture quiet;
    World world;
    RegisterRenderTypes();
    Window window;
    if (!window.Open("bench", 1280, 720, false)) {
        state.SkipWithError("no GL context");
        return;
    }
    {
        auto srgb = Picture(false), linear = Picture(true);
        UiDrawList list;
        HudLike(list, srgb.get(), linear.get());
        UiRenderer ui;
        ui.Draw(list, 1280, 720);  // shader compilation and uploads
        glFinish();
        for (auto _ : state) {
            ui.Draw(list, 1280, 720);
            glFinish();
        }
        state.counters["batches"] = static_cast<double>(list.batches.size());
    }
    window.Close();
}
BENCHMARK(BM_UiDraw)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
}  // namespace ew
