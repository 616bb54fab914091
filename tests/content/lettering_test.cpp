// Lettering on the vehicles reads the right way round from outside: on every painted face, seen
// from in front of it with the sky up, the picture's u grows to the viewer's right and its v
// upwards (the loader's picture origin is its lower left). Checked through the game's loader,
// in the game's frame, where a front face winds clockwise ((b - a) x (c - a) towards the viewer).
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/model.h"
#include "platform/render/register_render.h"
#include "support/model_nodes.h"
#include "support/test_world.h"

namespace ew {
namespace {

namespace fs = std::filesystem;
const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

// Painted area per side of the vehicle, and how much of it shows the picture mirrored or
// upside down.
struct Side {
    double area = 0, mirrored = 0, upsideDown = 0;
    glm::dvec2 uvMin{1e9}, uvMax{-1e9};  // the part of the picture the side shows
};

std::map<std::string, Side> Lettering(const ew::Model& model, const std::string& materialName) {
    std::map<std::string, Side> sides;
    const std::vector<glm::dmat4> world = test::NodeMatrices(model);
    for (size_t i = 0; i < model.nodes.size(); ++i) {  // parents come first
        const auto& n = model.nodes[i];
        if (n.mesh < 0) continue;
        const Mesh& mesh = *model.meshes[static_cast<size_t>(n.mesh)];
        if (mesh.uv.size() != mesh.vertices.size()) continue;
        for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
            int mi = sub < static_cast<int>(n.materials.size()) ? n.materials[static_cast<size_t>(sub)] : -1;
            if (mi < 0 || model.materials[static_cast<size_t>(mi)]->Name() != materialName) continue;
            const auto& idx = mesh.GetTriangles(sub);
            for (size_t k = 0; k + 2 < idx.size(); k += 3) {
                glm::dvec3 p[3];
                glm::dvec2 t[3];
                for (int c = 0; c < 3; ++c) {
                    uint32_t v = idx[k + static_cast<size_t>(c)];
                    p[c] = glm::dvec3(world[i] * glm::dvec4(glm::dvec3(mesh.vertices[v]), 1));
                    t[c] = glm::dvec2(mesh.uv[v]);
                }
                glm::dvec3 e1 = p[1] - p[0], e2 = p[2] - p[0];
                glm::dvec3 cr = glm::cross(e1, e2);
                double area2 = glm::length(cr);
                if (area2 < 1e-8) continue;
                glm::dvec3 normal = cr / area2;          // towards the viewer
                if (std::abs(normal.y) > 0.7) continue;  // roofs and floors have no reading direction
                // The picture's gradients across the face: g.e1 = du1, g.e2 = du2, g in the plane.
                glm::dvec2 d1 = t[1] - t[0], d2 = t[2] - t[0];
                double a = glm::dot(e1, e1), b = glm::dot(e1, e2), c = glm::dot(e2, e2), det = a * c - b * b;
                if (det < 1e-12) continue;
                auto grad = [&](double q1, double q2) {
                    double x = (q1 * c - q2 * b) / det, y = (q2 * a - q1 * b) / det;
                    return e1 * x + e2 * y;
                };
                glm::dvec3 gu = grad(d1.x, d2.x), gv = grad(d1.y, d2.y);
                if (glm::length(gu) < 1e-6 && glm::length(gv) < 1e-6) continue;  // one colour over the face
                glm::dvec3 up(0, 1, 0);
                glm::dvec3 right = glm::normalize(glm::cross(up, -normal));
                glm::dvec3 upOnFace = glm::normalize(up - normal * glm::dot(up, normal));
                const char* side = std::abs(normal.z) >= std::abs(normal.x)
                                       ? (normal.z > 0 ? "front" : "back")
                                       : (normal.x > 0 ? "right" : "left");
                Side& s = sides[side];
                s.area += area2 * 0.5;
                for (const glm::dvec2& q : t) s.uvMin = glm::min(s.uvMin, q), s.uvMax = glm::max(s.uvMax, q);
                if (glm::dot(gu, right) < 0) s.mirrored += area2 * 0.5;
                if (glm::dot(gv, upOnFace) < 0) s.upsideDown += area2 * 0.5;
            }
        }
    }
    return sides;
}

class VehicleLettering : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
};

TEST_F(VehicleLettering, EveryPaintedFaceReadsLeftToRightTheRightWayUp) {
    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator(kRoot + "/models/vehicles"))
        if (e.path().extension() == ".glb")
            files.push_back("models/vehicles/" + e.path().filename().string());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        auto model = ew::Model::Load(kRoot + "/" + file, file);
        ASSERT_TRUE(model);
        auto sides = Lettering(*model, "Livery");
        for (const char* name : {"front", "back", "left", "right"}) {
            const Side& s = sides[name];
            EXPECT_GT(s.area, 0.2) << name << ": no painted surface to judge";
            EXPECT_LT(s.mirrored, 0.01 * s.area)
                << name << ": " << s.mirrored << " of " << s.area << " m2 mirrored";
            EXPECT_LT(s.upsideDown, 0.01 * s.area)
                << name << ": " << s.upsideDown << " of " << s.area << " m2 upside down";
        }
    }
}

// The boards a SignText paints a city's name on, on the terminals and the landmarks, and the
// pictures on the road signs and the stop's sign (seen from both of its faces) read the same way
// round as the vehicles' lettering.
TEST_F(VehicleLettering, SignBoardsReadLeftToRightTheRightWayUp) {
    struct Case {
        std::string file, material;
        std::vector<std::string> faces;  // sides that must carry the picture
    };
    std::vector<Case> cases;
    for (int c = 1; c <= 8; ++c)
        cases.push_back(
            {"models/scenery/bus_terminal_" + std::to_string(c) + ".glb", "Sign_TerminalName", {"front"}});
    cases.push_back({"models/scenery/landmark_3.glb", "Sign_LandmarkName", {"front"}});  // the name board one
    cases.push_back({"models/scenery/bus_stop.glb", "StopSign", {"left", "right"}});
    cases.push_back({"models/scenery/sign_stop.glb", "Sign_SignStopHere", {"front"}});
    cases.push_back({"models/scenery/sign_city.glb", "Sign_SignCity", {"front"}});
    cases.push_back({"models/scenery/sign_fuel.glb", "Sign_SignFuel", {"front"}});
    cases.push_back({"models/scenery/sign_speed.glb", "Sign_SignSpeed", {"front"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto model = ew::Model::Load(kRoot + "/" + c.file, c.file);
        ASSERT_TRUE(model);
        auto sides = Lettering(*model, c.material);
        for (auto& [name, s] : sides) {
            EXPECT_LT(s.mirrored, 0.01 * s.area) << name << ": mirrored";
            EXPECT_LT(s.upsideDown, 0.01 * s.area) << name << ": upside down";
        }
        // ... and each face shows the whole picture once, not a shifted or wrapped part of it
        for (const std::string& face : c.faces) {
            const Side& s = sides[face];
            EXPECT_GT(s.area, 0.2) << "no picture on the " << face;
            for (int a = 0; a < 2; ++a) {
                EXPECT_NEAR(s.uvMin[a], 0.0, 0.05) << face << (a ? " v" : " u");
                EXPECT_NEAR(s.uvMax[a], 1.0, 0.05) << face << (a ? " v" : " u");
            }
        }
    }
}

}  // namespace
}  // namespace ew
