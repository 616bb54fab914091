// Each city looks like itself: its terminal wears its own colours and its own name, a landmark of
// its own stands near the highway, and its streets are built from its own mix of buildings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/data/scene_manager.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "world/sign_text.h"

namespace ew {
namespace {

const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

// What one city looked like while its scene was loaded. The scenes are unloaded one by one, so the
// comparison between cities at the end works from these copies alone.
struct Look {
    std::string name;
    // Starts with alpha 0, which stands for "no roof material found" until one is read.
    Color roof{0, 0, 0, 0};
    std::string landmark;            // the landmark's materials and rough size
    std::map<std::string, int> mix;  // building kinds along the streets
};

// Every mesh under `go`, as one box in world space.
Bounds BoundsUnder(GameObject* go) {
    Bounds b;
    bool any = false;
    for (MeshRenderer* r : go->GetComponentsInChildren<MeshRenderer>(true)) {
        Bounds rb = r->bounds();
        // The first box is taken as it is. Growing the default box instead would pull its initial
        // extent into the result.
        if (!any)
            b = rb, any = true;
        else
            b.Encapsulate(rb);
    }
    return b;
}

class CityLooks : public test::TestWorld {
public:
    // The game is installed in the constructor, so it is in place before a test loads its first
    // scene.
    CityLooks() { test::InstallHeadlessGame(*world, kRoot); }
};

// Loads the eight city scenes one after another, checks each by itself and notes its look, then
// compares every pair of notes.
TEST_F(CityLooks, EveryCityHasItsOwnTerminalNameLandmarkAndBuildings) {
    std::ifstream f(kRoot + "/world/world.json");
    auto w = nlohmann::json::parse(f, nullptr, false);
    ASSERT_EQ(w["cities"].size(), 8u);
    std::vector<Vector3> highway;
    for (auto& r : w["roads"])
        if (r["kind"] == "highway")
            for (auto& p : r["points"])
                highway.push_back({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
    // Only x decides which point is nearest, so this answers how far north or south the highway
    // runs at a given x. It is not the shortest distance to the road.
    auto highwayZ = [&](float x) {  // the nearest centre-line point's z
        float best = 1e9f, z = 0;
        for (const Vector3& p : highway)
            if (std::abs(p.x - x) < best) best = std::abs(p.x - x), z = p.z;
        return z;
    };
    std::vector<Look> looks;
    for (auto& c : w["cities"]) {
        const std::string name = c["name"].get<std::string>();
        const int n = c["number"].get<int>();
        SCOPED_TRACE(name);
        // Emptied for each city, so an error is reported under the city whose loading caused it.
        log.Clear();
        SceneHandle h = SceneManager::LoadScene("Terrain " + std::to_string(n), LoadSceneMode::Additive);
        ASSERT_TRUE(h.isLoaded);
        Frames(2);
        for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;
        Look look{name};

        GameObject* terminal = GameObject::Find("Terminal " + name);
        ASSERT_NE(terminal, nullptr);
        auto* board = terminal->GetComponent<SignText>();
        ASSERT_NE(board, nullptr);
        EXPECT_EQ(board->text, name);
        EXPECT_NE(board->face(), nullptr)
            << "the name board's material " << board->faceMaterial << " is not on the terminal";
        for (MeshRenderer* r : terminal->GetComponentsInChildren<MeshRenderer>(true))
            for (auto& m : r->sharedMaterials)
                if (m && std::string(m->Name()).rfind("TerminalRoof", 0) == 0) look.roof = m->color();
        EXPECT_GT(look.roof.a, 0) << "no roof material on the terminal";

        GameObject* mark = GameObject::Find("Landmark " + name);
        ASSERT_NE(mark, nullptr);
        Bounds b = BoundsUnder(mark);
        const Vector3 base = mark->transform()->Position();
        // Height is taken from the landmark's own base, so hilly ground neither helps nor hurts.
        EXPECT_GE(b.max().y - base.y, 15.0f) << "too low to show over the roofs";
        const float off = std::abs(base.z - highwayZ(base.x));
        // Subtracts the larger half width from the distance to the centre line. A mark 40 m off
        // with half widths of 10 and 18 leaves 22 m, which is clear of the 12 m needed.
        EXPECT_GT(off - std::max(b.extents.x, b.extents.z), 12.0f) << "stands on the highway";
        EXPECT_LT(off, 200.0f) << "too far from the highway to be seen from it";
        // A set sorts the names and drops repeats, so the description built from it does not
        // depend on the order of the renderers.
        std::set<std::string> mats;
        for (MeshRenderer* r : mark->GetComponentsInChildren<MeshRenderer>(true))
            for (auto& m : r->sharedMaterials)
                if (m) mats.insert(std::string(m->Name()));
        for (const std::string& m : mats) look.landmark += m + ",";
        // Width and height are cut to whole metres, so 12.7 by 30.2 becomes "12x30". Landmarks of
        // the same materials still count as different when these figures differ.
        look.landmark +=
            std::to_string(static_cast<int>(b.size().x)) + "x" + std::to_string(static_cast<int>(b.size().y));
        // A sign on the landmark is optional, but one that exists must show this city's name and
        // have a face to show it on.
        if (auto* sign = mark->GetComponent<SignText>()) {
            EXPECT_EQ(sign->text, name);
            EXPECT_NE(sign->face(), nullptr);
        }

        GameObject* root = GameObject::Find("City " + name);
        ASSERT_NE(root, nullptr);
        // Looks at direct children only, and tells the kinds apart by their full object name, so
        // two office types count as two kinds.
        for (Transform* t : root->transform()->Children()) {
            std::string kind(t->gameObject()->Name());
            if (kind.rfind("office_", 0) == 0 || kind.rfind("house_", 0) == 0 || kind.rfind("shop_", 0) == 0)
                ++look.mix[kind];
        }
        EXPECT_GE(look.mix.size(), 2u);
        looks.push_back(look);
        // The city has to go before the next one loads. Unloading is asynchronous, and the two
        // frames after it give it time to finish.
        SceneManager::UnloadSceneAsync(h.scene->name());
        Frames(2);
    }
    for (size_t i = 0; i < looks.size(); ++i)
        for (size_t j = i + 1; j < looks.size(); ++j) {
            SCOPED_TRACE(looks[i].name + " and " + looks[j].name);
            const Color &a = looks[i].roof, &b = looks[j].roof;
            // Adds up the differences of the three channels: (0.6, 0.3, 0.2) against (0.5, 0.2,
            // 0.2) gives 0.2 and passes.
            EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.15f)
                << "same terminal colours";
            EXPECT_NE(looks[i].landmark, looks[j].landmark) << "same landmark";
            // Only the kinds are compared, not how many there are. Two cities with the same kinds
            // in different numbers still fail.
            std::set<std::string> ki, kj;
            for (auto& [k, n] : looks[i].mix) ki.insert(k);
            for (auto& [k, n] : looks[j].mix) kj.insert(k);
            EXPECT_NE(ki, kj) << "built from the same kinds of building";
        }
}

// A terminal hall's outline: its height and its depth behind the platform at every metre across,
// from the triangles of the model's "Hall" part (in the model's frame, whose z = -4 is the
// platform's back edge).
struct Outline {
    // Entry i belongs to x = i - 30, so there are 61 entries and entry kSpan is the middle. A
    // metre that no triangle covers stays 0.
    std::vector<float> height, depth;
    // Starts far back so that any vertex replaces it. A model without a hall would pass the test
    // on this value, but fails the one on the middle height.
    float front = -1e9f;  // the most forward point of the hall
};
constexpr float kSpan = 30;  // m either side of the middle

Outline HallOutline(const ew::Model& m) {
    Outline o;
    o.height.assign(2 * kSpan + 1, 0);
    o.depth.assign(2 * kSpan + 1, 0);
    for (const auto& nd : m.nodes) {
        if (nd.name != "Hall" || nd.mesh < 0) continue;
        const Mesh& mesh = *m.meshes[static_cast<size_t>(nd.mesh)];
        // Applies the node's own scale, rotation and position, in that order. Parents are not
        // followed, so the hall node must sit directly in the model's frame.
        auto at = [&](uint32_t v) { return nd.position + nd.rotation * (nd.scale * mesh.vertices[v]); };
        const std::vector<uint32_t> idx = mesh.triangles();
        for (size_t k = 0; k + 2 < idx.size(); k += 3) {
            const Vector3 a = at(idx[k]), b = at(idx[k + 1]), c = at(idx[k + 2]);
            const float x0 = std::min({a.x, b.x, c.x}), x1 = std::max({a.x, b.x, c.x});
            // The hall lies towards -z, so the sign is turned to make depth grow backwards: a
            // rearmost z of -14 gives 14.
            const float top = std::max({a.y, b.y, c.y}), back = -std::min({a.z, b.z, c.z});
            o.front = std::max({o.front, a.z, b.z, c.z});
            for (int i = 0; i <= 2 * kSpan; ++i) {
                const float x = static_cast<float>(i) - kSpan;
                // A triangle lends its highest and rearmost values to each whole metre it spans.
                // One from x = -2.5 to 1.2 marks -2, -1, 0 and 1, so a long sloping roof counts at
                // its top height throughout.
                if (x < x0 || x > x1) continue;
                o.height[static_cast<size_t>(i)] = std::max(o.height[static_cast<size_t>(i)], top);
                o.depth[static_cast<size_t>(i)] = std::max(o.depth[static_cast<size_t>(i)], back);
            }
        }
    }
    return o;
}

// Both lists must be equally long, which holds because every outline gets the same 61 entries.
float BiggestDifference(const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0;
    for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(a[i] - b[i]));
    return d;
}

// Every city's hall has an outline of its own (seen from the road or from above), stands
// behind the platform, and carries its name board on its front.
TEST_F(CityLooks, EveryTerminalHallHasItsOwnOutline) {
    std::vector<Outline> halls;
    for (int c = 1; c <= 8; ++c) {
        const std::string file = "models/scenery/bus_terminal_" + std::to_string(c) + ".glb";
        SCOPED_TRACE(file);
        auto model = ew::Model::Load(kRoot + "/" + file, file);
        ASSERT_TRUE(model);
        Outline o = HallOutline(*model);
        EXPECT_GT(o.height[kSpan], 6.0f) << "no hall in the middle";
        EXPECT_LE(o.front, -3.5f)
            << "the hall reaches onto the platform, where the queue stands";  // eaves aside
        // the canopy stands on its posts over the bays and leaves the headroom under it clear
        for (const auto& nd : model->nodes) {
            if (nd.name != "Canopy" || nd.mesh < 0) continue;
            int low = 0;
            for (const Vector3& v : model->meshes[static_cast<size_t>(nd.mesh)]->vertices) {
                const Vector3 p = nd.position + v;
                const float u = std::abs(p.x) - 3.5f;  // posts at 3.5 m either side of the middle, 7 m apart
                // Distance across to the nearest post: x = 10.6 gives u = 7.1, which is 0.1 from
                // the post at 7. Rounding handles posts on both sides, as u may be negative near
                // the middle.
                const float post = std::abs(u - 7 * std::round(u / 7));
                // Below 4 m a vertex is allowed only within 0.25 m of a post both across and in
                // depth, where the posts stand at z = -2.5.
                if (p.y < 4.0f && !(post < 0.25f && std::abs(p.z + 2.5f) < 0.25f)) ++low;
            }
            EXPECT_EQ(low, 0) << "parts of the canopy hang into the bays";
        }
        for (const auto& nd : model->nodes) {
            if (nd.name != "NameBoard" || nd.mesh < 0) continue;
            for (const Vector3& v : model->meshes[static_cast<size_t>(nd.mesh)]->vertices)
                EXPECT_LE(nd.position.y + v.y, o.height[kSpan]) << "the name board stands above the hall";
        }
        halls.push_back(std::move(o));
    }
    for (size_t i = 0; i < halls.size(); ++i)
        for (size_t j = i + 1; j < halls.size(); ++j) {
            SCOPED_TRACE("cities " + std::to_string(i + 1) + " and " + std::to_string(j + 1));
            // One metre mark that differs by more than 1 m is enough, in either height or depth.
            // Halls that look alike from the road may thus differ only in plan.
            EXPECT_GT(std::max(BiggestDifference(halls[i].height, halls[j].height),
                               BiggestDifference(halls[i].depth, halls[j].depth)),
                      1.0f)
                << "the same hall outline";
        }
}

}  // namespace
}  // namespace ew
