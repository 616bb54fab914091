// From the driver's seat: the dashboard and the wheel lie below the line to the road a few metres
// ahead, so they frame the view without covering the road, and the wheel sits within reach,
// ahead of the driver's eyes and below them. Measured on every built vehicle model.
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
        // Nothing of the dashboard or wheel rises above a line 12 degrees below level from the
        // eyes: the road shows from a few metres ahead of the bumper.
        const float slope = std::tan(glm::radians(12.0f));
        float steepest = 90;
        for (int n : {dash, wheel}) {
            const auto& nd = model->nodes[static_cast<size_t>(n)];
            ASSERT_GE(nd.mesh, 0);
            for (const Vector3& v : model->meshes[static_cast<size_t>(nd.mesh)]->vertices) {
                Vector3 p = ToModel(*model, n, v) - e0;
                if (p.z <= 0.05f) continue;  // beside or behind the eyes
                EXPECT_LT(p.y, -slope * p.z)
                    << model->nodes[static_cast<size_t>(n)].name << " rises into the view at " << p.x << ", "
                    << p.y << ", " << p.z;
                steepest = std::min(steepest, glm::degrees(std::atan2(-p.y, p.z)));
            }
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
