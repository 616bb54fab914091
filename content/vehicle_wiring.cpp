#include "vehicle_wiring.h"

#include <map>
#include <nlohmann/json.hpp>

#include "model.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/texture2d.h"
#include "player_vehicles.h"
#include "road_sound_wiring.h"
#include "scene_kit.h"
#include "vehicle/car_input.h"
#include "vehicle/control_strobo.h"
#include "vehicle/engine_sound.h"
#include "vehicle/generate.h"
#include "vehicle/lamp_generate.h"
#include "vehicle/strobo_lamp.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_camber.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_featured.h"
#include "vehicle/vehicle_lamp.h"
#include "vehicle/vehicle_view.h"
#include "vehicle/vehicle_wiper.h"
#include "vehicle_body_kit.h"
#include "world_life.h"

namespace ew::content {

namespace {

using nlohmann::json;

// Model parts a component points at. Their ancestors become stand-ins too.
const char* const kParts[] = {"Pintu_Kiri",
                              "Pintu_Kanan",
                              "Pintu_Mesin",
                              "Pintu_Bagasi",
                              "Dummy",
                              "wiper-kiri",
                              "wiper-kanan",
                              "wiper_Suara",
                              "Lampu_Depan",
                              "Lampu_Belakang",
                              "Lampu_Reting_Kiri",
                              "Lampu_Reting_Kanan",
                              "LampuBelakangG",
                              "LampuRetingKiriG",
                              "LampuRetingKananG",
                              "LampuDepan",
                              "LampuJauh",
                              "LampuBelakang",
                              "Reting",
                              "StroboLamp",
                              "StroboList",
                              "Setir",
                              "CameraSopir",
                              "SpionSet"};
// Parts whose renderer the lamps swap materials on.
const char* const kLampRenderers[] = {
    "Lampu_Depan",      "Lampu_Belakang",    "Lampu_Reting_Kiri", "Lampu_Reting_Kanan", "LampuBelakangG",
    "LampuRetingKiriG", "LampuRetingKananG", "StroboLamp",        "StroboList",         "Dummy"};

// Keyed by model node index, with the root under 0. Without the cache a second request would make
// a twin of the same name. It holds references to the kit and the model, so it must not outlive
// them; WireVehicle keeps it as a local.
struct StandIns {
    SceneKit& k;
    const Model& model;
    GameObject* modelObj;
    std::map<int, GameObject*> made;

    // The stand-in of model node `n`, its ancestors made first, posed like the node.
    GameObject* Of(int n) {
        // Covers "not found" (-1) and also node 0, which is reached through Root() instead.
        if (n <= 0) return nullptr;
        auto it = made.find(n);
        if (it != made.end()) return it->second;
        const Node& node = model.node(n);
        // Recursion climbs until a top-level node. For a Tyre below Wheel_FL below node 0 it makes
        // the root, then Wheel_FL, then the Tyre, so each pose is set relative to a parent that
        // already exists.
        GameObject* parent = node.parent > 0 ? Of(node.parent) : nullptr;
        // Node 0 is the model's own root: the copy's first level below the instance.
        if (node.parent == 0 || node.parent < 0) parent = Root();
        GameObject* go = k.Obj(node.name, parent);
        go->transform()->SetLocalPositionAndRotation(node.position, node.rotation);
        go->transform()->SetLocalScale(node.scale);
        made[n] = go;
        return go;
    }
    GameObject* Root() {
        auto it = made.find(0);
        if (it != made.end()) return it->second;
        const Node& r = model.node(0);
        GameObject* go = k.Obj(r.name, modelObj);
        go->transform()->SetLocalPositionAndRotation(r.position, r.rotation);
        made[0] = go;
        return go;
    }
    // Null when the model has no such node; callers test for it, as vehicles differ in the parts
    // they have.
    GameObject* Named(const std::string& name) {
        int n = model.Find(name);
        return n < 0 ? nullptr : (n == 0 ? Root() : Of(n));
    }
};

// The emission's alpha is always written as 1, whatever the caller passes.
json LampMat(Color c, Color emission) {
    return {{"shader", "Standard"},
            {"colors",
             {{"_Color", {c.r, c.g, c.b, c.a}}, {"_EmissionColor", {emission.r, emission.g, emission.b, 1}}}},
            {"floats", {{"_Glossiness", 0.85f}}}};
}

// A sweep back and forth about the arm's own z axis, looping while the animator is enabled.
std::string WiperController(float degrees) {
    // Each key is time, then x, y, z in degrees. The arm is at 0 at the start, at `degrees` after
    // 0.7 s and back at 0 at 1.4 s, so the loop closes without a jump.
    json clip = {
        {"length", 1.4f},
        {"loop", true},
        {"curves",
         json::array({{{"path", ""},
                       {"property", "rotation"},
                       {"keys", json::array({{0, 0, 0, 0}, {0.7f, 0, 0, degrees}, {1.4f, 0, 0, 0}})}}})}};
    json c = {{"defaultState", "sweep"}, {"states", json::array({{{"name", "sweep"}, {"clip", clip}}})}};
    return c.dump(2);
}

// Every source made here is spatial with the same 4 to 120 distance range; only the clip, looping,
// start and volume differ between callers.
AudioSource* Source(GameObject* go, AudioClip* clip, bool loop, bool playOnAwake, float volume) {
    auto* s = go->AddComponent<AudioSource>();
    s->clip = clip;
    s->loop = loop;
    s->playOnAwake = playOnAwake;
    s->volume = volume;
    s->spatialBlend = 1;
    s->minDistance = 4;
    s->maxDistance = 120;
    return s;
}

void AddLight(GameObject* go, LightType type, Color color, float intensity, float range) {
    // Callers pass lamp references straight in, and a vehicle without that lamp passes null.
    if (!go) return;
    auto* l = go->AddComponent<Light>();
    l->type = type;
    l->color = color;
    l->intensity = intensity;
    l->range = range;
    l->shadows = LightShadows::None;
}

}  // namespace

// The two off materials have black emission, the others glow. WireVehicle spells the same paths
// again to load them, so a renamed file has to be changed in both places.
void WriteLampMaterials(SceneKit& k) {
    const Color off{0.55f, 0.55f, 0.55f, 1};
    k.WriteText("materials/lamp_off.mat.json", LampMat(off, {0, 0, 0, 1}).dump(2));
    k.WriteText("materials/lamp_amber.mat.json",
                LampMat({1, 0.62f, 0.1f, 1}, {1.0f, 0.55f, 0.05f, 1}).dump(2));
    k.WriteText("materials/lamp_red.mat.json",
                LampMat({0.9f, 0.08f, 0.06f, 1}, {1.0f, 0.05f, 0.03f, 1}).dump(2));
    k.WriteText("materials/lamp_white.mat.json", LampMat({1, 1, 0.95f, 1}, {1, 0.97f, 0.85f, 1}).dump(2));
    k.WriteText("materials/strobe_off.mat.json", LampMat({0.25f, 0.3f, 0.45f, 1}, {0, 0, 0, 1}).dump(2));
    // the strobe shader draws like the standard one; ControlStrobo knows the bar is on by it
    json on = LampMat({0.3f, 0.5f, 1, 1}, {0.2f, 0.45f, 1, 1});
    on["shader"] = "Strobe";
    k.WriteText("materials/strobe_on.mat.json", on.dump(2));
    // The arms park lying along the foot of the windscreen and sweep up from there.
    k.WriteText("anims/wiper_left.controller", WiperController(kWiperSweep));
    k.WriteText("anims/wiper_right.controller", WiperController(kWiperSweep));
}

void WireVehicle(SceneKit& k, GameObject* root, GameObject* modelObj, VehicleController& vc,
                 const VehicleBlueprint& s, const Model& model, int carId) {
    StandIns st{k, model, modelObj, {}};
    for (const char* p : kParts) st.Named(p);
    // The renderers have to be there before the lamp component is filled, as its materials are
    // swapped on them. Each name is listed once, so no part gets two renderers.
    for (const char* p : kLampRenderers)
        if (GameObject* g = st.Named(p)) g->AddComponent<MeshRenderer>();

    // Wheel models follow their colliders; the tyre below each takes the camber roll.
    std::map<std::string, GameObject*> tyres;
    for (VehicleWheel& w : vc.wheels) {
        if (!w.wheelCollider) continue;
        std::string n = std::string(w.wheelCollider->gameObject()->Name());  // "WheelFL"
        // Dropping the first five letters of the collider's name turns "WheelFL" into "FL" and the
        // model part into "Wheel_FL". A collider name shorter than five letters would make substr
        // throw.
        std::string part = "Wheel_" + n.substr(5);
        GameObject* wheel = st.Named(part);
        if (!wheel) {
            Debug::LogError("eightway-content: the model of {} has no wheel {}", s.name, part);
            k.CountError();
            continue;
        }
        w.wheelModel = wheel->transform();
        int tyre = -1;
        // Only direct children count as the tyre. A wheel without one is no error: its camber
        // reference just stays unset. The map is keyed by the collider's name, which the camber
        // block looks up again.
        for (int c : model.node(model.Find(part)).children)
            if (model.node(c).name == "Tyre") tyre = c;
        if (tyre >= 0) tyres[n] = st.Of(tyre);
    }

    // ---- lamps
    auto* lamp = root->AddComponent<VehicleLamp>();
    lamp->LampuMati = k.Load<Material>("materials/lamp_off.mat.json");
    lamp->LampuKuning = k.Load<Material>("materials/lamp_amber.mat.json");
    lamp->LampuMerah = k.Load<Material>("materials/lamp_red.mat.json");
    lamp->LampuPutih = k.Load<Material>("materials/lamp_white.mat.json");
    lamp->LampuStroboOff = k.Load<Material>("materials/strobe_off.mat.json");
    lamp->LampuStroboOn = k.Load<Material>("materials/strobe_on.mat.json");
    // A count below 13 is reported but does not stop the wiring, so the lamp references may be
    // null from here on and each use below allows for that.
    if (lamp::Generate::Run(*lamp) < 13) {
        Debug::LogError("eightway-content: not every lamp part of {} was found", s.name);
        k.CountError();
    }
    // Beams, high beam and tail glow light the road at night; they are shown by the lamp switch.
    AddLight(lamp->LampuNyalaDepan.get(), LightType::Spot, {1, 0.96f, 0.85f, 1}, 2.2f, 45);
    AddLight(lamp->LampuJauh.get(), LightType::Spot, {1, 0.97f, 0.9f, 1}, 3.0f, 110);
    AddLight(lamp->LampuNyalaBelakang.get(), LightType::Point, {1, 0.1f, 0.05f, 1}, 0.8f, 6);
    if (GameObject* bar = lamp->StroboLamp ? lamp->StroboLamp->gameObject() : nullptr) {
        auto* strobe = bar->AddComponent<StroboLamp>();
        // The strobe starts switched off; ControlStrobo is handed both it and the bar's renderer.
        strobe->SetEnabled(false);
        // a steady walk, then a quick back-and-forth, over and over
        auto* sheet = k.Load<Texture2D>("textures/strobe_sheet.png");
        strobe->Animations = {{sheet, TOrder::Order, 4, 4, 2, 10}, {sheet, TOrder::PingPong, 6, 4, 2, 18}};
        auto* ctl = bar->AddComponent<ControlStrobo>();
        ctl->rend = lamp->StroboLamp.get();
        ctl->sapi = strobe;
    }

    // ---- doors, wipers, view
    root->AddComponent<VehicleDoors>();
    auto* wipers = root->AddComponent<VehicleWiper>();
    auto* view = root->AddComponent<VehicleView>();
    view->carID = carId;
    view->carController = &vc;
    view->degreesOfRotation = 540;
    // Chase view: a little over the vehicle's length behind, above its roof.
    view->viewDistance = s.length * 1.15f + 2;
    view->viewHeight = s.height + 1.6f;
    // Has to stand after the doors, wipers and view are added and before their references are
    // read: the mirrors, wiper arms and feature flags below use fields that nothing here sets by
    // hand.
    GenerateVehicleParts(root);
    AddMirrorViews(k, view->Spion.get(), model);
    const char* controllers[] = {"anims/wiper_left.controller", "anims/wiper_right.controller"};
    GameObject* arms[] = {wipers->WiperKiri.get(), wipers->WiperKanan.get()};
    // Arms and controllers are paired by index, left first. A vehicle with a single arm just skips
    // the other.
    for (int i = 0; i < 2; ++i) {
        if (!arms[i]) continue;
        auto* a = arms[i]->AddComponent<Animator>();
        a->controller = k.Load<AnimatorController>(controllers[i]);
        a->SetEnabled(false);  // the wiper switch runs it
    }

    auto* camber = root->AddComponent<VehicleCamber>();
    camber->vehicleView = view;
    camber->carID = carId;
    camber->AirSus = st.Root()->transform();
    // Goes through pointers to the four fields so that one loop can fill them; the names have to
    // stay in the same order as the fields.
    Ref<Transform>* camberWheels[] = {&camber->WheelFL, &camber->WheelFR, &camber->WheelRL, &camber->WheelRR};
    const char* wheelNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i)
        if (auto it = tyres.find(wheelNames[i]); it != tyres.end())
            *camberWheels[i] = it->second->transform();

    // The callback holds `st` by reference, which is sound because WireBodyKit calls it only while
    // it runs and does not keep it. The view has to be on the root by now, as WireBodyKit looks it
    // up there.
    WireBodyKit(k, root, model, s, carId, [&st](int n) { return st.Of(n); });

    auto* feat = root->AddComponent<VehicleFeatured>();
    auto* doors = root->GetComponent<VehicleDoors>();
    // The flags are read off the resolved references, so they tell what this template really has
    // and must come after both generator calls. Wipers and indicators are judged by their left
    // part alone.
    feat->pintuKiri = doors->PintuKiri.get() != nullptr;
    feat->pintuKanan = doors->PintuKanan.get() != nullptr;
    feat->pintuMesin = doors->PintuAtas.get() != nullptr;
    feat->pintuBagasi = doors->PintuBawah.get() != nullptr;
    feat->wiper = wipers->WiperKiri.get() != nullptr;
    feat->setir = view->steeringWheel.get() != nullptr;
    feat->spion = view->Spion.get() != nullptr;
    feat->cameraSopir = view->driverView.get() != nullptr;
    feat->lampu = lamp->LampuDepan.get() != nullptr;
    feat->reting = lamp->LampuRetingKiri.get() != nullptr;
    feat->strobo = lamp->StroboLamp.get() != nullptr;

    // ---- sounds and the simulated gearbox
    root->AddComponent<CarInput>();
    auto* audio = root->AddComponent<VehicleAudio>();
    audio->vehicle = &vc;
    // This source has no clip and stays silent on waking; the one-shot clips are kept on
    // VehicleAudio.
    audio->audioSource = Source(root, nullptr, false, false, 1);
    audio->impactClip = k.Load<AudioClip>("sounds/impact.wav");
    audio->hornClip = k.Load<AudioClip>("sounds/horn.wav");
    audio->brakeClip = k.Load<AudioClip>("sounds/brake_release.wav");
    audio->specialClip = k.Load<AudioClip>("sounds/horn_special.wav");
    // A bus diesel: low revs, a six-speed box (the minibus revs higher on five).
    const bool mini = s.style == VehicleStyle::Minibus;
    audio->engine.idleRpm = mini ? 800 : 600;
    audio->engine.maxRpm = mini ? 5500 : 2600;
    // Keep the down-shift revs well below the up-shift revs, here 1300 against 2100 or 2200
    // against 4200. If they were close, the drop in revs after a shift up could call for a shift
    // down at once.
    audio->engine.gearUpRpm = mini ? 4200 : 2100;
    audio->engine.gearDownRpm = mini ? 2200 : 1300;
    audio->engine.gears = mini ? 5 : 6;
    audio->engine.wheelsToEngineRatio = mini ? 14 : 9;
    // Sits 1.5 m behind the rear axle: an axle at z = -3 puts it at -4.5, one metre up.
    GameObject* engineObj = k.Obj("EngineAudio", root, {0, 1, s.rearAxleZ - 1.5f});
    AudioClip* ext = k.Load<AudioClip>("sounds/engine_exterior_loop.wav");
    // Starts on the exterior loop; EngineSound holds that same clip beside the cab loop.
    audio->engine.audioSource = Source(engineObj, ext, true, true, 0.4f);
    auto* es = engineObj->AddComponent<EngineSound>();
    es->audioClipInt = k.Load<AudioClip>("sounds/engine_cab_loop.wav");
    es->audioClipExt = ext;
    GameObject* skidObj = k.Obj("SkidAudio", root, {0, 0.3f, 0});
    // Loops from the start at volume 0, so a skid is heard by raising the volume, not by starting
    // the clip.
    audio->wheels.skidAudioSource =
        Source(skidObj, k.Load<AudioClip>("sounds/tyre_skid_loop.wav"), true, true, 0);
    // Looping and playing on waking, the sound starts when its own object comes to life and needs
    // no separate play call.
    if (GameObject* w = wipers->SuaraWiper.get())
        Source(w, k.Load<AudioClip>("sounds/wiper_loop.wav"), true, true, 0.5f);
    WireRoadSounds(k, root, es);
}

}  // namespace ew::content
