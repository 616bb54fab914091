// The wipers park along the foot of the windscreen, out of the driver's view, and their sweep
// lifts them upright: measured on the loaded models with the rotation the wiper's animation
// gives at the top of its stroke.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/render/mesh.h"
#include "platform/render/model.h"
#include "platform/render/register_render.h"
#include "support/test_world.h"

namespace ew {
namespace {

namespace fs = std::filesystem;
const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

class WiperPark : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
    // The sweep's largest angle about z from an animator controller file.
    static float StrokeDegrees(const std::string& controller) {
        std::ifstream f(kRoot + "/" + controller);
        auto c = nlohmann::json::parse(f, nullptr, false);
        float most = 0;
        for (auto& k : c["states"][0]["clip"]["curves"][0]["keys"]) {
            float z = k[3].get<float>();
            if (std::abs(z) > std::abs(most)) most = z;
        }
        return most;
    }
};

TEST_F(WiperPark, ArmsLieLowAtRestAndStandUpAtTheTopOfTheStroke) {
    const float stroke[2] = {StrokeDegrees("anims/wiper_left.controller"),
                             StrokeDegrees("anims/wiper_right.controller")};
    ASSERT_NE(stroke[0], 0);
    ASSERT_NE(stroke[1], 0);
    int checked = 0;
    for (auto& e : fs::directory_iterator(kRoot + "/models/vehicles")) {
        if (e.path().extension() != ".glb") continue;
        const std::string file = "models/vehicles/" + e.path().filename().string();
        auto model = ew::Model::Load(kRoot + "/" + file, file);
        ASSERT_TRUE(model) << file;
        for (const auto& n : model->nodes) {
            int side = n.name == "wiper-kiri" ? 0 : n.name == "wiper-kanan" ? 1 : -1;
            if (side < 0 || n.mesh < 0) continue;
            SCOPED_TRACE(file + " " + n.name);
            const Mesh& m = *model->meshes[static_cast<size_t>(n.mesh)];
            // Heights above and below the pivot (the node's origin, at the foot of the glass).
            auto span = [&](const Quaternion& q) {
                float lo = 1e9f, hi = -1e9f;
                for (const Vector3& v : m.vertices) {
                    float y = (n.rotation * q * v).y;
                    lo = std::min(lo, y), hi = std::max(hi, y);
                }
                return std::pair{lo, hi};
            };
            auto [restLo, restHi] = span(Quat::identity);
            EXPECT_LT(restHi, 0.25f) << "parked arms lie along the foot of the glass";
            EXPECT_GT(restLo, -0.1f) << "and not below it";
            EXPECT_GT(span(Quat::Euler(0, 0, stroke[side])).second, 0.75f) << "the stroke stands the arm up";
            ++checked;
        }
    }
    EXPECT_GE(checked, 12) << "two wipers on each vehicle";
}

}  // namespace
}  // namespace ew
