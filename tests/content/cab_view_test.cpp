// From the driver's seat: the dashboard and the wheel lie below the line to the road a few metres
// ahead, so they frame the view without covering the road, and the wheel sits within reach,
// ahead of the driver's eyes and below them. Through the driver camera (85 degrees high, at
// 1280x720) the dash top and the wheel's upper rim show above the HUD's gauges, and the horizon
// stays in the upper half. Measured on every built vehicle model.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/model.h"
#include "platform/render/register_render.h"
#include "support/test_world.h"

namespace ew {
namespace {

namespace fs = std::filesystem;
const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

class CabView : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
};

// A node's point in the model's space (through every parent).
Vector3 ToModel(const ew::Model& m, int node, Vector3 p) {
    for (int n = node; n >= 0; n = m.nodes[static_cast<size_t>(n)].parent) {
        const auto& nd = m.nodes[static_cast<size_t>(n)];
        p = nd.position + nd.rotation * (nd.scale * p);
    }
    return p;
}

Quaternion RotationInModel(const ew::Model& m, int node) {
    Quaternion q(1, 0, 0, 0);
    for (int n = node; n >= 0; n = m.nodes[static_cast<size_t>(n)].parent)
        q = m.nodes[static_cast<size_t>(n)].rotation * q;
    return q;
}

// Where a point (in the eye's frame: +z ahead, +y up) lands on a 1280x720 frame through the
// driver camera's 85 degree high view; y counts down from the top, as the HUD's layout does.
Vector2 OnScreen(Vector3 p) {
    const float f = 360.0f / std::tan(glm::radians(42.5f));
    return {640 + f * p.x / p.z, 360 - f * p.y / p.z};
}

// The HUD's gauges' top edge and the free band between the on-screen wheel and the gear selector.
constexpr float kGaugeTop = 500, kFreeLeft = 280, kFreeRight = 848;

TEST_F(CabView, DashboardAndWheelStayBelowTheSightLineToTheRoad) {
    int checked = 0;
    for (auto& e : fs::directory_iterator(kRoot + "/models/vehicles")) {
        if (e.path().extension() != ".glb") continue;
        const std::string file = "models/vehicles/" + e.path().filename().string();
        auto model = ew::Model::Load(kRoot + "/" + file, file);
        ASSERT_TRUE(model) << file;
        int eye = -1, dash = -1, wheel = -1;
        for (size_t i = 0; i < model->nodes.size(); ++i) {
            const std::string& n = model->nodes[i].name;
            if (n == "CameraSopir") eye = static_cast<int>(i);
            if (n == "Dashboard") dash = static_cast<int>(i);
            if (n == "Setir") wheel = static_cast<int>(i);
        }
        if (eye < 0) continue;  // a trailer or a part without a cab
        SCOPED_TRACE(file);
        ASSERT_GE(dash, 0);
        ASSERT_GE(wheel, 0);
        const Vector3 e0 = ToModel(*model, eye, Vector3(0));
        const Quaternion look = glm::inverse(RotationInModel(*model, eye));
        const Vector2 horizon = OnScreen(look * Vector3(0, 0, 1));
        EXPECT_GT(horizon.y, 150) << "the view looks down at the dashboard, not at the road";
        EXPECT_LE(horizon.y, 360) << "the view looks up";
        // Nothing of the dashboard or wheel rises above a line 12 degrees below level from the
        // eyes: the road shows from a few metres ahead of the bumper.
        const float slope = std::tan(glm::radians(12.0f));
        for (int n : {dash, wheel}) {
            const auto& nd = model->nodes[static_cast<size_t>(n)];
            ASSERT_GE(nd.mesh, 0);
            float top = 1e9f;  // the highest point on the frame between the HUD's wheel and gears
            for (const Vector3& v : model->meshes[static_cast<size_t>(nd.mesh)]->vertices) {
                Vector3 p = ToModel(*model, n, v) - e0;
                if (p.z <= 0.05f) continue;  // beside or behind the eyes
                EXPECT_LT(p.y, -slope * p.z)
                    << model->nodes[static_cast<size_t>(n)].name << " rises into the view at " << p.x << ", "
                    << p.y << ", " << p.z;
                const Vector3 c = look * p;
                if (c.z <= 0.05f) continue;
                const Vector2 s = OnScreen(c);
                if (s.x > kFreeLeft && s.x < kFreeRight) top = std::min(top, s.y);
            }
            EXPECT_LT(top, kGaugeTop - 10) << nd.name << " hides behind the HUD gauges";
        }
        // ... and the wheel is in front of the driver, in reach, below the eyes
        const Vector3 hub = ToModel(*model, wheel, Vector3(0)) - e0;
        EXPECT_GT(hub.z, 0.2f);
        EXPECT_LT(hub.z, 0.7f);
        EXPECT_LT(std::abs(hub.x), 0.1f) << "the wheel is not before the driver's seat";
        EXPECT_LT(hub.y, -0.35f);
        EXPECT_GT(hub.y, -0.9f);
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace ew
