// A renderer's slot tint, drawn through a real GL context: a tinted box looks like a box with
// its own material of the multiplied colour, an untinted box of the same mesh and material keeps
// the material's colour, and the two still draw as one instanced batch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/app/window.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register_render.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"

// Leak checking is off for this test program (see render_smoke_test.cpp).

namespace ew {
namespace {

// A unit square facing the camera (which looks along +z), clockwise as seen from it.
std::unique_ptr<Mesh> Square() {
    auto m = std::make_unique<Mesh>();
    m->vertices = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
    m->normals.assign(4, Vector3(0, 0, -1));
    m->uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    m->SetTriangles({0, 1, 2, 0, 2, 3});
    return m;
}

struct Rgb {
    int r, g, b;
};
Rgb At(const std::vector<uint8_t>& px, int w, int h, Vector3 screen) {
    const int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);  // y up, as read back
    (void)h;
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST(TintRender, ATintDrawsAsTheMultipliedColourAndKeepsTheBatch) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    World world;
    RegisterRenderTypes();
    Window window;
    constexpr int kW = 96, kH = 64;
    ASSERT_TRUE(window.Open("tint", kW, kH, false)) << "no GL context";
    {
        RenderWorld renderer(world);
        RenderSettings::fog = false;
        auto* sunGo = new GameObject("Sun");  // shining straight ahead: the squares are lit alike
        sunGo->transform()->SetRotation(Quat::Euler(0, 0, 0));
        RenderSettings::sun = sunGo->AddComponent<Light>();
        auto* camGo = new GameObject("Camera");
        camGo->transform()->SetPosition({0, 0, -4});
        Camera* cam = camGo->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0, 0, 0, 1);

        std::unique_ptr<Mesh> mesh = Square();
        const Color base(0.8f, 0.6f, 0.3f), tint(0.5f, 0.5f, 2.0f);
        Material shared(Shader::Find("Standard")), own(Shader::Find("Standard"));
        shared.SetColorMain(base);
        own.SetColorMain(base * tint);
        auto square = [&](const char* name, float x, Material* m) {
            auto* go = new GameObject(name);
            go->transform()->SetPosition({x, 0, 0});
            go->AddComponent<MeshFilter>()->sharedMesh = mesh.get();
            auto* r = go->AddComponent<MeshRenderer>();
            r->SetSharedMaterial(m);
            return r;
        };
        // Tinted and own-coloured squares mirror each other about the view axis, so the light
        // and the highlight fall on them alike.
        MeshRenderer* tinted = square("Tinted", -1.2f, &shared);
        tinted->slotTints = {tint};
        square("Own", 1.2f, &own);
        square("Plain", 0, &shared);
        for (int i = 0; i < 3; ++i) world.Step(1.0 / 30);
        std::vector<uint8_t> px;
        ASSERT_TRUE(Graphics::ReadPixels(kW, kH, px));
        const Rgb t = At(px, kW, kH, cam->WorldToScreenPoint({-1.2f, 0, 0})),
                  o = At(px, kW, kH, cam->WorldToScreenPoint({1.2f, 0, 0})),
                  p = At(px, kW, kH, cam->WorldToScreenPoint({0, 0, 0}));
        EXPECT_GT(o.b, o.r) << "the own-coloured square is drawn (bluish)";
        EXPECT_NEAR(t.r, o.r, 3);
        EXPECT_NEAR(t.g, o.g, 3);
        EXPECT_NEAR(t.b, o.b, 3);
        EXPECT_GT(p.r, p.b + 40) << "the untinted square keeps the material's orange";
        EXPECT_GT(Graphics::Stats().instancedBatches, 0) << "tinted and plain squares share one draw";
    }
    window.Close();
}

}  // namespace
}  // namespace ew
