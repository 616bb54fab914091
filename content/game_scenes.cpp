/*
 * Builds the player vehicle templates and the Play and Menu scenes as object trees, fills in the
 * component references between them, and saves the results as JSON. The vehicle templates come
 * first, because the list they return is passed to both scene builders. The world model supplies
 * the city names and stops, and both builders need at least eight cities. Inside a builder the
 * order matters: a manager exists before the buttons that call it, later children of a canvas lie
 * above earlier ones, and saving is the last step.
 */
#include "game_scenes.h"

#include <cmath>

#include "camera/camera_controller.h"
#include "common/snd_player.h"
#include "frontend/map_manager.h"
#include "frontend/menu_manager.h"
#include "launch_screens.h"
#include "menu_garage.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "play_hud.h"
#include "player_vehicles.h"
#include "scene/desktop_controls.h"
#include "scene/fuel_manager.h"
#include "scene/game_manager.h"
#include "scene/kapal_manager.h"
#include "scene/spawn_manager.h"
#include "scene/vehicle_recovery.h"
#include "scene_kit.h"
#include "traffic_scene.h"
#include "trip_content.h"
#include "ui_colours.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle_wiring.h"
#include "world/scene_lighting.h"
#include "world_life.h"

namespace ew::content {

namespace {

using namespace ui;

// Weight in kilograms, and the height of the centre of mass above the vehicle root's origin.
struct Mass {
    float kg, comY;
};
// A style without its own case gets 12000 kg and a centre 1.0 high. The higher centre of the
// double-decker, 1.35 against the coach's 1.1, makes it lean more readily in a bend.
Mass MassOf(VehicleStyle style) {
    switch (style) {
        case VehicleStyle::Coach:
            return {14500, 1.1f};
        case VehicleStyle::DoubleDecker:
            return {15500, 1.35f};
        case VehicleStyle::Minibus:
            return {3800, 0.75f};
        case VehicleStyle::SchoolBus:
            return {10500, 1.0f};
        case VehicleStyle::Truck:
            return {9500, 1.0f};
        default:
            return {12000, 1.0f};
    }
}

// Assembles one vehicle from its blueprint: rigid body, hull boxes, wheels, managers, then the
// visible model. The wheels go into the controller before WireVehicle receives it, and the model
// object must exist by then too.
GameObject* VehicleTemplate(SceneKit& k, const VehicleBlueprint& s, int carId) {
    // This in-memory model is used for its node positions and for the wiring. What the player sees
    // is the .glb of the same name loaded near the end, so the two have to agree on where the
    // parts are.
    const Model model = BuildPlayerVehicle(s);
    GameObject* root = k.Obj(s.name);
    root->SetTag("Player");
    Mass mass = MassOf(s.style);
    auto* body = root->AddComponent<Rigidbody>();
    body->mass = mass.kg;
    body->angularDrag = 0.1f;
    body->SetCenterOfMass({0, mass.comY, 0});
    const float clearance = s.floorY;
    // The hull box starts at floor height, not at the ground, which leaves the space below to the
    // wheels. With a floor at 0.4 and a height of 3.2, the box is 2.8 tall, centred at 1.8, and
    // spans 0.4 to 3.2.
    k.Box(root, {0, clearance + (s.height - clearance) * 0.5f, 0}, {s.width, s.height - clearance, s.length});
    GameObject* volume = k.Obj("Volume", root);
    // Reaches 0.1 beyond the hull on both sides and at both ends, at the same height, so it meets
    // things beside the vehicle slightly before the hull does.
    k.Box(volume, {0, clearance + (s.height - clearance) * 0.5f, 0},
          {s.width + 0.2f, s.height - clearance, s.length + 0.2f}, true);

    auto* vc = root->AddComponent<VehicleController>();
    // The minibus alone takes the light settings and the shorter wheel travel. The other styles,
    // the truck included, share the city bus settings.
    bool light = s.style == VehicleStyle::Minibus;
    vc->settings = light ? VehicleSettings::Minibus() : VehicleSettings::CityBus();
    const float travel = light ? 0.22f : 0.3f;
    // Distance from the centreline to a wheel, not from wheel to wheel: a body 2.5 wide gives 1.25
    // - 0.22 = 1.03.
    const float track = s.width * 0.5f - 0.22f;
    struct W {
        const char* name;
        float z, side;
    };
    // A side of -1 puts the wheel at negative x, and 1 at positive x. The names must keep the
    // five-letter prefix "Wheel", because the loop cuts it off to find the matching model node.
    std::vector<W> wheels = {{"WheelFL", s.frontAxleZ, -1},
                             {"WheelFR", s.frontAxleZ, 1},
                             {"WheelRL", s.rearAxleZ, -1},
                             {"WheelRR", s.rearAxleZ, 1}};
    // A tag axle sits 1.35 behind the rear axle. Its wheels must be in the list before the load is
    // shared out below.
    if (s.tagAxle)
        wheels.push_back({"WheelRL2", s.rearAxleZ - 1.35f, -1}),
            wheels.push_back({"WheelRR2", s.rearAxleZ - 1.35f, 1});
    // An equal share of the weight for each wheel: a 14500 kg coach gets 3625 on four wheels, or
    // about 2417 on six. Adding wheels after this line would make the shares add up to more than
    // the vehicle.
    const float sprung = mass.kg / static_cast<float>(wheels.size());
    for (const W& w : wheels) {
        // The collider sits where the model's wheel is, so the wheel model follows it in place.
        std::string part = std::string("Wheel_") + (w.name + 5);
        // Fallback position for when the model has no node of that name. For "WheelRL2" the lookup
        // is for "Wheel_RL2", and a negative result from Find means none, so this computed x
        // stays.
        float x = w.side * track;
        if (int n = model.Find(part); n >= 0) x = model.node(n).position.x;
        // The wheel object is raised by its radius plus nine tenths of the travel: a radius of 0.5
        // with a travel of 0.3 gives a height of 0.77.
        GameObject* wo = k.Obj(w.name, root, {x, s.wheelRadius + travel * 0.9f, w.z});
        // The list order is front left, front right, rear left, rear right, then the tag axle. The
        // last argument is true for wheels ahead of the root's origin, which relies on the front
        // axle having a positive z.
        vc->wheels.push_back(AddVehicleWheel(wo, s.wheelRadius, travel, sprung, light, w.z > 0));
    }
    root->AddComponent<SpawnManager>();
    root->AddComponent<FuelManager>();
    root->AddComponent<KapalManager>();
    GameObject* modelObj = k.ModelAt("models/vehicles/" + s.name + ".glb", root, glm::vec3(0), 0, "Model");
    WireVehicle(k, root, modelObj, *vc, s, model, carId);
    AddTripParts(k, root, s, model);
    return root;
}

// Creates the directional sun at the given pitch and yaw in degrees, plus a separate object
// carrying the scene lighting component. The sun is returned because the Play scene passes it on
// to AddPlayLife.
GameObject* Lighting(SceneKit& k, float sunPitch, float sunYaw) {
    GameObject* sun = k.Obj("Sun");
    sun->transform()->SetLocalEulerAngles({sunPitch, sunYaw, 0});
    auto* l = sun->AddComponent<Light>();
    l->type = LightType::Directional;
    l->intensity = 1.15f;
    l->color = {1.0f, 0.95f, 0.86f, 1};
    l->shadows = LightShadows::Soft;
    k.Obj("Lighting")->AddComponent<SceneLighting>();
    return sun;
}

// The RectTransform is what the anchors of the screen's panels are measured against, so the canvas
// has to be made before any of them.
GameObject* MakeCanvas(SceneKit& k, const std::string& name) {
    GameObject* c = k.Obj(name);
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>();
    return c;
}

// One flat, non-positional source shared by the click, beep and engine start clips. It stays
// silent on load because playOnAwake is off.
SndPlayer* MakeSndPlayer(SceneKit& k) {
    GameObject* go = k.Obj("SndPlayer");
    auto* src = go->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->spatialBlend = 0;
    auto* snd = go->AddComponent<SndPlayer>();
    snd->audioSource = src;
    snd->clickClip = k.Load<AudioClip>("sounds/ui_click.wav");
    snd->beepClip = k.Load<AudioClip>("sounds/ui_beep.wav");
    snd->engineStartClip = k.Load<AudioClip>("sounds/engine_start.wav");
    return snd;
}

// The loading overlay: a full-screen panel with a title, a hint and a horizontal fill bar.
GameObject* LoadingOverlay(SceneKit& k, GameObject* canvas, Image*& bar) {
    // The backing panel is fully opaque, so whatever lies below it on the canvas is hidden while
    // the overlay is active. The fill image comes back through the bar parameter, and the caller
    // must store it where the loading code can reach it.
    RectTransform* rt = k.UiStretch("CanvasLoading", canvas);
    k.Panel(rt, {0.04f, 0.07f, 0.13f, 1});
    k.Label(k.UiCentered("Title", rt->gameObject(), {0.5f, 0.5f}, {0, 140}, {1400, 160}), "EIGHTWAY", 120,
            kAmber, TextAnchor::MiddleCenter, true);
    k.Label(k.UiCentered("Hint", rt->gameObject(), {0.5f, 0.5f}, {0, 20}, {1400, 80}),
            "Drive safely: stop at every terminal and let your passengers board.", 38,
            {0.8f, 0.85f, 0.92f, 1});
    RectTransform* back = k.UiCentered("Bar Back", rt->gameObject(), {0.5f, 0.5f}, {0, -140}, {1000, 36});
    k.Panel(back, {0.16f, 0.22f, 0.32f, 1});
    RectTransform* fill = k.UiStretch("loadingBar", back->gameObject());
    bar = k.Panel(fill, kAmber);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->fillOrigin = 0;
    // Starts empty. The loading code moves the bar by raising this amount from 0 to 1, and the
    // rect itself keeps its size.
    bar->fillAmount = 0;
    k.Label(k.UiCentered("Loading", rt->gameObject(), {0.5f, 0.5f}, {0, -210}, {600, 60}), "Loading…", 36,
            {0.8f, 0.85f, 0.92f, 1});
    return rt->gameObject();
}

// Covers the whole canvas but starts fully transparent. It must not be a raycast target, or this
// invisible sheet would take the presses meant for the buttons beneath it.
Image* FadeImage(SceneKit& k, GameObject* canvas) {
    Image* fade = k.Panel(k.UiStretch("screenFade", canvas), {0, 0, 0, 0});
    fade->raycastTarget = false;
    return fade;
}

}  // namespace

// Saves one template per blueprint and returns them in blueprint order. The position in that list
// equals the carId given to the vehicle, so reordering the blueprints changes both together.
std::vector<GameObject*> BuildVehicleTemplates(SceneKit& k) {
    std::vector<GameObject*> out;
    WriteLampMaterials(k);
    int carId = 0;
    for (const VehicleBlueprint& s : PlayerVehicleBlueprints()) {
        k.Begin("Template " + s.name);
        GameObject* t =
            k.SaveTemplate(VehicleTemplate(k, s, carId++), "templates/vehicles/" + s.name + ".json");
        out.push_back(t);
    }
    return out;
}

// Saves the passenger, finish and traffic templates first, then builds the scene that refers to
// them. The vehicles must be the list from BuildVehicleTemplates, in unchanged order.
void BuildPlayScene(SceneKit& k, const WorldModel& w, const std::vector<GameObject*>& vehicles) {
    k.Begin("Template people");
    WritePassengerAnimations(k);
    GameObject* kiri = k.SaveTemplate(StopTemplate(k, "PenumpangKiri", -1), "templates/penumpang_kiri.json");
    GameObject* kanan =
        k.SaveTemplate(StopTemplate(k, "PenumpangKanan", 1), "templates/penumpang_kanan.json");
    GameObject* finish = k.SaveTemplate(FinishTemplate(k), "templates/finish.json");

    const std::vector<GameObject*> trafficCars = BuildTrafficCarTemplates(k);

    k.Begin("Play");
    GameObject* sun = Lighting(k, 48, -35);
    // The camera rig: the driving camera controller, the camera itself on a child.
    GameObject* rig = k.Obj("MainCamera", nullptr, w.cities[0].stop.position + glm::vec3(-14, 6, 0), 90);
    auto* camCtl = rig->AddComponent<CameraController>();
    // Until a vehicle's own view record says otherwise: far and high enough for a 12 m bus.
    camCtl->Follow.distance = 17;
    camCtl->Follow.height = 6.5f;
    // The orbit view starts from the rig's pitch; its pivot is the vehicle's ground point, so a
    // level start would put the view under the road.
    rig->transform()->SetLocalEulerAngles({20, 90, 0});
    // The camera is a child without an offset of its own, so the controller can move the rig while
    // the tag, the lens and the listener stay on the camera object.
    GameObject* camObj = k.Obj("Camera", rig);
    camObj->SetTag("MainCamera");
    auto* cam = camObj->AddComponent<Camera>();
    cam->farClipPlane = 2500;
    cam->fieldOfView = 55;
    camObj->AddComponent<AudioListener>();

    GameObject* spawns = k.Obj("Spawns");
    std::vector<GameObject*> spawn;
    // One spawn point per city, in world order and turned to the stop's yaw. The controller wiring
    // at the end picks them by index.
    for (const City& c : w.cities) spawn.push_back(k.Obj(c.stop.name, spawns, c.stop.position, c.stop.yaw));

    // ---- UI
    GameObject* canvas = MakeCanvas(k, "Canvas");
    // top bar: route and the home button
    RectTransform* top = k.Ui("Top Bar", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 110});
    k.Panel(top, kNavy);
    RectTransform* route =
        k.Ui("Route", top->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1100, 90});
    // The strip is split at 45 and 55 percent: 495 for the origin, 110 for the arrow and 495 for
    // the destination. The origin is right-aligned and the destination left-aligned, so both names
    // sit against the arrow whatever their length.
    Text* origin =
        k.Label(k.Ui("Origin", route->gameObject(), {0, 0}, {0.45f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
                "Origin", 44, Color::white(), TextAnchor::MiddleRight, true);
    k.Label(k.Ui("Arrow", route->gameObject(), {0.45f, 0}, {0.55f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "→", 52,
            kAmber);
    Text* dest =
        k.Label(k.Ui("Destination", route->gameObject(), {0.55f, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}),
                "Destination", 44, Color::white(), TextAnchor::MiddleLeft, true);
    // The controller has to exist before the HOME button and the HUD, which take the GameManager
    // as their target.
    GameObject* controller = k.Obj("GameController");
    controller->SetTag("GameController");
    auto* gm = controller->AddComponent<GameManager>();
    k.MakeButton(k.Ui("Home", top->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {24, 0}, {170, 80}), kRed,
                 "HOME", 34, gm, "TombolHome");
    WriteHudPictures(k);
    BuildPlayHud(k, canvas, top->gameObject(), *gm, *camCtl);
    BuildHudMusic(k, top->gameObject());
    auto* desktop = controller->AddComponent<DesktopControls>();
    desktop->gameManager = gm;
    controller->AddComponent<VehicleRecovery>()->gameManager = gm;
    AddPlayLife(k, sun, canvas, camObj, canvas);
    desktop->look = camObj;
    // Created after the HUD so that it darkens the HUD too. The continue panel and the loading
    // overlay follow it and stay visible over a black screen.
    Image* fade = FadeImage(k, canvas);
    // the continue panel, above the fade
    RectTransform* next = k.UiCentered("PanelLoadingMap", canvas, {0.5f, 0.5f}, {0, 0}, {900, 420});
    k.Panel(next, kNavy);
    k.Label(k.UiCentered("Title", next->gameObject(), {0.5f, 1}, {0, -80}, {820, 90}), "Next region ahead",
            56, kAmber, TextAnchor::MiddleCenter, true);
    k.Label(k.UiCentered("Body", next->gameObject(), {0.5f, 0.5f}, {0, 10}, {820, 100}),
            "The road continues into the next region.", 36, {0.85f, 0.9f, 0.95f, 1});
    k.MakeButton(k.UiCentered("Continue", next->gameObject(), {0.5f, 0}, {0, 90}, {420, 110}), kGreen,
                 "CONTINUE", 44, gm, "TombolNextMap");
    next->gameObject()->SetActive(false);
    Image* bar = nullptr;
    // The last child added directly to the canvas here, so it covers the panels above. Unlike the
    // menu scene, this one leaves it active.
    GameObject* loading = LoadingOverlay(k, canvas, bar);
    k.Obj("EventSystem")->AddComponent<EventSystem>();
    MakeSndPlayer(k);

    // ---- the controller's wiring
    Ref<Transform>* slots[] = {&gm->Spawn1, &gm->Spawn2, &gm->Spawn3, &gm->Spawn4,
                               &gm->Spawn5, &gm->Spawn6, &gm->Spawn7, &gm->Spawn8};
    // The fields have separate names, so a table of their addresses lets a loop fill them: Spawn1
    // gets city 0 and Spawn8 gets city 7. The index is not tested, hence the need for eight
    // cities.
    for (int i = 0; i < 8; ++i) *slots[i] = spawn[static_cast<size_t>(i)]->transform();
    // Starting values for a trip from the first city to the second.
    gm->Spawnpoint = spawn[0]->transform();
    gm->finishPoint = spawn[1]->transform();
    gm->Origin = origin;
    gm->Destination = dest;
    gm->finishObject = finish;
    gm->PenumpangKiri = kiri;
    gm->PenumpangKanan = kanan;
    gm->lajurTraffic = LajurTraffic::LajurKiri;
    // Keeps the template order, so an index into this list is the same number as the vehicle's
    // carId.
    for (GameObject* v : vehicles) gm->Vehicle.push_back(v);
    gm->CanvasLoading = loading;
    gm->loadingBar = bar;
    gm->screenFade = fade;
    gm->PanelLoadingMap = next->gameObject();
    gm->cameraControl = camCtl;
    // Runs once the GameManager's own fields are filled, and before the save, so that what it adds
    // is part of the written scene.
    BuildPlayTraffic(k, w, *gm, trafficCars);
    k.Save("scenes/Play.scene.json", true);
}

// Builds the showroom, the garage, settings and route panels, and the overlays, then fills in the
// MenuManager. Panels are attached to the canvas in the order in which they should cover one
// another.
void BuildMenuScene(SceneKit& k, const WorldModel& w, const std::vector<GameObject*>& vehicles) {
    k.Begin("Menu");
    Lighting(k, 40, 140);
    // The showroom: the bus stands at a terminal, the camera looks at its front left.
    GameObject* respawn = k.Obj("RespawnPoint", nullptr, {0, 0.25f, 0}, 0);
    // These objects are handed to the garage screens along with the camera and the respawn point.
    // The street lamp below is deliberately kept out of the list.
    std::vector<GameObject*> props = {
        k.ModelAt("models/scenery/bus_terminal.glb", nullptr, {2, 0, -9}, 0, "Showroom Terminal"),
        k.ModelAt("models/scenery/tree_2.glb", nullptr, {-14, 0, -6}, 30, "Tree"),
        k.ModelAt("models/scenery/tree_1.glb", nullptr, {16, 0, -10}, 80, "Tree"),
        // A catalogue vehicle in another livery stands in the next bay, like a depot line-up.
        k.ModelAt(ParkedVehiclePath(ShowroomNeighbour()), nullptr, {4.6f, 0.02f, 3.0f}, 0,
                  "Parked " + ShowroomNeighbour().name)};
    k.ModelAt("models/scenery/street_lamp.glb", nullptr, {-8, 0, 4}, 90,
              "Street Lamp");  // thin: it may cross
    GameObject* camObj = k.Obj("Main Camera", nullptr, {-10, 2.8f, 15}, 0);
    // Yaw 134 looks towards positive x and negative z. From (-10, 15) the line of sight crosses x
    // = 0 after about 13.9, at z of about 5.3, and the 4.8 degree tilt has lowered it from 2.8 to
    // about 1.6 there, which is the front of the bus.
    camObj->transform()->SetLocalEulerAngles({4.8f, 134, 0});
    camObj->SetTag("MainCamera");
    camObj->AddComponent<Camera>()->fieldOfView = 45;
    camObj->AddComponent<AudioListener>();
    // ground under the showroom: the terminal's own platform covers the middle; grass around
    k.ModelAt("models/roads/showroom.glb", nullptr, glm::vec3(0), 0, "Showroom Ground", true);

    GameObject* canvas = MakeCanvas(k, "Canvas");
    GameObject* menuObj = k.Obj("MenuManager");
    auto* menu = menuObj->AddComponent<MenuManager>();
    // top bar: title and money
    RectTransform* top = k.Ui("Top Bar", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120});
    k.Panel(top, kNavy);
    Text* title = k.Label(k.Ui("Judul", top->gameObject(), {0, 0}, {0.5f, 1}, {0, 0.5f}, {40, 0}, {0, 0}),
                          "EIGHTWAY", 60, kAmber, TextAnchor::MiddleLeft, true);
    RectTransform* money =
        k.Ui("Money", top->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {480, 80});
    k.Panel(money, kNavyLight);
    k.Label(k.Ui("Coin", money->gameObject(), {0, 0}, {0, 1}, {0, 0.5f}, {16, 0}, {60, 0}), "$", 48, kAmber,
            TextAnchor::MiddleCenter, true);
    Text* uang = k.Label(k.Ui("Uang", money->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, 0}, {-60, 0}),
                         "3,000", 46, Color::white(), TextAnchor::MiddleRight, true);
    // the menu's side buttons
    const char* sides[][2] = {{"GARAGE", "TombolGarage"},
                              {"CUSTOM", "TombolCustom"},
                              {"ROUTE", "TombolMap"},
                              {"SETTINGS", "TombolSettings"}};
    // Buttons of height 100 at a step of 120 leave gaps of 20: their tops lie at -160, -280, -400
    // and -520. The first starts 40 below the 120-high bar. Index 2, ROUTE, gets the accent
    // colour.
    for (int i = 0; i < 4; ++i)
        k.MakeButton(k.Ui(std::string("Button ") + sides[i][0], canvas, {0, 1}, {0, 1}, {0, 1},
                          {30, -160.0f - i * 120}, {300, 100}),
                     i == 2 ? kAmber : kNavyLight, sides[i][0], 36, menu, sides[i][1]);
    // simple panels for the parts of the menu that come later
    auto simplePanel = [&](const std::string& name, const std::string& caption) {
        // Stretched along the right edge: the height is the canvas minus 200, shifted down by 40.
        // On a canvas 1080 high that gives 880, with 140 free at the top, enough to clear the bar,
        // and 60 at the bottom.
        RectTransform* p = k.Ui(name, canvas, {1, 0}, {1, 1}, {1, 0.5f}, {-30, -40}, {820, -200});
        k.Panel(p, kNavy);
        k.Label(k.Ui("Title", p->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {0, 90}), caption, 52,
                kAmber, TextAnchor::MiddleCenter, true);
        p->gameObject()->SetActive(false);
        return p->gameObject();
    };
    GameObject* settings = simplePanel("CanvasSettings", "SETTINGS");
    // settings buttons: steering, graphics, traffic
    const char* settingRows[][4] = {
        {"Buttons", "Tilt", "Wheel", ""}, {"Low", "Medium", "High", ""}, {"Light", "Normal", "Heavy", ""}};
    const char* settingMethods[][3] = {{"KontrolTombol", "KontrolTilt", "KontrolSetir"},
                                       {"GraphicLow", "GraphicMedium", "GraphicHigh"},
                                       {"TrafficLow", "TrafficMedium", "TrafficHigh"}};
    const char* rowNames[] = {"Steering", "Graphics", "Traffic"};
    // Rows are 170 apart and columns 250. For row 1, column 2 the button starts at x = 540 and y =
    // -375 and ends at 770, inside the 820-wide panel. The label, caption and method tables share
    // the row index, so they must be reordered together.
    for (int r = 0; r < 3; ++r) {
        k.Label(k.Ui(std::string("Label ") + rowNames[r], settings, {0, 1}, {0, 1}, {0, 1},
                     {40, -150.0f - r * 170}, {700, 50}),
                rowNames[r], 36, {0.8f, 0.85f, 0.92f, 1}, TextAnchor::MiddleLeft, true);
        for (int c = 0; c < 3; ++c)
            k.MakeButton(k.Ui(std::string(rowNames[r]) + " " + settingRows[r][c], settings, {0, 1}, {0, 1},
                              {0, 1}, {40.0f + c * 250, -205.0f - r * 170}, {230, 90}),
                         kNavyLight, settingRows[r][c], 32, menu, settingMethods[r][c]);
    }
    // Needs the settings panel, the camera, the respawn point and the vehicle templates to exist
    // already, and returns the two screens that the MenuManager is given below.
    GarageScreens screens = BuildGarageScreens(k, canvas, menu, settings, camObj, respawn, vehicles, props);
    GameObject* garage = screens.garage;
    GameObject* custom = screens.custom;
    custom->SetActive(false);

    // ---- the route panel: origin, then destination
    RectTransform* map = k.Ui("CanvasMap", canvas, {1, 0}, {1, 1}, {1, 0.5f}, {-30, -40}, {900, -200});
    k.Panel(map, kNavy);
    auto* mm = map->gameObject()->AddComponent<MapManager>();
    mm->menuManager = menu;
    // This table and the three below it list fields in city order, so index i means the same city
    // in the name, the origin caption, the destination caption and the destination button.
    std::string* names[] = {&mm->Satu, &mm->Dua,  &mm->Tiga,  &mm->Empat,
                            &mm->Lima, &mm->Enam, &mm->Tujuh, &mm->Delapan};
    for (int i = 0; i < 8; ++i) *names[i] = w.cities[static_cast<size_t>(i)].name;
    Ref<Text>* origins[] = {&mm->Kota1, &mm->Kota2, &mm->Kota3, &mm->Kota4,
                            &mm->Kota5, &mm->Kota6, &mm->Kota7, &mm->Kota8};
    Ref<Text>* destTexts[] = {&mm->KotaDestination1, &mm->KotaDestination2, &mm->KotaDestination3,
                              &mm->KotaDestination4, &mm->KotaDestination5, &mm->KotaDestination6,
                              &mm->KotaDestination7, &mm->KotaDestination8};
    Ref<Button>* destButtons[] = {&mm->Destination1, &mm->Destination2, &mm->Destination3, &mm->Destination4,
                                  &mm->Destination5, &mm->Destination6, &mm->Destination7, &mm->Destination8};
    // Builds one page of eight city buttons and stores their captions, and optionally the buttons,
    // through the tables of field addresses. The origin page passes a null button table because
    // the MapManager is given no origin buttons.
    auto subPanel = [&](const std::string& name, const std::string& caption, const char* method,
                        Ref<Text>** captions, Ref<Button>** buttons, Color accent) {
        RectTransform* p = k.UiStretch(name, map->gameObject());
        k.Label(k.Ui("Title", p->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {0, 90}), caption, 50,
                kAmber, TextAnchor::MiddleCenter, true);
        for (int i = 0; i < 8; ++i) {
            // Two columns filled row by row: index 5 is column 1, row 2, so it lands at x = 210, y
            // = -440.
            int col = i % 2, row = i / 2;
            RectTransform* b =
                k.Ui("City" + std::to_string(i + 1), p->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1},
                     {col == 0 ? -210.0f : 210.0f, -140.0f - row * 150}, {400, 125});
            // The handler receives the city number counted from 1, while the tables count from 0.
            // The button's own caption stays empty because the number and the name are separate
            // labels, and the name must be a Text the MapManager can hold.
            Button* btn = k.MakeButton(b, accent, "", 30, mm, method, i + 1);
            btn->disabledColor = {0.35f, 0.35f, 0.38f, 0.6f};
            k.Label(k.Ui("Number", b->gameObject(), {0, 0}, {0, 1}, {0, 0.5f}, {10, 0}, {70, 0}),
                    std::to_string(i + 1), 48, {1, 1, 1, 0.55f}, TextAnchor::MiddleCenter, true);
            Text* t = k.Label(k.Ui("Text", b->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {35, 0}, {-80, 0}),
                              w.cities[static_cast<size_t>(i)].name, 34, Color::white(),
                              TextAnchor::MiddleCenter, true);
            *captions[i] = t;
            if (buttons) *buttons[i] = btn;
        }
        return p->gameObject();
    };
    GameObject* panelOrigin =
        subPanel("PanelOrigin", "CHOOSE YOUR ORIGIN", "TombolOrigin", origins, nullptr, kBlue);
    GameObject* panelDest = subPanel("PanelDestination", "CHOOSE YOUR DESTINATION", "TombolDestination",
                                     destTexts, destButtons, kGreen);
    // Both pages fill the same area, so the destination page starts hidden and the origin page is
    // the one seen first.
    panelDest->SetActive(false);
    mm->PanelOrigin = panelOrigin;
    mm->PanelDestination = panelDest;

    // The menu opens on the garage; the route panel comes up from its buttons. Waking the route
    // panel only then also writes the city names after the wallet's first-run reset, which
    // clears the whole store.
    garage->SetActive(true);
    map->gameObject()->SetActive(false);
    Image* fade = FadeImage(k, canvas);
    Image* bar = nullptr;
    GameObject* loading = LoadingOverlay(k, canvas, bar);
    // The overlay is opaque and lies above the panels, so the menu could not be seen or used if it
    // stayed active.
    loading->SetActive(false);
    k.Obj("EventSystem")->AddComponent<EventSystem>();
    MakeSndPlayer(k);
    BuildGiftCorner(k, top->gameObject(), *menu);
    BuildMenuMusic(k, top->gameObject());
    BuildLaunchScreens(k, *menu);

    // The fields are filled once the panels exist. A screen replaced or renamed above must be
    // assigned here again, because the MenuManager reaches it through these references.
    menu->CanvasSettings = settings;
    menu->CanvasGarage = garage;
    menu->CanvasCustom = custom;
    menu->CanvasMap = map->gameObject();
    menu->CanvasLoading = loading;
    menu->Uang = uang;
    menu->Judul = title;
    menu->screenFade = fade;
    menu->loadingBar = bar;
    menu->RespawnPoint = respawn->transform();
    k.Save("scenes/Menu.scene.json", true);
}

}  // namespace ew::content
