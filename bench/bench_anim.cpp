// Animation hot path: a frame of 300 animators (people and animals: six animated bones each,
// half of them mid cross-fade, a third blending by a parameter).
#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/animation_system.h"
#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace {
using namespace ew;

// Times the animation update for a crowd of animators sharing one parsed controller. Clip writes
// the JSON of a one-second clip, and four of these make up an idle state, a walk state and a steer
// state that blends two. The benchmark builds the bone objects, starts a third of the animators in
// steer and steps the world once before timing. The timed loop then triggers fades, moves Steer
// and calls the animation system directly, which leaves the rest of a world step out of the
// figure.
std::string Clip(float amplitude, bool loop) {
    std::string curves;
    const char* bones[] = {"Hips",      "Hips/Spine", "Hips/Spine/Head",
                           "Hips/LegL", "Hips/LegR",  "Hips/Spine/ArmL"};
    for (const char* b : bones) {
        if (!curves.empty()) curves += ",";
        std::string a = std::to_string(amplitude);
        // An amplitude of 10 gives a rotation of 0, 10, 0 at 0, 0.5 and 1 s on the first axis, and
        // a position rising from 0 to 10 on the second.
        curves += std::string(R"({"path":")") + b + R"(","property":"rotation","keys":[[0,0,0,0],[0.5,)" + a +
                  R"(,0,0],[1,0,0,0]]},)" + R"({"path":")" + b +
                  R"(","property":"position","keys":[[0,0,0,0],[1,0,)" + a + R"(,0]]})";
    }
    return std::string(R"({"length":1,"loop":)") + (loop ? "true" : "false") + R"(,"curves":[)" + curves +
           "]}";
}

void BM_AnimatorsPerFrame(benchmark::State& state) {
    World world;
    AnimationSystem anims(world);
    std::string json = R"({"parameters":{"Steer":0.5},"states":[{"name":"idle","clip":)" + Clip(10, true) +
                       R"(},{"name":"walk","clip":)" + Clip(30, true) +
                       R"(},{"name":"steer","blend":{"parameter":"Steer","motions":[{"threshold":0,"clip":)" +
                       Clip(-40, true) + R"(},{"threshold":1,"clip":)" + Clip(40, true) + "}]}}]}";
    auto controller = AnimatorController::Parse(json, "bench");
    const int count = static_cast<int>(state.range(0));
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        auto* root = new GameObject("Person");
        auto* hips = new GameObject("Hips");
        // The parent chain has to spell the paths used in Clip, such as Hips/Spine/Head, for the
        // curves to match these objects.
        hips->transform()->SetParent(root->transform(), false);
        auto* spine = new GameObject("Spine");
        spine->transform()->SetParent(hips->transform(), false);
        for (const char* n : {"LegL", "LegR"})
            (new GameObject(n))->transform()->SetParent(hips->transform(), false);
        for (const char* n : {"Head", "ArmL"})
            (new GameObject(n))->transform()->SetParent(spine->transform(), false);
        auto* a = root->AddComponent<Animator>();
        a->controller = controller.get();
        if (i % 3 == 2) a->Play("steer");
        animators.push_back(a);
    }
    world.Step(1.0 / 60);
    int frame = 0;
    for (auto _ : state) {
        // With 300 animators an even frame starts five fades: frame 2 picks 58, 118, 178, 238 and
        // 298. Odd frames start none, because i is even.
        for (int i = 0; i < count; i += 2)  // half the crowd starts a cross-fade now and then
            if ((frame + i) % 60 == 0)
                animators[static_cast<size_t>(i)]->CrossFade(frame % 120 ? "walk" : "idle", 0.25f);
        // Visits the same indices that were put in steer above. Frame 150 gives 0.5, midway
        // between the two thresholds.
        for (int i = 2; i < count; i += 3)
            animators[static_cast<size_t>(i)]->SetFloat("Steer", (frame % 100) / 100.0f);
        anims.Update();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AnimatorsPerFrame)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace
