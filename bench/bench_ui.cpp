// UI per-frame cost: layout plus draw-list building of a 150-element HUD (labels that change
// every frame, images, filled gauges, buttons with captions), and pointer handling.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "platform/core/screen.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

namespace ew {
namespace {

// Builds the whole HUD in its constructor, with the types registered, the screen size set and the
// UI system installed before the first object is made. The labels and gauges are plain pointers
// kept for the per-frame changes, valid only while the world lives.
struct Hud {
    std::unique_ptr<World> world = std::make_unique<World>();
    std::vector<Text*> labels;
    std::vector<Image*> gauges;
    Hud() {
        RegisterUiTypes();
        Screen::width = 1280;
        Screen::height = 720;
        UiSystem::Install(*world);
        auto* root = new GameObject("HUD");
        root->AddComponent<RectTransform>();
        root->AddComponent<Canvas>();
        int n = 0;
        // 30 panels x (panel image + label + gauge + button + caption) = 150 elements.
        for (int p = 0; p < 30; ++p) {
            auto add = [&](std::string_view name, Transform* parent, Vector2 pos, Vector2 size) {
                auto* g = new GameObject(name);
                g->transform()->SetParent(parent, false);
                auto* rt = g->AddComponent<RectTransform>();
                // Both anchors sit on the parent's lower-left corner, so sizeDelta is the
                // element's full size and the position is an offset from that corner.
                rt->anchorMin = rt->anchorMax = {0, 0};
                rt->anchoredPosition = pos;
                rt->sizeDelta = size;
                ++n;
                return g;
            };
            // Six panels a row, by integer division: panel 8 is column 2, row 1, at (600, 200).
            GameObject* panel =
                add("Panel", root->transform(), {float(p % 6) * 300, float(p / 6) * 200}, {280, 180});
            panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
            auto* label = add("Label", panel->transform(), {10, 120}, {260, 50})->AddComponent<Text>();
            label->fontSize = 32;
            labels.push_back(label);
            auto* gauge = add("Gauge", panel->transform(), {10, 10}, {100, 100})->AddComponent<Image>();
            gauge->type = Image::Type::Filled;
            gauge->fillMethod = Image::FillMethod::Radial360;
            gauges.push_back(gauge);
            GameObject* button = add("Button", panel->transform(), {130, 10}, {140, 100});
            button->AddComponent<Image>();
            button->AddComponent<Button>();
            add("Caption", button->transform(), {0, 0}, {140, 100})->AddComponent<Text>()->text = "Horn";
        }
        // One untimed frame, so the first step of the new objects isn't part of any measurement.
        world->Step(1.0 / 60);
    }
};

// Calls BuildDrawList directly instead of stepping the world, so the time covers the UI work and
// the label and gauge updates, formatting included.
void BM_HudLayoutAndDrawList(benchmark::State& state) {
    Hud hud;
    UiSystem& ui = *UiSystem::Current();
    int frame = 0;
    for (auto _ : state) {
        // The index is added to the frame, so neighbours differ: at frame 240 label 9 shows 249
        // km/h and label 10 wraps to 0.
        ++frame;
        // What the game does every frame: new numbers in labels, needles and gauges moving.
        for (size_t i = 0; i < hud.labels.size(); ++i)
            hud.labels[i]->text = fmt::format("{} km/h", (frame + i) % 250);
        // The fill runs from 0 to 0.99 and wraps: at frame 95 gauge 4 is at 0.99 and gauge 5 is
        // back at 0.
        for (size_t i = 0; i < hud.gauges.size(); ++i)
            hud.gauges[i]->fillAmount = float((frame + i) % 100) / 100;
        const UiDrawList& list = ui.BuildDrawList();
        benchmark::DoNotOptimize(list.vertices.data());
    }
    state.counters["elements"] = ui.elementCount();
    state.counters["quads"] = static_cast<double>(ui.drawList().QuadCount());
}
BENCHMARK(BM_HudLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

// The same HUD with nothing changed between builds; the gap to BM_HudLayoutAndDrawList is the cost
// of the changing texts and gauges.
void BM_HudStaticLayoutAndDrawList(benchmark::State& state) {
    Hud hud;
    UiSystem& ui = *UiSystem::Current();
    for (auto _ : state) benchmark::DoNotOptimize(ui.BuildDrawList().vertices.data());
}
BENCHMARK(BM_HudStaticLayoutAndDrawList)->Unit(benchmark::kMicrosecond);

void BM_PointerFrameWithTwoFingers(benchmark::State& state) {
    Hud hud;
    Input::TouchDown(0, {150, 50});
    Input::TouchDown(1, {1000, 600});
    // Both fingers go down before this untimed step, so the loop measures moves of held touches
    // and not the presses.
    hud.world->Step(1.0 / 60);
    float x = 0;
    for (auto _ : state) {
        // x climbs to 101 and drops back to 0, so finger 0 sweeps 150 to 251 while finger 1 sweeps
        // 1000 to 899, and both move in every pass.
        x = x > 100 ? 0 : x + 1;
        Input::TouchMove(0, {150 + x, 50});
        Input::TouchMove(1, {1000 - x, 600});
        UiSystem::Current()->ProcessPointers();
        InputSystem::Current()->Sample();
    }
}
BENCHMARK(BM_PointerFrameWithTwoFingers)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ew
