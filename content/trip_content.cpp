#include "trip_content.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "frontend/panel_switch.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/texture2d.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene/finish_manager.h"
#include "scene/game_manager.h"
#include "scene/penumpang_manager.h"
#include "scene/penumpang_mover.h"
#include "scene/pickup_manager.h"
#include "scene/waypoint.h"
#include "scene/waypoint_manager.h"
#include "scene/waypoint_mover.h"
#include "scene/waypoints_holder.h"
#include "scene_kit.h"
#include "world/sign_text.h"
#include "world/stop_crowd.h"

namespace ew::content {

namespace {

using json = nlohmann::json;
constexpr int kPassengers = 10;  // one per seat path
constexpr int kPersonModels = 6;

// ---- the cabin, as the vehicle builder lays it out
struct Cabin {
    float hw, fy;         // half width; floor height
    float zF, zR, dashZ;  // body front and rear, dashboard
    float doorFront, doorLen;
    bool truck;
};

Cabin CabinOf(const VehicleBlueprint& s) {
    Cabin c{};
    c.hw = s.width * 0.5f;
    c.fy = s.floorY + 0.12f;
    c.truck = s.style == VehicleStyle::Truck;
    c.zF = s.frontAxleZ + (s.style == VehicleStyle::SchoolBus ? 1.5f : (c.truck ? 1.35f : 2.4f));
    c.zR = c.zF - s.length;
    c.dashZ = s.style == VehicleStyle::SchoolBus ? c.zF - 1.8f : c.zF - 0.45f;
    c.doorFront = s.style == VehicleStyle::SchoolBus ? c.zF - 1.55f : (c.truck ? c.zF - 0.35f : c.zF - 0.2f);
    c.doorLen = c.truck ? 1.0f : (s.style == VehicleStyle::Minibus ? 0.8f : 1.1f);
    return c;
}

// The model's own left front door, when it has one, wins over the layout above.
void DoorFromModel(const Model& m, Cabin& c) {
    int n = m.Find("Pintu_Kiri");
    if (n < 0 || m.node(n).mesh.vertices.empty()) return;
    float lo = 0;
    for (const auto& v : m.node(n).mesh.vertices) lo = std::min(lo, v.pos.z);
    c.doorFront = m.node(n).position.z;
    c.doorLen = -lo;
}

// Behind the dashboard and clear of the door's hinge.
float DoorZ(const Cabin& c) {
    return c.doorFront - c.doorLen * 0.75f;
}

struct SeatPlace {
    float x, z;  // the cushion's middle
};

// Passenger seats front to back, four a row (two each side of the aisle). The truck's cab has
// only the driver's seat: its passengers climb in on the cab floor beside it.
std::vector<SeatPlace> SeatPlaces(const VehicleBlueprint& s) {
    Cabin c = CabinOf(s);
    std::vector<SeatPlace> out;
    if (c.truck) {
        for (int i = 0; i < kPassengers; ++i)
            out.push_back({-c.hw + 0.45f + 0.5f * static_cast<float>(i % 2),
                           c.zF - 0.95f - 0.28f * static_cast<float>(i / 2)});
        return out;
    }
    const float cols[] = {-c.hw + 0.35f, -c.hw + 0.82f, c.hw - 0.82f, c.hw - 0.35f};
    for (float z = c.dashZ - 2.0f; z > c.zR + 1.0f && out.size() < static_cast<size_t>(kPassengers);
         z -= 0.85f)
        for (float x : cols)
            if (out.size() < static_cast<size_t>(kPassengers)) out.push_back({x, z});
    return out;
}

Waypoint* Point(SceneKit& k, GameObject* path, const std::string& name, glm::vec3 p,
                const std::string& call = "") {
    GameObject* go = k.Obj(name, path, p, 0);
    auto* w = go->AddComponent<Waypoint>();
    w->callFunction = call;
    return w;
}

// ---- passengers' animation: clips on the person model's limbs
struct Pose {
    float hipsY;
    float legL, legR, kneeL, kneeR, armL, armR, elbow, spine;
};

json Key(float t, float x, float y = 0, float z = 0) {
    return json::array({t, x, y, z});
}

json PoseClip(const std::string& root, const std::vector<std::pair<float, Pose>>& keys, float length,
              bool loop) {
    struct Ch {
        const char* path;
        float Pose::*value;
    };
    const Ch rot[] = {{"Hips/UpperLeg_L", &Pose::legL},
                      {"Hips/UpperLeg_R", &Pose::legR},
                      {"Hips/UpperLeg_L/LowerLeg_L", &Pose::kneeL},
                      {"Hips/UpperLeg_R/LowerLeg_R", &Pose::kneeR},
                      {"Hips/Spine/UpperArm_L", &Pose::armL},
                      {"Hips/Spine/UpperArm_R", &Pose::armR},
                      {"Hips/Spine/UpperArm_L/LowerArm_L", &Pose::elbow},
                      {"Hips/Spine/UpperArm_R/LowerArm_R", &Pose::elbow},
                      {"Hips/Spine", &Pose::spine}};
    json curves = json::array();
    json hips = json::array();
    for (auto& [t, p] : keys) hips.push_back(Key(t, 0, p.hipsY, 0));
    curves.push_back({{"path", root + "/Hips"}, {"property", "position"}, {"keys", hips}});
    for (const Ch& ch : rot) {
        json ks = json::array();
        for (auto& [t, p] : keys) ks.push_back(Key(t, p.*ch.value));
        curves.push_back({{"path", root + "/" + ch.path}, {"property", "rotation"}, {"keys", ks}});
    }
    return {{"length", length}, {"loop", loop}, {"curves", curves}};
}

std::string PassengerController(int variant) {
    // The model's own root, below the model file's: "person_N/PersonN".
    const std::string root =
        "person_" + std::to_string(variant + 1) + "/Person" + std::to_string(variant + 1);
    const float s = 0.92f + 0.04f * static_cast<float>(variant % 4);  // the model's height scale
    const float hy = 0.95f * s;
    // A negative pitch swings a limb forward.
    const Pose stand{hy, 0, 0, 0, 0, 0, 0, 0, 0};
    const Pose stepL{hy - 0.02f, -24, 22, 4, 18, 18, -18, -10, 2};
    const Pose stepR{hy - 0.02f, 22, -24, 18, 4, -18, 18, -10, 2};
    const Pose breathe{hy, 0, 0, 0, 0, 3, -3, -4, 2};
    const Pose runL{hy - 0.05f, -45, 35, 10, 60, 40, -40, -70, 10};
    const Pose runR{hy - 0.05f, 35, -45, 60, 10, -40, 40, -70, 10};
    // Seated: thighs forward along the cushion, shins down, hands on the knees.
    const Pose seated{0.58f, -88, -88, 88, 88, -35, -35, -30, -4};
    json walk = PoseClip(root, {{0, stepL}, {0.5f, stepR}, {1.0f, stepL}}, 1.0f, true);
    json idle = PoseClip(root, {{0, stand}, {1.2f, breathe}, {2.4f, stand}}, 2.4f, true);
    json run = PoseClip(root, {{0, runL}, {0.3f, runR}, {0.6f, runL}}, 0.6f, false);
    json sit = PoseClip(root, {{0, seated}, {1.0f, seated}}, 1.0f, true);
    json c = {
        {"defaultState", "idle"},
        {"states", json::array({{{"name", "idle"}, {"clip", idle}},
                                {{"name", "walk"}, {"clip", walk}},
                                {{"name", "run"}, {"clip", run}, {"next", "idle"}, {"nextDuration", 0.2}},
                                {{"name", "sit"}, {"clip", sit}}})}};
    return c.dump(1);
}

// ---- HUD helpers (1920 x 1080 reference canvas)
const Color kPanel{0.06f, 0.10f, 0.18f, 0.96f};
const Color kAmber{1.0f, 0.67f, 0.10f, 1};
const Color kGreen{0.12f, 0.62f, 0.34f, 0.95f};
const Color kBlue{0.10f, 0.45f, 0.85f, 1};
const Color kGrey{0.25f, 0.30f, 0.40f, 1};
const Color kBody{0.85f, 0.9f, 0.95f, 1};

// A context button in the upper-right slot: a picture above a caption.
GameObject* ContextButton(SceneKit& k, GameObject* parent, const std::string& name, float centreX,
                          const std::string& icon, const std::string& caption, GameManager& gm,
                          const std::string& method) {
    RectTransform* rt = k.Ui(name, parent, {0, 1}, {0, 1}, {0.5f, 0.5f}, {centreX, -315}, {100, 100});
    k.MakeButton(rt, kGreen, "", 0, &gm, method);
    ew::Image* pic = k.Panel(
        k.Ui("Icon", rt->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, {56, 56}), Color::white());
    pic->sprite = k.Load<Texture2D>("ui/icons/" + icon + ".png");
    pic->preserveAspect = true;
    pic->raycastTarget = false;
    k.Label(k.Ui("Caption", rt->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, 30}), caption, 22,
            Color::white(), TextAnchor::MiddleCenter, true);
    rt->gameObject()->SetActive(false);
    return rt->gameObject();
}

// A centred modal with a title and a line of text; buttons are added by the caller.
RectTransform* Modal(SceneKit& k, GameObject* canvas, const std::string& name, const std::string& title,
                     const std::string& body, Vector2 size = {940, 440}) {
    RectTransform* p = k.UiCentered(name, canvas, {0.5f, 0.5f}, {0, 0}, size);
    k.Panel(p, kPanel);
    k.Label(k.UiCentered("Title", p->gameObject(), {0.5f, 1}, {0, -70}, {size.x - 80, 80}), title, 52, kAmber,
            TextAnchor::MiddleCenter, true);
    if (!body.empty())
        k.Label(k.UiCentered("Body", p->gameObject(), {0.5f, 1}, {0, -170}, {size.x - 80, 100}), body, 34,
                kBody);
    p->gameObject()->SetActive(false);
    return p;
}

Button* ModalButton(SceneKit& k, RectTransform* modal, const std::string& name, float x, float width,
                    Color color, const std::string& caption, Object* target, const std::string& method) {
    return k.MakeButton(k.UiCentered(name, modal->gameObject(), {0.5f, 0}, {x, 85}, {width, 100}), color,
                        caption, 34, target, method);
}

}  // namespace

glm::vec3 SeatPoint(const VehicleBlueprint& s, int seat) {
    std::vector<SeatPlace> seats = SeatPlaces(s);
    const SeatPlace& p = seats[static_cast<size_t>(std::clamp(seat, 1, kPassengers) - 1)];
    // Standing on the floor just ahead of the backrest, so the hips land on the cushion.
    return {p.x, CabinOf(s).fy, p.z + 0.02f};
}

void WritePassengerAnimations(SceneKit& k) {
    for (int v = 0; v < kPersonModels; ++v)
        k.WriteText("anims/passenger_" + std::to_string(v + 1) + ".controller", PassengerController(v));
}

GameObject* StopTemplate(SceneKit& k, const std::string& name, float side) {
    GameObject* root = k.Obj(name);
    // 0: the marker zone, where the vehicle stands at the start
    k.Zone("Penumpang Zone", "Penumpang", root, glm::vec3(0), 0, {4, 4, 16});
    // 1: the waiting passengers, along the kerb facing the road
    GameObject* group = k.Obj("Passengers", root);
    group->AddComponent<StopCrowd>();  // dressed for the city the stop stands in
    AudioClip* beep = k.Load<AudioClip>("sounds/ui_beep.wav");
    for (int i = 0; i < kPassengers; ++i) {
        const int v = i % kPersonModels;
        glm::vec3 at{side * (5.4f + 0.6f * static_cast<float>(i % 2)), 0.2f,
                     -6.0f + 1.3f * static_cast<float>(i)};
        GameObject* p = k.ModelAt("models/scenery/person_" + std::to_string(v + 1) + ".glb", group, at,
                                  side < 0 ? 90.0f : 270.0f, "Penumpang" + std::to_string(i + 1));
        auto* mover = p->AddComponent<WaypointMover>();
        mover->penumpang = true;
        mover->tempatDuduk = i + 1;
        mover->followingType = FollowingType::Facing;
        mover->loopingType = LoopingType::Once;
        mover->movementSpeed = 1.4f;                // a brisk walk, m/s
        mover->waypointActivationDistance = 0.12f;  // close enough to land on the seat
        mover->dynamicWaypointsUpdate = true;       // the seats move with the vehicle, even a creeping one
        mover->SetEnabled(false);                   // boarding switches it on
        auto* anim = p->AddComponent<Animator>();
        anim->controller =
            k.Load<AnimatorController>("anims/passenger_" + std::to_string(v + 1) + ".controller");
        auto* src = p->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->spatialBlend = 1;
        src->volume = 0.5f;
        src->minDistance = 2;
        src->maxDistance = 40;
        auto* pm = p->AddComponent<PenumpangMover>();
        pm->sound = beep;
        pm->waypointMover = mover;
    }
    return root;
}

GameObject* FinishTemplate(SceneKit& k) {
    GameObject* root = k.Obj("Finish");
    k.Zone("Finish Zone", "Finish", root, glm::vec3(0), 0, {8, 4, 18});
    // The sign stands on the kerb ahead of the stop, facing the arriving driver.
    GameObject* sign = k.ModelAt("models/scenery/sign_city.glb", root, {-6.0f, 0.2f, 12}, 180, "Finish Sign");
    auto* text = sign->AddComponent<SignText>();
    text->text = "FINISH";
    text->backColor = {0.70f, 0.08f, 0.08f, 1};
    return root;
}

void AddTripParts(SceneKit& k, GameObject* root, const VehicleBlueprint& s, const Model& model) {
    Cabin c = CabinOf(s);
    DoorFromModel(model, c);
    const float doorZ = DoorZ(c);
    // The seat paths ride with the vehicle; a passenger walks them in world positions.
    GameObject* seats = k.Obj("Seat Paths", root);
    seats->SetTag("Waypoint");
    auto* manager = seats->AddComponent<WaypointManager>();
    Ref<WaypointsHolder>* slots[] = {&manager->waypoint1, &manager->waypoint2, &manager->waypoint3,
                                     &manager->waypoint4, &manager->waypoint5, &manager->waypoint6,
                                     &manager->waypoint7, &manager->waypoint8, &manager->waypoint9,
                                     &manager->waypoint10};
    for (int i = 0; i < kPassengers; ++i) {
        GameObject* path = k.Obj("Seat " + std::to_string(i + 1), seats);
        *slots[i] = path->AddComponent<WaypointsHolder>();
        glm::vec3 seat = SeatPoint(s, i + 1);
        Point(k, path, "Kerb", {-c.hw - 1.2f, 0.05f, doorZ});
        Point(k, path, "Door", {-c.hw + 0.3f, c.fy, doorZ}, "PlaySound");
        if (c.truck) {
            // Into the cab beside the driver, where they are out of sight.
            Point(k, path, "Cab", {seat.x, c.fy, doorZ});
            Point(k, path, "Seat", seat, "Hilang");
            continue;
        }
        const float behind = seat.z - 0.44f;  // the gap behind the seat's row
        Point(k, path, "Aisle", {0, c.fy, doorZ});
        Point(k, path, "Row", {0, c.fy, behind});
        Point(k, path, "Beside", {seat.x, c.fy, behind});
        Point(k, path, "Seat", seat, "Sit");
    }

    // The load slot: in the truck's box, where its model has one; on a bus's roof rack, where
    // the load shows (a crate does not fit the buses' low luggage bays). It always holds one child.
    glm::vec3 slotAt{0, s.height + 0.02f, (s.frontAxleZ + s.rearAxleZ) * 0.5f};
    if (int n = model.Find("LoadSlot"); n >= 0 && c.truck) slotAt = model.node(n).position;
    GameObject* slot = k.Obj("Load Slot", root, slotAt, 0);
    k.Obj("Empty Load", slot);
    root->AddComponent<PickupManager>()->pickupPoint = slot->transform();
    root->AddComponent<PenumpangManager>();
}

void BuildTripHud(SceneKit& k, GameObject* canvas, GameObject* topBar, GameObject* kontrol, GameManager& gm) {
    // ---- board and load, in the upper-right context slot
    gm.ButtonBukaPintu =
        ContextButton(k, kontrol, "ButtonBukaPintu", 1400, "passenger", "BOARD", gm, "AngkutPenumpang");
    gm.ButtonPickup = ContextButton(k, kontrol, "ButtonPickup", 1510, "map_pin", "LOAD", gm, "PickupBarang");

    // ---- the finish panel: the wage as earned, or three times it for an advertisement
    RectTransform* finish = k.UiCentered("PanelFinish", canvas, {0.5f, 0.5f}, {0, 0}, {1000, 560});
    k.Panel(finish, kPanel);
    k.Label(k.UiCentered("Title", finish->gameObject(), {0.5f, 1}, {0, -75}, {920, 90}),
            "Destination reached", 60, kAmber, TextAnchor::MiddleCenter, true);
    k.Label(k.UiCentered("Caption", finish->gameObject(), {0.5f, 1}, {0, -160}, {920, 60}),
            "Your wage for this trip", 36, kBody);
    Text* wage = k.Label(k.UiCentered("gaji", finish->gameObject(), {0.5f, 0.5f}, {0, 20}, {600, 120}), "0",
                         100, Color::white(), TextAnchor::MiddleCenter, true);
    k.MakeButton(k.UiCentered("ButtonFinishNo", finish->gameObject(), {0.5f, 0}, {-235, 95}, {420, 110}),
                 kGreen, "COLLECT", 40, &gm, "TombolFinishNo");
    k.MakeButton(k.UiCentered("ButtonFinishYes", finish->gameObject(), {0.5f, 0}, {235, 95}, {420, 110}),
                 kBlue, "WATCH AD: x3", 40, &gm, "TombolFinishYes");
    auto* fm = finish->gameObject()->AddComponent<FinishManager>();
    fm->gameManager = &gm;
    fm->gaji = wage;
    finish->gameObject()->SetActive(false);
    gm.PanelFinish = finish->gameObject();
    gm.gaji = wage;

    // ---- teleport to the crane point: a button in the top bar opens the choice
    RectTransform* choice =
        Modal(k, canvas, "PanelTeleport", "Teleport", "Back onto the road at this region's crane point.");
    auto* teleportSwitch = choice->gameObject()->AddComponent<PanelSwitch>();
    teleportSwitch->panel = choice->gameObject();
    ModalButton(k, choice, "TeleportPay", -290, 260, kGreen, "PAY 200", &gm, "teleportPlayerPay")
        ->onClick.AddCall(teleportSwitch, "Hide");
    ModalButton(k, choice, "TeleportAd", 0, 260, kBlue, "WATCH AD", &gm, "TombolTeleport")
        ->onClick.AddCall(teleportSwitch, "Hide");
    ModalButton(k, choice, "TeleportCancel", 290, 260, kGrey, "CANCEL", teleportSwitch, "Hide");
    k.MakeButton(k.Ui("ButtonTeleport", topBar, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {212, 0}, {160, 80}), kGrey,
                 "TELEPORT", 26, teleportSwitch, "Show");

    // ---- short of money, and no advertisement to show
    RectTransform* shop =
        Modal(k, canvas, "Shop", "Not enough money",
              "A teleport costs 200. Finish a trip for your wage, or watch an advertisement.");
    auto* shopSwitch = shop->gameObject()->AddComponent<PanelSwitch>();
    shopSwitch->panel = shop->gameObject();
    ModalButton(k, shop, "ShopWatchAd", -170, 300, kBlue, "WATCH AD", &gm, "TombolTeleport")
        ->onClick.AddCall(shopSwitch, "Hide");
    ModalButton(k, shop, "ShopClose", 170, 300, kGrey, "CLOSE", shopSwitch, "Hide");
    gm.Shop = shop->gameObject();
    RectTransform* warn = Modal(k, canvas, "WarningConnection", "No advertisement",
                                "None is available right now. Check the connection and try again.");
    auto* warnSwitch = warn->gameObject()->AddComponent<PanelSwitch>();
    warnSwitch->panel = warn->gameObject();
    ModalButton(k, warn, "WarningClose", 0, 300, kGrey, "OK", warnSwitch, "Hide");
    gm.WarningConnection = warn->gameObject();
}

}  // namespace ew::content
