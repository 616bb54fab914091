// The trip's built scene data: the stop and its passengers, the finish area, and for every
// vehicle a boarding that seats all ten passengers on the seats of the vehicle's own model.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/data/player_prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/ui/rect_transform.h"
#include "scene/finish_manager.h"
#include "scene/game_manager.h"
#include "scene/penumpang_manager.h"
#include "scene/penumpang_mover.h"
#include "scene/pickup_manager.h"
#include "scene/waypoint_manager.h"
#include "scene/waypoint_mover.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "vehicle/game_input.h"
#include "world/sign_text.h"

namespace ew {
namespace {

const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

Transform* FindDeep(Transform* t, std::string_view name) {
    if (t->gameObject()->Name() == name) return t;
    for (Transform* c : t->Children())
        if (Transform* f = FindDeep(c, name)) return f;
    return nullptr;
}

class TripContent : public test::TestWorld {
public:
    TripContent() { test::InstallHeadlessGame(*world, kRoot); }
    void SetUp() override { GameInput::ZeroAll(); }
    void TearDown() override { GameInput::ZeroAll(); }
};

TEST_F(TripContent, TheStopHoldsItsZoneAndTenPassengersReadyToWalkAndAnimate) {
    for (const char* path : {"templates/penumpang_kiri.json", "templates/penumpang_kanan.json"}) {
        SCOPED_TRACE(path);
        GameObject* stop = TemplateLibrary::Load(path);
        ASSERT_NE(stop, nullptr);
        Transform* zone = stop->transform()->GetChild(0);
        EXPECT_EQ(zone->gameObject()->tag(), "Penumpang");
        auto* box = zone->GetComponent<BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        Transform* group = stop->transform()->GetChild(1);
        ASSERT_EQ(group->ChildCount(), 10);
        std::set<int> seats;
        for (Transform* p : group->Children()) {
            auto* m = p->GetComponent<WaypointMover>();
            ASSERT_NE(m, nullptr) << p->gameObject()->Name();
            EXPECT_FALSE(m->enabled()) << "waits for boarding";
            EXPECT_TRUE(m->penumpang);
            seats.insert(m->tempatDuduk);
            EXPECT_NE(p->GetComponent<PenumpangMover>(), nullptr);
            EXPECT_NE(p->GetComponent<AudioSource>(), nullptr);
            auto* anim = p->GetComponent<Animator>();
            ASSERT_TRUE(anim && anim->controller);
            std::set<std::string> states;
            for (auto& s : anim->controller->layers[0].states) states.insert(s.name);
            EXPECT_EQ(states, (std::set<std::string>{"walk", "idle", "sit", "run"}));
        }
        EXPECT_EQ(seats, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
}

TEST_F(TripContent, EveryPassengerClipMovesTheLimbsOfItsModel) {
    // In a scene the person model's parts exist, so every curve of the controller finds its limb.
    SceneManager::LoadScene("Play");
    Frames(3);
    GameObject* zone = GameObject::FindWithTag("Penumpang");
    ASSERT_NE(zone, nullptr);
    Transform* group = zone->transform()->Parent()->GetChild(1);
    ASSERT_EQ(group->ChildCount(), 10);
    for (Transform* p : group->Children()) {
        auto* anim = p->GetComponent<Animator>();
        int curves = 0;
        for (auto& clip : anim->controller->clips)
            for (auto& c : clip->curves) {
                ++curves;
                EXPECT_NE(p->Find(c.path), nullptr) << p->gameObject()->Name() << ": " << c.path;
            }
        EXPECT_GE(curves, 40) << "four clips of hips and limbs";
    }
}

TEST_F(TripContent, TheFinishAreaIsATriggerWithASignThatReadsFinish) {
    GameObject* finish = TemplateLibrary::Load("templates/finish.json");
    ASSERT_NE(finish, nullptr);
    Transform* zone = finish->transform()->Find("Finish Zone");
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->gameObject()->tag(), "Finish");
    EXPECT_TRUE(zone->GetComponent<BoxCollider>()->isTrigger);
    Transform* sign = finish->transform()->Find("Finish Sign");
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(sign->GetComponent<SignText>(), nullptr);
    EXPECT_EQ(sign->GetComponent<SignText>()->text, "FINISH");
}

// One boarding per vehicle in the real game scene: every passenger ends seated on a cushion of
// the vehicle model's own seats (the truck's climb into its cab), through the left front door.
class Boarding : public TripContent, public ::testing::WithParamInterface<int> {};

TEST_P(Boarding, EveryPassengerSitsOnASeatOfTheVehicle) {
    PlayerPrefs::SetString("Origin", "Satu");
    PlayerPrefs::SetString("Destination", "Dua");
    PlayerPrefs::SetInt("CarID", GetParam());
    SceneManager::LoadScene("Play");
    Frames(120);
    GameManager* gm = GameObject::FindWithTag("GameController")->GetComponent<GameManager>();
    ASSERT_TRUE(gm->player);
    SCOPED_TRACE(std::string(gm->player->Name()));
    ASSERT_TRUE(gm->Penumpang) << "the bus stands in the stop's zone";
    ASSERT_TRUE(gm->ButtonBukaPintu->activeSelf());
    ASSERT_TRUE(gm->pickupManager && gm->pickupManager->pickupPoint);
    EXPECT_EQ(gm->pickupManager->pickupPoint->ChildCount(), 1) << "the load slot holds its placeholder";
    Transform* bus = gm->player->transform();
    Transform* seatsMesh = FindDeep(bus, "Seats");
    Transform* floor = FindDeep(bus, "Floor");
    Transform* door = FindDeep(bus, "Pintu_Kiri");
    ASSERT_TRUE(seatsMesh && floor && door);
    const bool truck = gm->player->Name().rfind("TrukBox", 0) == 0;

    gm->AngkutPenumpang();
    auto* pm = gm->penumpangManager.get();
    ASSERT_EQ(pm->daftarPenumpang.size(), 10u);
    int frames = 0;
    while (pm->Seated() < 10 && frames < 60 * 40) Frames(1), ++frames;
    ASSERT_EQ(pm->Seated(), 10) << "after " << frames / 60 << " s";

    // The cushions' top faces in the vehicle's frame: the seat mesh's vertices at cushion height,
    // half a metre above the floor (the corners of each cushion).
    const float floorY =
        bus->InverseTransformPoint(
               floor->TransformPoint(floor->GetComponent<MeshFilter>()->mesh()->bounds().max()))
            .y;
    std::vector<Vector3> corners;
    for (const Vector3& mv : seatsMesh->GetComponent<MeshFilter>()->mesh()->vertices) {
        Vector3 v = bus->InverseTransformPoint(seatsMesh->TransformPoint(mv));
        if (v.y > floorY + 0.47f && v.y < floorY + 0.53f) corners.push_back(v);
    }
    ASSERT_FALSE(corners.empty());
    const Bounds fb = floor->GetComponent<MeshFilter>()->mesh()->bounds();
    Bounds db = door->GetComponent<MeshFilter>()->mesh()->bounds();
    const float doorFront = bus->InverseTransformPoint(door->Position()).z;
    std::set<std::pair<int, int>> places;
    for (auto& ref : pm->daftarPenumpang) {
        GameObject* p = ref.get();
        Vector3 at = bus->InverseTransformPoint(p->transform()->Position());
        Vector3 floorTop = bus->InverseTransformPoint(floor->TransformPoint(fb.max()));
        EXPECT_NEAR(at.y, floorTop.y, 0.12f) << p->Name() << " stands on the cabin floor";
        places.insert({static_cast<int>(std::lround(at.x * 10)), static_cast<int>(std::lround(at.z * 10))});
        // the second waypoint of the seat path is in the left door's opening
        auto* m = p->GetComponent<WaypointMover>();
        Vector3 doorPoint = bus->InverseTransformPoint(m->waypointsHolder->At(1)->transform()->Position());
        EXPECT_LT(doorPoint.z, doorFront) << p->Name();
        EXPECT_GT(doorPoint.z, doorFront + db.min().z) << p->Name();
        if (truck) {
            EXPECT_FALSE(p->activeSelf()) << "inside the cab, out of sight";
            continue;
        }
        EXPECT_TRUE(p->transform()->IsChildOf(bus)) << p->Name() << " rides with the vehicle";
        // On a cushion: its corners lie close around the passenger, in front, behind and to both sides.
        int quadrants = 0;
        for (const Vector3& v : corners) {
            const float dx = v.x - at.x, dz = v.z - at.z;
            if (std::abs(dx) < 0.3f && std::abs(dz) < 0.3f)
                quadrants |= 1 << ((dx > 0 ? 1 : 0) + (dz > 0 ? 2 : 0));
        }
        const bool onCushion = quadrants == 15;
        EXPECT_TRUE(onCushion) << p->Name() << " is not on a seat at " << at.x << ", " << at.z;
    }
    EXPECT_EQ(places.size(), 10u) << "ten passengers on ten places";
}

INSTANTIATE_TEST_SUITE_P(AllVehicles, Boarding, ::testing::Range(0, 6));

}  // namespace
}  // namespace ew

namespace ew {
namespace {

// Where the trip's HUD sits at 1280 x 720: board and load in the context slot beside the
// camera row, teleport in the top bar beside HOME, the panels centred.
TEST_F(TripContent, TheTripButtonsAndPanelsSitInTheirPlacesAt1280x720) {
    SceneManager::LoadScene("Play");
    Frames(3);
    GameManager* gm = GameObject::FindWithTag("GameController")->GetComponent<GameManager>();
    Transform* canvas = GameObject::Find("Canvas")->transform();
    Vector3 c[4];
    canvas->GetComponent<RectTransform>()->GetWorldCorners(c);
    const float w = c[2].x - c[0].x, h = c[2].y - c[0].y;
    ASSERT_GT(w, 0);
    // The element's box in 1280 x 720 pixels, y from the top.
    auto box = [&](GameObject* go) {
        Vector3 e[4];
        go->GetComponent<RectTransform>()->GetWorldCorners(e);
        auto px = [&](float x) { return (x - c[0].x) / w * 1280; };
        auto py = [&](float y) { return (c[2].y - y) / h * 720; };
        return std::array<float, 4>{px(e[0].x), py(e[1].y), px(e[2].x),
                                    py(e[0].y)};  // left, top, right, bottom
    };
    struct Slot {
        GameObject* go;
        float left, top, right, bottom;
    };
    GameObject* teleport = GameObject::Find("ButtonTeleport");
    ASSERT_TRUE(gm->ButtonBukaPintu && gm->ButtonPickup && teleport);
    // Everything on screen at once, laid out: the controller would hide what is out of reach.
    gm->SetEnabled(false);
    for (GameObject* g : {gm->ButtonBukaPintu.get(), gm->ButtonPickup.get(), gm->PanelFinish.get(),
                          gm->Shop.get(), gm->WarningConnection.get()})
        g->SetActive(true);
    Frames(2);
    for (const Slot& s :
         {Slot{gm->ButtonBukaPintu.get(), 900, 175, 1040, 245},
          Slot{gm->ButtonPickup.get(), 900, 175, 1040, 245}, Slot{teleport, 140, 0, 250, 72}}) {
        auto b = box(s.go);
        SCOPED_TRACE(std::string(s.go->Name()));
        EXPECT_GE(b[0], s.left - 0.5f);
        EXPECT_GE(b[1], s.top - 0.5f);
        EXPECT_LE(b[2], s.right + 0.5f);
        EXPECT_LE(b[3], s.bottom + 0.5f);
    }
    auto a = box(gm->ButtonBukaPintu.get()), l = box(gm->ButtonPickup.get());
    EXPECT_LE(a[2], l[0]) << "board and load side by side, not on top of each other";
    for (GameObject* panel : {gm->PanelFinish.get(), gm->Shop.get(), gm->WarningConnection.get()}) {
        auto b = box(panel);
        EXPECT_GT(b[2] - b[0], 400) << panel->Name();
        EXPECT_NEAR((b[0] + b[2]) / 2, 640, 1) << panel->Name();
        EXPECT_NEAR((b[1] + b[3]) / 2, 360, 1) << panel->Name();
    }
}

}  // namespace
}  // namespace ew
