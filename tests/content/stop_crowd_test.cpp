// The waiting people are dressed for their stop: every copy of the one stop template picks
// shirts by the city it stands in, no two alike in a queue, and leaves the other copies alone.
#include "world/stop_crowd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>
#include <vector>

#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/data/template_library.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model.h"
#include "support/game_world.h"
#include "support/test_world.h"

namespace ew {
namespace {

const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

using Rgb = std::tuple<int, int, int>;
Rgb Key(const Color& c) {
    return {std::lround(c.r * 100), std::lround(c.g * 100), std::lround(c.b * 100)};
}

// Clothes materials of a stop's people that are not one of the person models' own (shared) ones.
int OwnClothesMaterials(GameObject* stop) {
    std::set<const Material*> models;
    for (int v = 1; v <= 6; ++v)
        if (auto* model = Assets::Load<Model>("models/scenery/person_" + std::to_string(v) + ".glb"))
            for (auto& m : model->materials) models.insert(m.get());
    int own = 0;
    for (MeshRenderer* r :
         stop->transform()->GetChild(1)->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
        for (auto& m : r->sharedMaterials)
            if (m && (m->Name().rfind("Shirt", 0) == 0 || m->Name().rfind("Pants", 0) == 0) &&
                !models.count(m.get()))
                ++own;
    return own;
}

// Each waiting person's shirt and trousers, in queue order.
std::vector<std::pair<Rgb, Rgb>> Clothes(GameObject* stop) {
    std::vector<std::pair<Rgb, Rgb>> out;
    Transform* group = stop->transform()->GetChild(1);
    for (Transform* p : group->Children()) {
        Rgb shirt{-1, -1, -1}, trousers{-1, -1, -1};
        for (MeshRenderer* r : p->gameObject()->GetComponentsInChildren<MeshRenderer>(true))
            for (size_t s = 0; s < r->sharedMaterials.size(); ++s) {
                Material* m = r->sharedMaterials[s].get();
                if (!m) continue;
                std::string n(m->Name());
                // what is drawn: the material's colour times the slot's tint
                const Color drawn = m->color() * r->TintFor(static_cast<int>(s));
                if (n.rfind("Shirt", 0) == 0) shirt = Key(drawn);
                if (n.rfind("Pants", 0) == 0) trousers = Key(drawn);
            }
        out.push_back({shirt, trousers});
    }
    return out;
}

class StopCrowdContent : public test::TestWorld {
public:
    StopCrowdContent() { test::InstallHeadlessGame(*world, kRoot); }
};

TEST_F(StopCrowdContent, EachCitysStopDressesItsQueueDifferently) {
    struct Case {
        const char* path;
        float x;  // where the copy stands
        int city;
    };
    const Case cases[] = {{"templates/penumpang_kiri.json", 2080, 1},
                          {"templates/penumpang_kiri.json", 14080, 4},
                          {"templates/penumpang_kanan.json", 14080, 4},
                          {"templates/penumpang_kanan.json", 30080, 8}};
    std::vector<std::vector<std::pair<Rgb, Rgb>>> seen;
    std::vector<GameObject*> stops;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " in city " + std::to_string(c.city));
        GameObject* tmpl = TemplateLibrary::Load(c.path);
        ASSERT_NE(tmpl, nullptr);
        GameObject* stop = World::Get().Instantiate(tmpl, Vector3(c.x, 30, 0), Quaternion(1, 0, 0, 0));
        ASSERT_NE(stop, nullptr);
        Frames(2);
        // Dressed by tints: the people keep the model's shared materials, so the queue can draw
        // as instanced batches rather than one draw per person and part.
        EXPECT_EQ(OwnClothesMaterials(stop), 0) << "people got their own materials";
        auto clothes = Clothes(stop);
        ASSERT_EQ(clothes.size(), 10u);
        std::set<Rgb> shirts;
        for (size_t i = 0; i < clothes.size(); ++i) {
            EXPECT_EQ(clothes[i].first, Key(StopCrowd::ShirtFor(c.city, static_cast<int>(i))))
                << "person " << i;
            EXPECT_EQ(clothes[i].second, Key(StopCrowd::TrousersFor(c.city, static_cast<int>(i))))
                << "person " << i;
            shirts.insert(clothes[i].first);
        }
        EXPECT_EQ(shirts.size(), 10u) << "two in the queue wear the same shirt";
        seen.push_back(clothes);
        stops.push_back(stop);
    }
    // dressing a later copy leaves the earlier ones (and the shared model materials) alone
    for (size_t i = 0; i < stops.size(); ++i)
        EXPECT_EQ(Clothes(stops[i]), seen[i]) << "stop " << i << " was redressed";
    EXPECT_NE(seen[0], seen[1]) << "cities 1 and 4 dress alike";
    EXPECT_NE(seen[2], seen[3]) << "cities 4 and 8 dress alike";
    EXPECT_EQ(seen[1], seen[2]) << "the same city dresses either side's queue the same";
}

}  // namespace
}  // namespace ew
