// Every vehicle shows a number plate at its front and at its back: a sight line from a few metres
// ahead of or behind the vehicle to the middle of the plate meets the plate before anything else
// (a rear-engined bus's plate was once buried in its engine cover).
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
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

struct Tri {
    glm::dvec3 p[3];
    bool plate = false;
};

// Every triangle of the model's active parts in the model's frame. Inactive variants (the body
// kits not fitted) are skipped with their children.
std::vector<Tri> Triangles(const ew::Model& model) {
    std::vector<Tri> out;
    const std::vector<glm::dmat4> world = test::NodeMatrices(model);
    std::vector<bool> active(model.nodes.size(), true);
    for (size_t i = 0; i < model.nodes.size(); ++i) {  // parents come first
        const auto& n = model.nodes[i];
        active[i] = n.active && (n.parent < 0 || active[static_cast<size_t>(n.parent)]);
        if (n.mesh < 0 || !active[i]) continue;
        const Mesh& mesh = *model.meshes[static_cast<size_t>(n.mesh)];
        for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
            const int mi =
                sub < static_cast<int>(n.materials.size()) ? n.materials[static_cast<size_t>(sub)] : -1;
            const bool plate = mi >= 0 && model.materials[static_cast<size_t>(mi)]->Name() == "Plate";
            const auto& idx = mesh.GetTriangles(sub);
            for (size_t k = 0; k + 2 < idx.size(); k += 3) {
                Tri t;
                t.plate = plate;
                for (int c = 0; c < 3; ++c)
                    t.p[c] = glm::dvec3(
                        world[i] * glm::dvec4(glm::dvec3(mesh.vertices[idx[k + static_cast<size_t>(c)]]), 1));
                out.push_back(t);
            }
        }
    }
    return out;
}

std::optional<double> Hit(const Tri& t, glm::dvec3 o, glm::dvec3 d) {
    const glm::dvec3 e1 = t.p[1] - t.p[0], e2 = t.p[2] - t.p[0], pv = glm::cross(d, e2);
    const double det = glm::dot(e1, pv);
    if (std::abs(det) < 1e-12) return std::nullopt;
    const glm::dvec3 tv = o - t.p[0];
    const double u = glm::dot(tv, pv) / det;
    if (u < 0 || u > 1) return std::nullopt;
    const glm::dvec3 qv = glm::cross(tv, e1);
    const double v = glm::dot(d, qv) / det;
    if (v < 0 || u + v > 1) return std::nullopt;
    const double dist = glm::dot(e2, qv) / det;
    return dist > 0 ? std::optional<double>(dist) : std::nullopt;
}

class VehiclePlates : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
};

TEST_F(VehiclePlates, EveryVehicleShowsAPlateFrontAndBack) {
    int checked = 0;
    for (auto& e : fs::directory_iterator(kRoot + "/models/vehicles")) {
        if (e.path().extension() != ".glb") continue;
        const std::string file = "models/vehicles/" + e.path().filename().string();
        auto model = ew::Model::Load(kRoot + "/" + file, file);
        ASSERT_TRUE(model) << file;
        const std::vector<Tri> tris = Triangles(*model);
        glm::dvec3 lo(1e9), hi(-1e9);
        for (const Tri& t : tris)
            for (const auto& p : t.p) lo = glm::min(lo, p), hi = glm::max(hi, p);
        bool hasPlate = false;
        for (const Tri& t : tris) hasPlate |= t.plate;
        if (!hasPlate) continue;  // a trailer or a prop without plates
        SCOPED_TRACE(file);
        for (double end : {-1.0, 1.0}) {
            // the plate nearest this end, by its middle
            glm::dvec3 best(0);
            double bestZ = -1e9;
            for (const Tri& t : tris) {
                if (!t.plate) continue;
                const glm::dvec3 mid = (t.p[0] + t.p[1] + t.p[2]) / 3.0;
                if (mid.z * end > bestZ) bestZ = mid.z * end, best = mid;
            }
            const glm::dvec3 o(best.x, best.y, end > 0 ? hi.z + 3 : lo.z - 3), d(0, 0, -end);
            double nearest = 1e30;
            bool plateFirst = false;
            for (const Tri& t : tris)
                if (auto h = Hit(t, o, d); h && *h < nearest - 1e-6) nearest = *h, plateFirst = t.plate;
            EXPECT_TRUE(plateFirst) << (end > 0 ? "+z" : "-z") << " end: the plate is hidden";
        }
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

}  // namespace
}  // namespace ew
