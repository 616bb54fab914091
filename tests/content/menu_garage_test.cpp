// The garage and customisation screens as the content builder writes them: every button calls a
// method its target has, with the argument kind it takes; the catalogue matches the game scene's
// vehicles and their shared materials; the tabs' buttons, prices, locks and labels line up with
// the parts the vehicle templates carry.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "frontend/custom_car.h"
#include "frontend/menu_manager.h"
#include "frontend/t_front_bumper_selection.h"
#include "frontend/t_rear_bumper_selection.h"
#include "frontend/t_ring_selection.h"
#include "frontend/t_shop.h"
#include "frontend/t_side_skirt_selection.h"
#include "frontend/t_spoiler_selection.h"
#include "platform/core/log.h"
#include "platform/data/scene_manager.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture2d.h"
#include "platform/ui/button.h"
#include "scene/game_manager.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "vehicle/t_front_bumper.h"
#include "vehicle/t_rings.h"
#include "vehicle/vehicle_materials.h"
#include "vehicle/vehicle_view.h"

namespace ew {
namespace {

// The scenes come from the assets directory under the build tree, so the content has to be there
// before these tests run.
const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

// Fixture for all tests here. Each test gets a new instance, and so its own loaded menu scene; the
// game is installed in the constructor because SetUp already loads a scene through it.
class MenuGarage : public test::TestWorld {
public:
    Scene* menuScene = nullptr;
    MenuManager* menu = nullptr;
    MenuGarage() { test::InstallHeadlessGame(*world, kRoot); }
    // A fatal failure in here makes gtest skip the test body, which is why the tests use menuScene
    // and menu without checking them again.
    void SetUp() override {
        SceneHandle h = SceneManager::LoadScene("Menu", LoadSceneMode::Additive);
        ASSERT_TRUE(h.isLoaded);
        menuScene = h.scene;
        Frame();
        menu = One<MenuManager>(menuScene);
        ASSERT_NE(menu, nullptr);
    }
    template <class T>
    static std::vector<T*> All(Scene* s) {
        std::vector<T*> out;
        for (GameObject* r : s->GetRootGameObjects())
            for (T* c : r->GetComponentsInChildren<T>(true)) out.push_back(c);
        return out;
    }
    // Null means none or more than one, so a null check in a test also catches a component that
    // was placed twice.
    template <class T>
    static T* One(Scene* s) {
        auto v = All<T>(s);
        return v.size() == 1 ? v[0] : nullptr;
    }
    // The int arguments the scene's buttons pass to `method`.
    std::set<int> Args(const std::string& method) {
        // A set drops repeats: two buttons passing 3 count as one. Comparing with Range therefore
        // shows that no index is missing and none is out of range, not that each has a single
        // button. Calls whose argument is not an int are passed over.
        std::set<int> out;
        for (Button* b : All<Button>(menuScene))
            for (auto& call : b->onClick.calls)
                if (call.method == method && std::holds_alternative<int>(call.arg))
                    out.insert(std::get<int>(call.arg));
        return out;
    }
    // The indices 0 to n - 1: Range(3) is {0, 1, 2} and Range(0) is empty.
    static std::set<int> Range(size_t n) {
        std::set<int> s;
        for (size_t i = 0; i < n; ++i) s.insert(static_cast<int>(i));
        return s;
    }
};

// A call may target a component or a whole game object; for an object it is enough that one of its
// components has the method with that argument kind. A null target fails both casts and gives
// false.
bool TargetHas(Object* target, const std::string& method, ArgKind kind) {
    auto matches = [&](Component* c) {
        // typeid of the dereferenced pointer gives the component's dynamic type, so the search
        // starts at the most derived class and climbs through the bases. The first class that
        // knows the name decides: if its argument kind differs, a matching method further up is
        // not considered.
        for (const TypeInfo* t = TypeRegistry::Find(std::type_index(typeid(*c))); t; t = t->base)
            if (const MethodInfo* m = t->FindMethod(method)) return m->arg == kind;
        return false;
    };
    if (auto* c = dynamic_cast<Component*>(target)) return matches(c);
    if (auto* g = dynamic_cast<GameObject*>(target))
        for (Component* c : g->GetComponents<Component>())
            if (matches(c)) return true;
    return false;
}

TEST_F(MenuGarage, EveryButtonCallsAMethodOfItsTargetWithTheRightArgument) {
    // Counted because the checks sit inside the loops: a scene without buttons would otherwise
    // pass.
    int calls = 0;
    for (Button* b : All<Button>(menuScene))
        for (auto& call : b->onClick.calls) {
            ++calls;
            Object* target = call.target.GetObject();
            ASSERT_NE(target, nullptr) << b->gameObject()->Name() << " → " << call.method;
            // Not fatal, so one run lists every miswired button.
            EXPECT_TRUE(TargetHas(target, call.method, call.argKind))
                << b->gameObject()->Name() << " → " << call.method << " with argument kind "
                << static_cast<int>(call.argKind);
        }
    EXPECT_GT(calls, 150);  // the livery grid alone has 94
}

TEST_F(MenuGarage, TheCatalogueListsThePlaySceneVehiclesWithTheirSharedMaterials) {
    // The vehicle's index is the key to all the lists below, so each must be as long as the list
    // of vehicles.
    const size_t n = menu->vehicles.size();
    ASSERT_GE(n, 6u);
    EXPECT_EQ(menu->vehicleNames.size(), n);
    EXPECT_EQ(menu->Values.size(), n);
    EXPECT_EQ(menu->vehicleMaterial.size(), n);
    EXPECT_EQ(menu->vehicleRims.size(), n);
    EXPECT_EQ(menu->vehicleLivery.size(), n);
    EXPECT_EQ(menu->Values[0], 0);
    // Loaded additively, so the menu's objects stay in place to be compared with those of this
    // scene.
    SceneHandle play = SceneManager::LoadScene("Play", LoadSceneMode::Additive);
    ASSERT_TRUE(play.isLoaded);
    auto* gm = One<GameManager>(play.scene);
    ASSERT_NE(gm, nullptr);
    // Fatal, because the loop uses the menu's count to index this list.
    ASSERT_EQ(gm->Vehicle.size(), n);
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        GameObject* v = menu->vehicles[i].get();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(gm->Vehicle[i].get(), v);  // the same template, in the same place
        // The vehicle's own number must equal its position, or the menu's lists and the vehicle
        // would disagree about which one is meant.
        EXPECT_EQ(v->GetComponent<VehicleView>()->carID, static_cast<int>(i));
        auto* mats = v->GetComponent<VehicleMaterials>();
        ASSERT_NE(mats, nullptr);
        // Pointers are compared here and below: an equal copy of the material would fail, since
        // the menu and the vehicle have to share one object.
        EXPECT_EQ(mats->bodyMaterial.get(), menu->vehicleMaterial[i].get());
        EXPECT_EQ(mats->rimsMaterial.get(), menu->vehicleRims[i].get());
        EXPECT_EQ(menu->vehicleMaterial[i]->mainTexture(),
                  static_cast<Texture*>(menu->vehicleLivery[i].get()));
    }
}

TEST_F(MenuGarage, TabsPassEachItemIndexAndTheShopsArraysMatchTheTemplatesParts) {
    auto* shop = One<T_Shop>(menuScene);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->shopWindow && shop->tMoney);
    struct Kind {
        ItemType type;
        const char* method;
        size_t parts;  // what the templates carry
    };
    // The first vehicle supplies the expected part counts for the four kinds read from component
    // lists; rims take theirs from the constant T_Rings::kSets.
    GameObject* bus = menu->vehicles[0].get();
    const Kind kinds[] = {
        {ItemType::FrontBumper, "SelectFrontBumper", bus->GetComponent<T_FrontBumper>()->FrontBumpers.size()},
        {ItemType::RearBumper, "SelectRearBumper", bus->GetComponent<T_RearBumper>()->RearBumpers.size()},
        {ItemType::SideSkirt, "SelectSideSkirt", bus->GetComponent<T_SideSkirt>()->SideSkirts.size()},
        {ItemType::Spoiler, "SelectSpoiler", bus->GetComponent<T_Spoiler>()->Spoilers.size()},
        {ItemType::Rims, "SelectRing", static_cast<size_t>(T_Rings::kSets)},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(ItemTypeKey(k.type));
        // The length of the price list is the yardstick for the rest. With 5 prices there must be
        // 5 parts, 5 locks and 5 price texts, and the buttons must pass exactly 0, 1, 2, 3 and 4.
        const size_t n = shop->Prices(k.type).size();
        EXPECT_EQ(n, k.parts);
        EXPECT_EQ(shop->Locks(k.type).size(), n);
        EXPECT_EQ(shop->PriceTexts(k.type).size(), n);
        EXPECT_EQ(Args(k.method), Range(n));
        EXPECT_EQ(shop->Prices(k.type)[0], 0);  // the factory part
    }
    // Two vehicles are sampled; index 5 needs the minimum of six that the catalogue test demands.
    for (GameObject* v : {menu->vehicles[1].get(), menu->vehicles[5].get()})
        for (int s = 0; s < T_Rings::kSets; ++s) {
            EXPECT_GE(v->GetComponent<T_Rings>()->Set(s)->size(), 4u) << s;
            // On the tyre, so the camber roll tilts the rims with it.
            for (auto& rim : *v->GetComponent<T_Rings>()->Set(s))
                EXPECT_EQ(rim->transform()->Parent()->gameObject()->Name(), "Tyre") << rim->Name();
        }
    EXPECT_EQ(Args("PasangLivery"), Range(94));
}

TEST_F(MenuGarage, CustomTabsAndTheGarageButtonsAreWired) {
    auto* tabs = One<CustomCar>(menuScene);
    ASSERT_NE(tabs, nullptr);
    // Pointers to the fields let one loop test them all. The braced list needs a single type, so a
    // field of another type has to be checked separately.
    for (auto* p : {&tabs->Livery, &tabs->FrontBumper, &tabs->RearBumper, &tabs->SideSkirt, &tabs->Spoiler,
                    &tabs->Rims, &tabs->Camber})
        EXPECT_TRUE(*p);
    EXPECT_TRUE(menu->Play && menu->Buy && menu->Shop && menu->warningPanel && menu->hapusConfirm &&
                menu->LiveryShop && menu->picker && menu->vehicleNameText && menu->vehiclePriceText &&
                menu->ownedMark);
    EXPECT_EQ(menu->steeringChoices.size(), 3u);
    EXPECT_EQ(menu->graphicChoices.size(), 3u);
    EXPECT_EQ(menu->trafficChoices.size(), 3u);
    // Hapus sits behind its confirmation: no button calls it but the dialog's own.
    int hapus = 0;
    for (Button* b : All<Button>(menuScene))
        for (auto& call : b->onClick.calls)
            if (call.method == "Hapus") {
                ++hapus;
                EXPECT_TRUE(b->transform()->IsChildOf(menu->hapusConfirm->transform()));
            }
    // The parent check above runs only for buttons that are found, so the count also rules out a
    // dialog whose button calls nothing.
    EXPECT_EQ(hapus, 1);
}

}  // namespace
}  // namespace ew

namespace ew {
namespace {

// The showroom opens on the front of the vehicle on show (and of the coach parked beside it, as in
// a depot line-up), not on their backs.
TEST_F(MenuGarage, TheShowroomCameraOpensOnTheVehiclesFront) {
    Frames(3);
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    const Vector3 eye = cam->transform()->Position();
    // Returns an AssertionResult rather than a bool, so a failed EXPECT_TRUE prints the vehicle's
    // name and both distances.
    auto frontIsNearer = [&](GameObject* v) {
        Transform *front = nullptr, *back = nullptr;
        for (Transform* t : v->GetComponentsInChildren<Transform>(true)) {
            if (t->gameObject()->Name() == "LampuDepan") front = t;
            if (t->gameObject()->Name() == "LampuBelakang") back = t;
        }
        // A missing anchor counts as a failure; without this the distances below would dereference
        // null.
        if (!front || !back) return ::testing::AssertionFailure() << v->Name() << " has no lamp anchors";
        // With the front anchor 6 m from the camera and the back one 16 m, the check passes; equal
        // distances fail.
        const float f = glm::distance(eye, front->Position()), b = glm::distance(eye, back->Position());
        if (f < b) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << v->Name() << ": the front is " << f << " m away, the back " << b;
    };
    GameObject* shown = GameObject::FindWithTag("Player");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(frontIsNearer(shown));
    GameObject* parked = nullptr;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "Parked " later in a name does not count.
    for (GameObject* r : menuScene->GetRootGameObjects())
        if (std::string(r->Name()).rfind("Parked ", 0) == 0) parked = r;
    ASSERT_NE(parked, nullptr);
    EXPECT_TRUE(frontIsNearer(parked));
    // and from there nothing of the showroom stands in the way: every prop shows
    for (GameObject* r : menuScene->GetRootGameObjects())
        for (Renderer* x : r->GetComponentsInChildren<Renderer>()) {
            EXPECT_TRUE(x->enabled()) << r->Name() << "/" << x->gameObject()->Name() << " is hidden";
        }
}

}  // namespace
}  // namespace ew
