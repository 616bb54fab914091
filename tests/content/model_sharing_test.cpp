// Nodes of a shipped model that carry the same geometry share one mesh (so the renderer draws
// them as one instanced batch), and nodes that differ keep their own: front and rear wheels on a
// side share, the mirrored rims of the two sides do not; a person's left and right limbs share.
#include <gtest/gtest.h>

#include <string>

#include "platform/data/asset.h"
#include "platform/render/model.h"
#include "support/game_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

class ModelSharing : public test::TestWorld {
public:
    ModelSharing() { test::InstallHeadlessGame(*world, kRoot); }
};

int MeshOf(const Model& m, const std::string& node) {
    for (const Model::Node& n : m.nodes)
        if (n.name == node) return n.mesh;
    ADD_FAILURE() << "no node " << node;
    return -2;
}

TEST_F(ModelSharing, SameGeometrySharesAMeshAndDifferentGeometryDoesNot) {
    struct Case {
        std::string model, a, b;
        bool shared;
    };
    std::vector<Case> cases;
    for (int car = 1; car <= 20; ++car) {
        const std::string path = "models/traffic/Car" + std::to_string(car) + ".glb";
        cases.push_back({path, "Wheel_FL", "Wheel_RL", true});
        cases.push_back({path, "Wheel_FR", "Wheel_RR", true});
        cases.push_back({path, "Wheel_FL", "Wheel_FR", false});  // rims face outwards on each side
        cases.push_back({path, "HeadLamps", "BrakeLamps", false});
    }
    for (int v = 1; v <= 6; ++v) {
        const std::string path = "models/scenery/person_" + std::to_string(v) + ".glb";
        for (const char* limb : {"UpperArm", "LowerArm", "UpperLeg", "LowerLeg"})
            cases.push_back({path, std::string(limb) + "_L", std::string(limb) + "_R", true});
        cases.push_back({path, "UpperArm_L", "UpperLeg_L", false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + ": " + c.a + " and " + c.b);
        auto* model = Assets::Load<Model>(c.model);
        ASSERT_NE(model, nullptr);
        const int a = MeshOf(*model, c.a), b = MeshOf(*model, c.b);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        EXPECT_EQ(a == b, c.shared);
    }
}

}  // namespace
}  // namespace ew
