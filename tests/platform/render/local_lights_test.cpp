// Which spot and point lights a camera's shaders get: the nearest reach first, night-only
// lamps only after dark, lights out of view or switched off left out.
#include "platform/render/local_lights.h"

#include <gtest/gtest.h>

#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/register_render.h"
#include "support/test_world.h"

namespace ew {
namespace {

class LocalLightPick : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
    // The light belongs to a new object of its own, so a test can move or deactivate one lamp
    // without touching the others.
    Light* At(Vector3 p, LightType type, float range, bool nightOnly = false) {
        GameObject* g = Make("Lamp");
        g->transform()->SetPosition(p);
        auto* l = g->AddComponent<Light>();
        l->type = type;
        l->range = range;
        l->nightOnly = nightOnly;
        return l;
    }
};

TEST_F(LocalLightPick, NearestReachFirstAndNoMoreThanEight) {
    At({0, 10, 0}, LightType::Directional, 10);  // the sun is never one of them
    // Made from the farthest (110 m) to the nearest (0 m), so simply keeping creation order would
    // fail the checks below.
    for (int i = 11; i >= 0; --i) At({0, 0, 10.0f * static_cast<float>(i)}, LightType::Point, 5);
    At({0, 0, 200}, LightType::Point, 300);  // far away but reaching back past the camera
    LocalLights s;
    // The null frustum leaves out the view test, so only type, reach and the limit decide here.
    s.Pick(Light::All(), Vector3(0), nullptr, 0);
    ASSERT_EQ(s.count, LocalLights::kMax);
    // Reach is distance minus range: 200 - 300 = -100 for this light, against 0 - 5 = -5 for the
    // nearest small lamp.
    EXPECT_FLOAT_EQ(s.lights[0].range, 300);
    // Slot 1 holds the lamp at 0 m and slot 7 the one at 60 m; the five lamps beyond that find no
    // room.
    for (int i = 1; i < s.count; ++i)
        EXPECT_FLOAT_EQ(s.lights[static_cast<size_t>(i)].position.z, 10.0f * static_cast<float>(i - 1));
}

TEST_F(LocalLightPick, NightOnlyLampsFollowTheNightLevelAndSpotsCarryTheirCone) {
    Light* lamp = At({0, 5, 5}, LightType::Point, 12, true);
    lamp->intensity = 2;
    Light* beam = At({0, 1, 2}, LightType::Spot, 40);
    beam->spotAngle = 60;
    struct C {
        float night;
        int count;
        float lampRed;
    };
    // The lamp's intensity of 2 is scaled by the night level, giving 1 at 0.5 and 2 at full night.
    // At level 0 the lamp is absent, so its third number is not compared.
    for (C c : {C{0, 1, 0}, C{0.5f, 2, 1}, C{1, 2, 2}}) {
        LocalLights s;
        s.Pick(Light::All(), Vector3(0), nullptr, c.night);
        ASSERT_EQ(s.count, c.count) << c.night;
        for (int i = 0; i < s.count; ++i) {
            const LocalLight& l = s.lights[static_cast<size_t>(i)];
            // A cosine cannot be below -1, so a value under -1.5 marks a light without a cone. The
            // spot's 60 degrees are the full angle, hence the cosine of 30.
            if (l.cosHalfAngle > -1.5f)
                EXPECT_NEAR(l.cosHalfAngle, std::cos(30 * 0.01745329f), 1e-5);
            else
                EXPECT_NEAR(l.color.x, c.lampRed, 1e-4) << c.night;
        }
    }
    beam->gameObject()->SetActive(false);
    LocalLights s;
    s.Pick(Light::All(), Vector3(0), nullptr, 1);
    EXPECT_EQ(s.count, 1) << "a switched-off headlamp lights nothing";
}

TEST_F(LocalLightPick, LightsWhoseReachIsOutOfViewAreLeftOut) {
    GameObject* c = Make("Camera");
    auto* cam = c->AddComponent<Camera>();
    cam->SetAspect(1);
    At({0, 0, 30}, LightType::Point, 5);   // ahead
    At({0, 0, -30}, LightType::Point, 5);  // behind
    At({0, 0, -3}, LightType::Point, 10);  // behind, but its light spills forward
    // The camera stands at the origin looking along +z. The lamp at -30 reaches only to z = -25
    // and is dropped, while the one at -3 reaches to z = 7.
    const Frustum f = Frustum::FromMatrix(cam->ViewProjection());
    LocalLights s;
    s.Pick(Light::All(), Vector3(0), &f, 0);
    ASSERT_EQ(s.count, 2);
    // Again by reach: 3 - 10 = -7 comes before 30 - 5 = 25.
    EXPECT_FLOAT_EQ(s.lights[0].position.z, -3);
    EXPECT_FLOAT_EQ(s.lights[1].position.z, 30);
}

}  // namespace
}  // namespace ew
