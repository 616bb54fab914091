// Every shipped model's faces point the way a viewer should see them: the renderer culls back
// faces, so an inverted part simply vanishes (a roof seen from above) or shows its inside (a
// tyre). Checked on the written files, in the file's own right-handed frame, where a front
// triangle is counter-clockwise: (b - a) x (c - a) points out of the surface.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/model.h"
#include "platform/render/register_render.h"
#include "support/model_nodes.h"
#include "support/test_world.h"

namespace ew {
namespace {

namespace fs = std::filesystem;
const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

std::vector<glm::dvec3> ReadVec3(const tinygltf::Model& m, int accessor) {
    std::vector<glm::dvec3> out;
    if (accessor < 0) return out;
    const auto& a = m.accessors[static_cast<size_t>(accessor)];
    if (a.type != TINYGLTF_TYPE_VEC3 || a.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) return out;
    const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    const auto& b = m.buffers[static_cast<size_t>(v.buffer)];
    size_t stride = v.byteStride ? v.byteStride : 12;
    for (size_t i = 0; i < a.count; ++i) {
        float f[3];
        std::memcpy(f, b.data.data() + v.byteOffset + a.byteOffset + i * stride, 12);
        out.emplace_back(f[0], f[1], f[2]);
    }
    return out;
}

std::vector<uint32_t> ReadIndices(const tinygltf::Model& m, int accessor) {
    std::vector<uint32_t> out;
    const auto& a = m.accessors[static_cast<size_t>(accessor)];
    const auto& v = m.bufferViews[static_cast<size_t>(a.bufferView)];
    const unsigned char* p =
        m.buffers[static_cast<size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
    for (size_t i = 0; i < a.count; ++i) {
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                uint32_t x;
                std::memcpy(&x, p + i * 4, 4);
                out.push_back(x);
                break;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                uint16_t x;
                std::memcpy(&x, p + i * 2, 2);
                out.push_back(x);
                break;
            }
            default:
                out.push_back(p[i]);
        }
    }
    return out;
}

struct Triangle {
    glm::dvec3 p[3];
    glm::dvec3 normal;  // mean of the stored vertex normals
};

// One node's triangles, all sub-meshes together, in the node's own frame.
std::vector<Triangle> NodeTriangles(const tinygltf::Model& m, const tinygltf::Mesh& mesh) {
    std::vector<Triangle> tris;
    for (const auto& prim : mesh.primitives) {
        auto pos = ReadVec3(m, prim.attributes.count("POSITION") ? prim.attributes.at("POSITION") : -1);
        auto nor = ReadVec3(m, prim.attributes.count("NORMAL") ? prim.attributes.at("NORMAL") : -1);
        if (prim.indices < 0 || pos.empty()) continue;
        auto idx = ReadIndices(m, prim.indices);
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            Triangle t;
            t.normal = glm::dvec3(0);
            for (int k = 0; k < 3; ++k) {
                t.p[k] = pos[idx[i + static_cast<size_t>(k)]];
                if (!nor.empty()) t.normal += nor[idx[i + static_cast<size_t>(k)]];
            }
            tris.push_back(t);
        }
    }
    return tris;
}

// Positions welded on a 0.1 mm grid: flat-shaded faces duplicate their corners.
using Key = std::tuple<long, long, long>;
Key Weld(const glm::dvec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

struct Shell {
    double volume = 0;  // signed: positive when the faces point out
    double extent = 0;  // largest bounding-box side, to judge the volume against
    size_t triangles = 0;
};

// Connected pieces whose every edge is met once in each direction (closed, consistently wound).
std::vector<Shell> ClosedShells(const std::vector<Triangle>& tris) {
    std::map<Key, int> ids;
    auto id = [&](const glm::dvec3& p) {
        return ids.emplace(Weld(p), static_cast<int>(ids.size())).first->second;
    };
    std::vector<std::array<int, 3>> tv;
    for (auto& t : tris) tv.push_back({id(t.p[0]), id(t.p[1]), id(t.p[2])});
    std::vector<int> parent(ids.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](int x) {
        while (parent[static_cast<size_t>(x)] != x)
            x = parent[static_cast<size_t>(x)] = parent[static_cast<size_t>(parent[static_cast<size_t>(x)])];
        return x;
    };
    for (auto& v : tv)
        parent[static_cast<size_t>(find(v[1]))] = find(v[0]),
        parent[static_cast<size_t>(find(v[2]))] = find(v[0]);
    std::map<int, std::map<std::pair<int, int>, int>> edges;  // per piece: directed edge balance
    std::map<int, Shell> shells;
    std::map<int, std::pair<glm::dvec3, glm::dvec3>> box;
    for (size_t i = 0; i < tris.size(); ++i) {
        const auto& v = tv[i];
        if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;  // welded away
        int root = find(v[0]);
        for (int k = 0; k < 3; ++k) {
            int a = v[static_cast<size_t>(k)], b = v[static_cast<size_t>((k + 1) % 3)];
            if (a < b)
                ++edges[root][{a, b}];
            else
                --edges[root][{b, a}];
        }
        const auto& t = tris[i];
        Shell& s = shells[root];
        s.volume += glm::dot(t.p[0], glm::cross(t.p[1], t.p[2])) / 6.0;
        ++s.triangles;
        auto [it, fresh] = box.emplace(root, std::make_pair(t.p[0], t.p[0]));
        for (auto& p : t.p)
            it->second.first = glm::min(it->second.first, p),
            it->second.second = glm::max(it->second.second, p);
    }
    std::vector<Shell> out;
    for (auto& [root, s] : shells) {
        bool closed = true;
        for (auto& [e, n] : edges[root])
            if (n != 0) closed = false;
        if (!closed) continue;
        glm::dvec3 d = box[root].second - box[root].first;
        s.extent = std::max({d.x, d.y, d.z});
        out.push_back(s);
    }
    return out;
}

struct FaceReport {
    size_t triangles = 0, againstNormals = 0, shells = 0, insideOut = 0;
    std::string detail;
};

FaceReport CheckFile(const std::string& rel) {
    FaceReport r;
    tinygltf::Model m;
    tinygltf::TinyGLTF loader;
    std::string err, warn;
    if (!loader.LoadBinaryFromFile(&m, &err, &warn, kRoot + "/" + rel)) {
        r.detail = "unreadable: " + err;
        r.insideOut = 1;
        return r;
    }
    std::ostringstream out;
    for (const auto& node : m.nodes) {
        if (node.mesh < 0) continue;
        // a mirroring node scale would flip every face of the part
        if (node.scale.size() == 3 && node.scale[0] * node.scale[1] * node.scale[2] < 0)
            out << "\n  " << node.name << ": mirroring scale";
        auto tris = NodeTriangles(m, m.meshes[static_cast<size_t>(node.mesh)]);
        size_t against = 0;
        for (auto& t : tris) {
            glm::dvec3 g = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
            double gl = glm::length(g), nl = glm::length(t.normal);
            if (gl < 1e-8 || nl < 1e-6) continue;
            if (glm::dot(g, t.normal) / (gl * nl) < -0.2) ++against;
        }
        size_t inside = 0;
        auto shells = ClosedShells(tris);
        for (auto& s : shells)
            if (s.volume < -1e-9 * std::max(1.0, s.extent * s.extent * s.extent)) ++inside;
        r.triangles += tris.size();
        r.againstNormals += against;
        r.shells += shells.size();
        r.insideOut += inside;
        if (against || inside)
            out << "\n  " << node.name << ": " << against << " of " << tris.size()
                << " triangles wound against their normals, " << inside << " of " << shells.size()
                << " closed shells inside out";
    }
    r.detail = out.str();
    return r;
}

std::vector<std::string> ModelFiles(const std::string& group) {
    std::vector<std::string> files;
    for (auto& e : fs::directory_iterator(kRoot + "/models/" + group))
        if (e.path().extension() == ".glb")
            files.push_back("models/" + group + "/" + e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ModelFaces, EveryModelFacesOutwards) {
    // each group must hold closed parts, or the volume check would pass on nothing
    for (const char* group : {"vehicles", "traffic", "scenery", "roads"}) {
        auto files = ModelFiles(group);
        ASSERT_FALSE(files.empty()) << group;
        size_t shells = 0;
        for (auto& f : files) {
            const FaceReport r = CheckFile(f);
            EXPECT_GT(r.triangles, 0u) << f;
            EXPECT_EQ(r.againstNormals, 0u) << f << r.detail;
            EXPECT_EQ(r.insideOut, 0u) << f << r.detail;
            shells += r.shells;
        }
        if (std::string(group) != "roads") {
            EXPECT_GT(shells, files.size()) << group << ": closed parts not recognised";
        }
    }
}

// Vehicles are looked at from above (the chase camera sees the roof) and from the sides (the
// showroom sees the tyres). Through the game's own loader, in the game's frame, where the
// renderer keeps clockwise fronts ((b - a) x (c - a) towards the viewer): along any such sight
// line the first surface met must show its front.
struct Face {
    glm::dvec3 p[3];
    glm::dvec3 lo, hi;
};

// +1: the first face the ray meets shows its front, -1: its back, 0: nothing is hit.
int FirstHit(const std::vector<Face>& faces, glm::dvec3 o, glm::dvec3 d) {
    double best = 1e30;
    int side = 0;
    const int a1 = d.y != 0 ? 0 : 1, a2 = 2;  // the two coordinates the ray holds fixed
    for (const Face& f : faces) {
        if (o[a1] < f.lo[a1] || o[a1] > f.hi[a1] || o[a2] < f.lo[a2] || o[a2] > f.hi[a2]) continue;
        glm::dvec3 e1 = f.p[1] - f.p[0], e2 = f.p[2] - f.p[0];
        glm::dvec3 pv = glm::cross(d, e2);
        double det = glm::dot(e1, pv);
        if (std::abs(det) < 1e-12) continue;
        glm::dvec3 tv = o - f.p[0];
        double u = glm::dot(tv, pv) / det;
        if (u < 0 || u > 1) continue;
        glm::dvec3 qv = glm::cross(tv, e1);
        double v = glm::dot(d, qv) / det;
        if (v < 0 || u + v > 1) continue;
        double t = glm::dot(e2, qv) / det;
        if (t <= 0 || t >= best) continue;
        best = t;
        side = glm::dot(glm::cross(e1, e2), d) < 0 ? 1 : -1;
    }
    return side;
}

// Every triangle of a loaded model placed by its node tree, in the game's frame.
std::vector<Face> LoadedFaces(const ew::Model& model) {
    const std::vector<glm::dmat4> world = test::NodeMatrices(model);
    std::vector<Face> faces;
    for (size_t i = 0; i < model.nodes.size(); ++i) {  // parents come first
        const auto& n = model.nodes[i];
        if (n.mesh < 0) continue;
        const Mesh& mesh = *model.meshes[static_cast<size_t>(n.mesh)];
        for (int sub = 0; sub < mesh.subMeshCount(); ++sub) {
            const auto& idx = mesh.GetTriangles(sub);
            for (size_t k = 0; k + 2 < idx.size(); k += 3) {
                Face f;
                for (int c = 0; c < 3; ++c)
                    f.p[c] = glm::dvec3(
                        world[i] * glm::dvec4(glm::dvec3(mesh.vertices[idx[k + static_cast<size_t>(c)]]), 1));
                f.lo = glm::min(f.p[0], glm::min(f.p[1], f.p[2]));
                f.hi = glm::max(f.p[0], glm::max(f.p[1], f.p[2]));
                faces.push_back(f);
            }
        }
    }
    return faces;
}

class LoadedModelFaces : public test::TestWorld {
public:
    void SetUp() override { RegisterRenderTypes(); }
};

TEST_F(LoadedModelFaces, VehiclesShowTheirFrontsFromAboveAndTheSides) {
    std::vector<std::string> files = ModelFiles("vehicles");
    for (auto& f : ModelFiles("traffic")) files.push_back(f);
    for (const std::string& file : files) {
        auto model = ew::Model::Load(kRoot + "/" + file, file);
        ASSERT_TRUE(model) << file;
        const std::vector<Face> faces = LoadedFaces(*model);
        glm::dvec3 lo(1e9), hi(-1e9);
        for (auto& f : faces) lo = glm::min(lo, f.lo), hi = glm::max(hi, f.hi);
        struct View {
            const char* name;
            glm::dvec3 dir;
        };
        for (const View& view :
             {View{"above", {0, -1, 0}}, View{"the left", {1, 0, 0}}, View{"the right", {-1, 0, 0}}}) {
            int front = 0, back = 0;
            const int n = 16;
            for (int a = 0; a < n; ++a)
                for (int b = 0; b < 3 * n; ++b) {
                    // a grid over the vehicle's outline as seen from this side
                    double s = (a + 0.5) / n, t = (b + 0.5) / (3 * n);
                    double z = lo.z + (hi.z - lo.z) * t;
                    glm::dvec3 o = view.dir.y != 0 ? glm::dvec3(lo.x + (hi.x - lo.x) * s, hi.y + 1, z)
                                                   : glm::dvec3(view.dir.x > 0 ? lo.x - 1 : hi.x + 1,
                                                                lo.y + (hi.y - lo.y) * s, z);
                    const int hit = FirstHit(faces, o, view.dir);
                    if (hit > 0) ++front;
                    if (hit < 0) ++back;
                }
            EXPECT_GT(front, 100) << file << " seen from " << view.name << ": too little surface to judge";
            // a sliver of open trim may show its back; a whole side or the roof may not
            EXPECT_LE(back, front / 50) << file << " seen from " << view.name << ": " << back << " of "
                                        << front + back << " sight lines meet a back face first";
        }
    }
}

// The tyre is a ring open at the hub: the volume check cannot see it, so its tread is checked
// to face away from the axle.
TEST(ModelFaces, TyreTreadsFaceAwayFromTheAxle) {
    for (const std::string& file : ModelFiles("vehicles")) {
        tinygltf::Model m;
        tinygltf::TinyGLTF loader;
        std::string err, warn;
        ASSERT_TRUE(loader.LoadBinaryFromFile(&m, &err, &warn, kRoot + "/" + file)) << err;
        size_t tyres = 0;
        for (const auto& n : m.nodes) {
            if (n.mesh < 0 || n.name != "Tyre") continue;
            ++tyres;
            double outward = 0, inward = 0;
            for (auto& t : NodeTriangles(m, m.meshes[static_cast<size_t>(n.mesh)])) {
                glm::dvec3 c = (t.p[0] + t.p[1] + t.p[2]) / 3.0;  // the tyre lies along x about its node
                double d = glm::dot(glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]), glm::dvec3(0, c.y, c.z));
                (d >= 0 ? outward : inward) += std::abs(d);
            }
            EXPECT_GT(outward, inward * 4) << file << ": a tyre faces its axle";
        }
        EXPECT_GT(tyres, 0u) << file << ": no \"Tyre\" parts";
    }
}

}  // namespace
}  // namespace ew
