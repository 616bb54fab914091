// A lit, fogged and shadowed wall and the sky around the sun through a real GL context, checked
// pixel by pixel against the maths worked out on the CPU with plain pow() and exp(): the shaders'
// cheaper forms (gamma from square roots, every fog mode in one exp2, the sun's powers by squaring,
// programs without shadow lookups where there is no shadow map, without the discard for materials
// that cut nothing out) must give the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/app/quality_settings.h"
#include "platform/app/window.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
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
#include "platform/render/texture2d.h"

namespace ew {
namespace {

constexpr int kSize = 128;

// A box whose faces are clockwise seen from outside (the renderer's front faces).
std::unique_ptr<Mesh> Box(Vector3 s) {
    auto m = std::make_unique<Mesh>();
    const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<uint32_t> idx;
    for (const Vector3& f : n) {
        Vector3 u = std::abs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        Vector3 v = glm::cross(f, u);
        const auto b = static_cast<uint32_t>(m->vertices.size());
        const Vector2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const Vector2& c : corners) {
            m->vertices.push_back((f + u * c.x + v * c.y) * 0.5f * s);
            m->normals.push_back(f);
            m->uv.push_back(c * 0.5f + 0.5f);
        }
        // (b - a) x (c - a) along the outward normal is clockwise from outside in this left-handed world.
        Vector3 p0 = m->vertices[b], p1 = m->vertices[b + 1], p2 = m->vertices[b + 2];
        if (glm::dot(glm::cross(p1 - p0, p2 - p0), f) > 0)
            idx.insert(idx.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        else
            idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
    }
    m->SetTriangles(idx);
    return m;
}

float ToLinear(float c) {
    return std::pow(std::max(c, 0.0f), 2.2f);
}
Vector3 ToLinear(const Color& c) {
    return {ToLinear(c.r), ToLinear(c.g), ToLinear(c.b)};
}

struct FogCase {
    const char* name;
    bool on;
    FogMode mode;
    float density, start, end;
    float Factor(float d) const {
        if (!on) return 1;
        float f = mode == FogMode::Linear        ? (end - d) / std::max(end - start, 1e-3f)
                  : mode == FogMode::Exponential ? std::exp(-density * d)
                                                 : std::exp(-(density * d) * (density * d));
        return std::clamp(f, 0.0f, 1.0f);
    }
};

class ShadingMathsTest : public ::testing::TestWithParam<int> {};

TEST_P(ShadingMathsTest, LitFoggedShadowedWallMatchesTheReferenceMaths) {
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    const int level = GetParam();
    QualitySettings::SetQualityLevel(level);
    const bool shadows = Graphics::Quality().shadows;
    World world;
    RegisterRenderTypes();
    Window window;
    ASSERT_TRUE(window.Open("shading", kSize, kSize, false)) << "no GL context";
    {
        LogCapture log(false);
        RenderWorld renderer(world);
        const Color albedo{0.8f, 0.6f, 0.4f, 1}, ambientColor{0.5f, 0.5f, 0.5f, 1},
            fogColor{0.7f, 0.75f, 0.8f, 1};
        const float ambientIntensity = 0.6f, sunIntensity = 0.8f, gloss = 0.3f;
        RenderSettings::ambientSkyColor = RenderSettings::ambientGroundColor = ambientColor;
        RenderSettings::ambientIntensity = ambientIntensity;
        RenderSettings::fogColor = fogColor;

        // The sun shines from above and behind the camera: light travels along (0, -1, 1).
        auto* sunGo = new GameObject("Sun");
        sunGo->transform()->SetForward(Vec3::Normalized({0, -1, 1}));
        auto* sun = sunGo->AddComponent<Light>();
        sun->color = Color::white();
        sun->intensity = sunIntensity;
        RenderSettings::sun = sun;

        Material wallMat, plateMat;
        wallMat.SetColorMain(albedo);
        wallMat.SetFloat("_Glossiness", gloss);
        auto wallMesh = Box({60, 60, 1}), plateMesh = Box({4, 0.2f, 5});
        // The wall's face towards the camera lies at z = 20.
        auto* wall = new GameObject("Wall");
        wall->transform()->SetPosition({0, 0, 20.5f});
        wall->AddComponent<MeshFilter>()->sharedMesh = wallMesh.get();
        wall->AddComponent<MeshRenderer>()->SetSharedMaterial(&wallMat);
        // A plate above the line of sight shades the wall around the view's centre.
        auto* plate = new GameObject("Plate");
        plate->transform()->SetPosition({0, 3, 16.5f});
        plate->AddComponent<MeshFilter>()->sharedMesh = plateMesh.get();
        plate->AddComponent<MeshRenderer>()->SetSharedMaterial(&plateMat);
        // A cut-out pane in front of the sunlit point: its texture is clear, so every pixel is
        // discarded and the wall shows through (the programs without the discard are for other
        // materials only).
        Texture2D clear(1, 1);
        clear.SetPixel(0, 0, Color(1, 0, 0, 0));
        clear.Apply();
        Material cutoutMat;
        cutoutMat.SetMainTexture(&clear);
        cutoutMat.SetFloat("_Cutoff", 0.5f);
        auto paneMesh = Box({3, 3, 0.1f});
        auto* pane = new GameObject("Pane");
        pane->transform()->SetPosition({6, -1, 18});
        pane->AddComponent<MeshFilter>()->sharedMesh = paneMesh.get();
        pane->AddComponent<MeshRenderer>()->SetSharedMaterial(&cutoutMat);
        auto* camGo = new GameObject("Camera");
        camGo->transform()->SetPosition({0, 0, 0});
        auto* cam = camGo->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->nearClipPlane = 0.3f;
        cam->farClipPlane = 200;

        const FogCase fogs[] = {
            {"exp2", true, FogMode::ExponentialSquared, 0.03f, 0, 0},
            {"exp", true, FogMode::Exponential, 0.02f, 0, 0},
            {"linear", true, FogMode::Linear, 0, 5, 60},
            {"off", false, FogMode::Linear, 0, 0, 0},
        };
        // World points on the wall: the shaded centre, and a point off to the side in full sun.
        const struct {
            Vector3 p;
            bool shaded;
        } points[] = {{{0, 0, 20}, true}, {{6, -1, 20}, false}, {{-7, 4.8f, 20}, false}};
        for (const FogCase& fog : fogs) {
            RenderSettings::fog = fog.on;
            RenderSettings::fogMode = fog.mode;
            RenderSettings::fogDensity = fog.density;
            RenderSettings::fogStartDistance = fog.start;
            RenderSettings::fogEndDistance = fog.end;
            for (int i = 0; i < 3; ++i) world.Step(1.0 / 30);
            std::vector<uint8_t> px;
            ASSERT_TRUE(Graphics::ReadPixels(kSize, kSize, px));
            const Matrix4x4 vp = cam->ViewProjection();
            for (const auto& pt : points) {
                Vector4 clip = vp * Vector4(pt.p, 1);
                const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kSize);
                const int yTop = static_cast<int>((0.5f - clip.y / clip.w * 0.5f) * kSize);
                ASSERT_TRUE(x >= 0 && x < kSize && yTop >= 0 && yTop < kSize);
                // The reference: the standard shader's lighting with pow() and exp().
                const Vector3 n(0, 0, -1), toSun = Vec3::Normalized({0, 1, -1});
                const Vector3 v = Vec3::Normalized(-pt.p), h = Vec3::Normalized(toSun + v);
                const float ndl = std::max(glm::dot(n, toSun), 0.0f);
                const float sh = shadows && pt.shaded ? 0.0f : 1.0f;
                const float highlight = std::pow(std::max(glm::dot(n, h), 0.0f), 8.0f + 120.0f * gloss) *
                                        (0.04f + 0.5f * gloss) * ndl;
                const Vector3 sunColor = Vector3(sunIntensity);
                const Vector3 lit =
                    ToLinear(albedo) * (ToLinear(ambientColor) * ambientIntensity + sunColor * ndl * sh) +
                    sunColor * highlight * sh;
                const float f = fog.Factor(glm::length(pt.p));
                const Vector3 fogged = glm::mix(ToLinear(fogColor), lit, f);
                const uint8_t* got = &px[(static_cast<size_t>(yTop) * kSize + x) * 4];
                for (int c = 0; c < 3; ++c) {
                    const float want = std::pow(std::clamp(fogged[c], 0.0f, 1.0f), 1.0f / 2.2f) * 255.0f;
                    EXPECT_NEAR(got[c], want, 2.0f)
                        << "fog " << fog.name << ", point (" << pt.p.x << ", " << pt.p.y << "), channel " << c
                        << (pt.shaded ? ", shaded" : ", in the sun");
                }
            }
        }
        // The per-pixel sky looking at the sun (fog is off by now): the disc and its glow.
        if (!Graphics::Quality().simpleSky) {
            const Vector3 toSun = Vec3::Normalized({0, 1, -1});
            camGo->transform()->SetForward(toSun);
            cam->clearFlags = CameraClearFlags::Skybox;
            for (int i = 0; i < 2; ++i) world.Step(1.0 / 30);
            std::vector<uint8_t> px;
            ASSERT_TRUE(Graphics::ReadPixels(kSize, kSize, px));
            const Matrix4x4 inv = glm::inverse(cam->ViewProjection());
            const Vector3 top = ToLinear(RenderSettings::skyTopColor),
                          horizon = ToLinear(RenderSettings::skyHorizonColor);
            // From the disc's edge, where it fades, out into the glow.
            for (int dx : {7, 9, 12, 20, 40}) {
                const int x = kSize / 2 + dx, yTop = kSize / 2;
                const Vector2 ndc((static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                                  1 - (static_cast<float>(yTop) + 0.5f) / kSize * 2);
                Vector4 a = inv * Vector4(ndc, -1, 1), b = inv * Vector4(ndc, 1, 1);
                const Vector3 dir = Vec3::Normalized(Vector3(b) / b.w - Vector3(a) / a.w);
                const float toward = std::max(glm::dot(dir, toSun), 0.0f);
                const Vector3 c =
                    glm::mix(horizon, top, std::pow(std::clamp(dir.y, 0.0f, 1.0f), 0.6f)) +
                    Vector3(sunIntensity) * (std::pow(toward, 900.0f) * 4 + std::pow(toward, 12.0f) * 0.15f);
                const uint8_t* got = &px[(static_cast<size_t>(yTop) * kSize + x) * 4];
                for (int ch = 0; ch < 3; ++ch)
                    EXPECT_NEAR(got[ch], std::pow(std::clamp(c[ch], 0.0f, 1.0f), 1.0f / 2.2f) * 255.0f, 3.0f)
                        << "sky " << dx << " pixels from the sun, channel " << ch;
            }
        }
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << "shaders compile and link";
    }
    window.Close();
}

INSTANTIATE_TEST_SUITE_P(Quality, ShadingMathsTest, ::testing::Values(0, 2, 3));

}  // namespace
}  // namespace ew
