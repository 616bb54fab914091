// The driver-input work of every physics step and every frame: CarInput reading the control
// mode and ramping (buttons and wheel modes), and the on-screen wheel's frame update.
#include <benchmark/benchmark.h>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/ui_system.h"
#include "vehicle/car_input.h"
#include "vehicle/game_input.h"
#include "vehicle/setir.h"

namespace ew {
namespace {

// Times driver input in two parts: CarInput's reading of the controls, and the frame update of the
// Setir wheel. Both call the component's method directly, so world steps stay out of the loop. The
// controls and the wheel angle are static and outlive the World, so each run resets what it
// changed at the end.
void CarInputStep(benchmark::State& state, const char* mode) {
    World world;
    PlayerPrefs::OpenInMemory();
    PlayerPrefs::SetString("Setir", mode);
    auto* g = new GameObject("Bus");
    CarInput* input = g->AddComponent<CarInput>();
    GameInput::accelAmount = 1;
    GameInput::steerAmount = 1;
    Setir::wheelAngle = 123.4f;
    float flip = 1;
    for (auto _ : state) {
        input->GetInput();
        benchmark::DoNotOptimize(input->Steer);
        // Once Accell reaches its target the target swaps between 1 and -1, which keeps the ramp
        // working instead of resting at its end value.
        if (input->Accell == GameInput::accelAmount) GameInput::accelAmount = (flip = -flip);
    }
    GameInput::ZeroAll();
    Setir::wheelAngle = 0;
}
BENCHMARK_CAPTURE(CarInputStep, buttons, "Tombol");
BENCHMARK_CAPTURE(CarInputStep, wheel, "Setir");

void WheelFrame(benchmark::State& state) {
    World world;
    RegisterUiTypes();
    UiSystem::Install(world);
    auto* cg = new GameObject("Canvas");
    cg->AddComponent<RectTransform>();
    cg->AddComponent<Canvas>();
    auto* w = new GameObject("Setir");
    w->transform()->SetParent(cg->transform(), false);
    w->AddComponent<RectTransform>();
    auto* img = w->AddComponent<Image>();
    w->AddComponent<CanvasGroup>();
    w->AddComponent<EventTrigger>();
    Setir* s = (new GameObject("Panel"))->AddComponent<Setir>();
    s->setir = img;
    // Runs one frame before the hold is set by hand and wheelCenter is read below.
    world.Step(1.0 / 60);
    s->isHold = true;
    float a = 0;
    for (auto _ : state) {
        a += 7;
        // The angle runs 7, 14, up to 175; the next value, 182, becomes 0, so the touch point
        // jumps back once per sweep.
        if (a > 180) a = 0;
        // 0.01745 turns degrees into radians. The touch lies 100 units from the centre: straight
        // up at 0 degrees, and moving to the right as the angle grows towards 90.
        s->touchPos = s->wheelCenter + Vector2(100 * std::sin(a * 0.01745f), 100 * std::cos(a * 0.01745f));
        s->Update();
        benchmark::DoNotOptimize(Setir::wheelAngle);
    }
    Setir::wheelAngle = 0;
}
BENCHMARK(WheelFrame);

}  // namespace
}  // namespace ew
