// The driving parts of the vehicle templates and the Play HUD, as the content builder writes
// them: every reference the driving code reads is set and survives the model merging in when
// the vehicle wakes, and every HUD control calls a method that exists with the argument it takes.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <typeindex>

#include "camera/camera_controller.h"
#include "game/register_game.h"
#include "platform/anim/animator.h"
#include "platform/app/engine.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/player_prefs.h"
#include "platform/data/scene_manager.h"
#include "platform/data/template_library.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scene/desktop_controls.h"
#include "scene/game_manager.h"
#include "support/game_world.h"
#include "support/test_world.h"
#include "vehicle/car_input.h"
#include "vehicle/engine_sound.h"
#include "vehicle/setir.h"
#include "vehicle/speedo_meter.h"
#include "vehicle/strobo_lamp.h"
#include "vehicle/transmisi.h"
#include "vehicle/vehicle_audio.h"
#include "vehicle/vehicle_camber.h"
#include "vehicle/vehicle_controller.h"
#include "vehicle/vehicle_doors.h"
#include "vehicle/vehicle_lamp.h"
#include "vehicle/vehicle_view.h"
#include "vehicle/vehicle_wiper.h"

namespace ew {
namespace {

// Checks built game assets in a headless world, in two ways. Vehicle templates named in the
// manifest are instantiated one at a time and their components' references inspected after a
// frame. The Play scene is loaded additively, its UI bindings are resolved through the type
// registry, and its pedals are then driven by invoking those bindings directly, with the lamp
// materials showing the result. The helpers between the tests turn a binding or a part into a
// plain yes, no or pointer. The assets under this root must be built before the tests run.
const std::string kRoot = std::string(EIGHTWAY_BINARY_DIR) + "/assets";

// gtest constructs a new fixture for each TEST_F, so the headless game is installed again before
// every test and no scene or vehicle is handed from one test to the next through the fixture.
class DrivingWiring : public test::TestWorld {
public:
    DrivingWiring() { test::InstallHeadlessGame(*world, kRoot); }
    // Takes the list from the manifest instead of walking the folder, so a template that was built
    // but not listed is not tested. The paths are relative to the asset root, in the form
    // TemplateLibrary::Load is given.
    static std::vector<std::string> VehicleTemplates() {
        std::ifstream f(kRoot + "/manifest.json");
        auto m = nlohmann::json::parse(f, nullptr, false);
        std::vector<std::string> out;
        // A manifest without "files" gives a null value here, which iterates as empty, so the
        // caller has to check the count. rfind with position 0 can match only at the start:
        // "templates/vehicles/x" gives 0 and is kept, while "old/templates/vehicles/x" gives npos
        // and is dropped.
        for (auto& p : m["files"])
            if (p.get<std::string>().rfind("templates/vehicles/", 0) == 0)
                out.push_back(p.get<std::string>());
        return out;
    }
};

// Climbs the parent chain from the part itself, so the root counts as below itself. A null part
// gives false, as does a part whose chain ends without meeting the root, such as one still
// pointing into the template instead of the instance.
bool Below(const Component* part, const GameObject* root) {
    for (const Transform* t = part ? part->transform() : nullptr; t; t = t->Parent())
        if (t == root->transform()) return true;
    return false;
}
// Looks for the filter on the component's own object, not on its children. Null, no filter and a
// filter without a mesh all give false, so callers need no check of their own first.
bool HasMesh(const Component* c) {
    auto* f = c ? c->gameObject()->GetComponent<MeshFilter>() : nullptr;
    return f && f->mesh();
}

// An ASSERT that fails leaves the whole test, so later templates are then not looked at; an EXPECT
// lets the loop go on. ASSERT is therefore used mostly where the following lines dereference the
// value.
TEST_F(DrivingWiring, VehicleTemplatesWakeWithEveryPartWiredToTheirModel) {
    auto paths = VehicleTemplates();
    // Without a fixed count an empty list would skip the loop and pass. Adding or removing a
    // vehicle template means changing this number too.
    ASSERT_EQ(paths.size(), 6u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        GameObject* tpl = TemplateLibrary::Load(path);
        ASSERT_NE(tpl, nullptr);
        // Drops what loading the template logged, and what earlier vehicles logged, so the error
        // check below covers just this instantiation and its first frame.
        log.Clear();
        GameObject* v = World::Get().Instantiate(tpl, Vector3(0, 50, 0), Quat::identity);
        Frame();
        for (auto& l : log.Lines()) EXPECT_NE(l.level, LogLevel::Error) << l.text;

        // lamps: the renderers the switch swaps materials on carry the model's meshes
        auto* lamp = v->GetComponent<VehicleLamp>();
        ASSERT_NE(lamp, nullptr);
        // These pointers are checked for being inside this instance as well as for being set,
        // since a reference can be non-null and still lead to an object outside the vehicle.
        for (MeshRenderer* r : {lamp->LampuDepan.get(), lamp->LampuBelakang.get(),
                                lamp->LampuRetingKiri.get(), lamp->LampuRetingKanan.get()}) {
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(Below(r, v));
            EXPECT_TRUE(HasMesh(r)) << r->gameObject()->Name() << " did not take the model's mesh";
        }
        EXPECT_TRUE(lamp->LampuMati && lamp->LampuKuning && lamp->LampuMerah && lamp->LampuPutih &&
                    lamp->LampuStroboOn && lamp->LampuStroboOff);
        ASSERT_TRUE(lamp->LampuNyalaDepan && lamp->LampuJauh && lamp->LampuNyalaBelakang && lamp->Reting);
        // Has to be read before TombolLampuUtama is called below, as that call changes this very
        // state.
        EXPECT_FALSE(lamp->LampuNyalaDepan->activeSelf()) << "beams must start off";
        // the switch turns the beams on and the lens to the lit material
        lamp->TombolLampuUtama();
        EXPECT_TRUE(lamp->LampuNyalaDepan->activeSelf());

        // the strobe: both renderers carry meshes; switching it on starts the sheet walking on
        // the bar, switching it off stops it
        ASSERT_TRUE(lamp->StroboLamp && lamp->StroboList);
        EXPECT_TRUE(HasMesh(lamp->StroboLamp.get()) && HasMesh(lamp->StroboList.get()));
        // The strobe component is looked up on the object that carries the StroboLamp renderer, so
        // the two must stay on one object.
        auto* strobe = lamp->StroboLamp->gameObject()->GetComponent<StroboLamp>();
        ASSERT_NE(strobe, nullptr);
        // An empty list would let the loop below pass without checking a single animation.
        ASSERT_FALSE(strobe->Animations.empty());
        for (const TAnimation& a : strobe->Animations)
            EXPECT_TRUE(a.AnimTexture && a.FPS > 0 && a.PlayCount > 0);
        EXPECT_FALSE(strobe->enabled());
        // This handler is a toggle: the first call switches the strobe on and the same call
        // further down switches it off. The component's enabled flag is read a frame after each
        // call, not straight away.
        lamp->TombolLampuStrobo();
        Frame();
        ASSERT_TRUE(strobe->enabled()) << "the on material's shader is not the one ControlStrobo waits for";
        // A set keeps one copy of each offset, so its size is the number of different sheet
        // positions seen. Thirty frames that show (0, 0), (0.5, 0), (0, 0) and (0, 0.5) over and
        // over give 3 and pass; a strobe flipping between two positions gives 2 and fails.
        std::set<std::pair<float, float>> offsets;
        for (int i = 0; i < 30; ++i) {
            Frame();
            // The offset is read from z and w; x and y are left out of the comparison. It comes
            // from the material the strobe animates, so the check follows what that component
            // writes.
            Vector4 so = strobe->animatedMaterial()->GetVector("_EmissionMapScaleOffset");
            offsets.insert({so.z, so.w});
        }
        EXPECT_GE(offsets.size(), 3u) << "the bar does not walk the sheet";
        lamp->TombolLampuStrobo();
        Frame();
        EXPECT_FALSE(strobe->enabled());

        // doors and wipers are the model's parts, with meshes, under this vehicle
        auto* doors = v->GetComponent<VehicleDoors>();
        ASSERT_NE(doors, nullptr);
        ASSERT_TRUE(doors->PintuKiri);
        EXPECT_TRUE(HasMesh(doors->PintuKiri.get()) && Below(doors->PintuKiri.get(), v));
        auto* wipers = v->GetComponent<VehicleWiper>();
        ASSERT_NE(wipers, nullptr);
        ASSERT_TRUE(wipers->WiperKiri && wipers->WiperKanan && wipers->SuaraWiper);
        // The animators are separate references from the wiper parts above, and both must be set
        // before the controller and enabled state can be read.
        ASSERT_TRUE(wipers->animWiperKiri && wipers->animWiperKanan);
        EXPECT_TRUE(wipers->animWiperKiri->controller);
        EXPECT_FALSE(wipers->animWiperKiri->enabled()) << "wipers must start parked";

        // the view: steering wheel, driver point, mirrors hidden
        auto* view = v->GetComponent<VehicleView>();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->steeringWheel && view->driverView && view->Spion);
        EXPECT_TRUE(HasMesh(view->steeringWheel.get()));
        EXPECT_FALSE(view->Spion->activeSelf());
        auto* camber = v->GetComponent<VehicleCamber>();
        ASSERT_NE(camber, nullptr);
        EXPECT_TRUE(camber->AirSus && camber->WheelFL && camber->WheelRR);

        // the model was merged, not copied beside the stand-ins: one door, one steering wheel
        int doorsNamed = 0;
        for (Transform* t : v->GetComponentsInChildren<Transform>(true))
            doorsNamed += t->gameObject()->Name() == "Pintu_Kiri";
        EXPECT_EQ(doorsNamed, 1);

        // wheels: each model wheel follows its collider's pose
        auto* vc = v->GetComponent<VehicleController>();
        ASSERT_NE(vc, nullptr);
        for (const VehicleWheel& w : vc->wheels) {
            ASSERT_TRUE(w.wheelCollider && w.wheelModel);
            EXPECT_TRUE(Below(w.wheelModel.get(), v));
            // GetWorldPose fills both outputs. The rotation is needed just to make the call, and
            // position alone is compared.
            Vector3 p;
            Quaternion q;
            w.wheelCollider->GetWorldPose(p, q);
            // The limit is on the straight-line distance, not on each axis. A model off by 0.02 in
            // x and 0.03 in y is about 0.036 away and passes; one off by 0.04 on both is about
            // 0.057 away and fails.
            EXPECT_LT(glm::length(p - w.wheelModel->Position()), 0.05f)
                << w.wheelCollider->gameObject()->Name();
            // Looks at direct children only, and the name and the mesh must belong to the same
            // child. The |= keeps an earlier match when later children do not fit.
            bool tyre = false;
            for (Transform* c : w.wheelModel->Children())
                tyre |= c->gameObject()->Name() == "Tyre" && HasMesh(c);
            EXPECT_TRUE(tyre) << "the wheel model has no tyre mesh";
        }

        // sounds
        auto* audio = v->GetComponent<VehicleAudio>();
        ASSERT_NE(audio, nullptr);
        EXPECT_TRUE(audio->audioSource && audio->engine.audioSource && audio->wheels.skidAudioSource);
        EXPECT_TRUE(audio->hornClip && audio->impactClip && audio->brakeClip && audio->specialClip);
        EXPECT_TRUE(audio->engine.audioSource->loop && audio->wheels.skidAudioSource->clip);
        EXPECT_GE(audio->engine.gears, 2);
        auto* es = audio->engine.audioSource->gameObject()->GetComponent<EngineSound>();
        ASSERT_NE(es, nullptr);
        // Two set references are not enough: they must be different clips, so one clip assigned to
        // both fields fails.
        EXPECT_TRUE(es->audioClipInt && es->audioClipExt && es->audioClipInt.get() != es->audioClipExt.get());
        EXPECT_NE(v->GetComponent<CarInput>(), nullptr);
        // Removes the vehicle at once, so the next template wakes without this one beside it.
        World::Get().DestroyImmediate(v);
    }
}

// The reflected method `name` of the object a call targets, walking base types.
const MethodInfo* MethodOf(Object* target, const std::string& name) {
    // typeid on the dereferenced pointer gives the object's real class, so the search starts at
    // the most derived type and climbs through base. A type the registry does not know gives null
    // and ends the loop straight away.
    auto find = [&](Component* c) -> const MethodInfo* {
        for (const TypeInfo* t = TypeRegistry::Find(std::type_index(typeid(*c))); t; t = t->base)
            if (const MethodInfo* m = t->FindMethod(name)) return m;
        return nullptr;
    };
    // A call aimed at a component is settled by that component alone, with no look at its
    // neighbours. A call aimed at a game object tries its components in order and takes the first
    // that has the method. Any other target gives null.
    if (auto* c = dynamic_cast<Component*>(target)) return find(c);
    if (auto* g = dynamic_cast<GameObject*>(target))
        for (Component* c : g->GetComponents<Component>())
            if (const MethodInfo* m = find(c)) return m;
    return nullptr;
}

// Works in both directions: each binding found must resolve to a method, and each name in the
// fixed list must have been reached by some binding. The first catches a renamed handler, the
// second a control that was dropped or left unbound.
TEST_F(DrivingWiring, PlayHudControlsCallExistingMethodsAndTheControllerIsWired) {
    SceneHandle h = SceneManager::LoadScene("Play", LoadSceneMode::Additive);
    ASSERT_TRUE(h.isLoaded);
    Frame();
    std::set<std::string> called;
    // ASSERT inside this lambda returns from the lambda, not from the test. A broken binding
    // therefore skips the remaining calls of that one event, while the other controls are still
    // checked.
    auto check = [&](const EventBinding& e, const std::string& where) {
        for (const PersistentCall& c : e.calls) {
            Object* target = c.target.GetObject();
            ASSERT_NE(target, nullptr) << where << ": " << c.method << " has no target";
            const MethodInfo* m = MethodOf(target, c.method);
            ASSERT_NE(m, nullptr) << where << ": no method " << c.method;
            if (c.argKind != ArgKind::None)
                EXPECT_EQ(m->arg, c.argKind) << where << ": " << c.method;
            else
                EXPECT_EQ(m->arg, ArgKind::None) << where << ": " << c.method << " needs an argument";
            // Reached only once the target and method were found, so a name bound to nothing does
            // not count as called. A wrong argument kind is reported but the name is still
            // recorded.
            called.insert(c.method);
        }
    };
    for (GameObject* r : h.scene->GetRootGameObjects()) {
        for (Button* b : r->GetComponentsInChildren<Button>(true))
            check(b->onClick, std::string(b->gameObject()->Name()));
        for (EventTrigger* t : r->GetComponentsInChildren<EventTrigger>(true))
            for (const EventTriggerEntry& e : t->triggers)
                check(e.callback, std::string(t->gameObject()->Name()));
    }
    for (const char* m : {"VehicleAccel",      "VehicleBrake",
                          "VehicleSteer",      "buttonP",
                          "buttonR",           "buttonN",
                          "buttonD",           "tombolHandbrake",
                          "TombolLampuUtama",  "TombolLampuKiri",
                          "TombolLampuKanan",  "TombolLampuHazard",
                          "TombolLampuJauh",   "TombolLampuJauhMati",
                          "TombolLampuStrobo", "TombolHorn",
                          "TombolSpecialHorn", "TombolWiper",
                          "BukaPintuKiri",     "BukaPintuKanan",
                          "BukaPintuAtas",     "BukaPintuBawah",
                          "CameraSopir",       "CameraFollow",
                          "CameraOrbit",       "NextCameraMode",
                          "SembunyiKontrol",   "TombolHome",
                          "TombolNextMap"})
        EXPECT_TRUE(called.count(m)) << "no HUD control calls " << m;

    GameManager* gm = nullptr;
    // Searches the root objects themselves and not their children, so the GameManager has to sit
    // on a root of the scene.
    for (GameObject* r : h.scene->GetRootGameObjects())
        if (auto* g = r->GetComponent<GameManager>()) gm = g;
    ASSERT_NE(gm, nullptr);
    EXPECT_TRUE(gm->Uang && gm->IndRetingKiri && gm->IndRetingKanan && gm->IndLampu && gm->IndLampuJauh &&
                gm->PanelTopMenu && gm->PanelKontrol && gm->PanelFinish && gm->ButtonFuel &&
                gm->ButtonPickup && gm->ButtonBukaPintu && gm->ButtonKapal && gm->ButtonPintuKapal &&
                gm->PanelSembunyi && gm->KontrolTombol && gm->KontrolSetir && gm->cameraControl);
    EXPECT_NE(gm->GetComponent<DesktopControls>(), nullptr);
    // the wheel panel carries what the on-screen wheel needs
    auto* setir = gm->KontrolSetir->GetComponentInChildren<Setir>(true);
    ASSERT_NE(setir, nullptr);
    ASSERT_TRUE(setir->setir);
    EXPECT_NE(setir->setir->gameObject()->GetComponent<CanvasGroup>(), nullptr);
    // gauges and gearbox HUD
    SpeedoMeter* speedo = nullptr;
    Transmisi* trans = nullptr;
    for (GameObject* r : h.scene->GetRootGameObjects()) {
        // Unlike the GameManager, these are searched for through the whole hierarchy below each
        // root.
        if (auto* s = r->GetComponentInChildren<SpeedoMeter>(true)) speedo = s;
        if (auto* t = r->GetComponentInChildren<Transmisi>(true)) trans = t;
    }
    ASSERT_TRUE(speedo && trans);
    EXPECT_TRUE(speedo->needleRPM && speedo->needleSpeed && speedo->RPMText && speedo->GearText);
    EXPECT_TRUE(trans->persenelengP && trans->persenelengR && trans->persenelengN && trans->persenelengD &&
                trans->Maju && trans->Mundur && trans->Netral && trans->handBrake && trans->IndParkir &&
                trans->warningGear && trans->warningBrake);
    // names scripts use stay unique
    for (const char* name : {"Home", "Continue", "PanelLoadingMap", "CanvasLoading"}) {
        // Counted over all roots together, so the same name under two different roots gives 2 and
        // fails, just as a missing one gives 0.
        int n = 0;
        for (GameObject* r : h.scene->GetRootGameObjects())
            for (Transform* t : r->GetComponentsInChildren<Transform>(true))
                n += t->gameObject()->Name() == name;
        EXPECT_EQ(n, 1) << name;
    }
}

// Runs what a touch on `trigger` runs for one kind of pointer event.
void Fire(EventTrigger* trigger, EventTriggerType type) {
    // Runs the callback directly, with no pointer or hit test involved. Every entry of the given
    // type runs, in list order. If none matches nothing happens, so the caller must check the
    // effect.
    for (const EventTriggerEntry& e : trigger->triggers)
        if (e.eventID == type) e.callback.Invoke();
}
// Reads the bindings without invoking them, for handlers whose effect the test cannot see in the
// lamp state.
bool Calls(EventTrigger* trigger, EventTriggerType type, const std::string& method) {
    for (const EventTriggerEntry& e : trigger->triggers)
        if (e.eventID == type)
            for (const PersistentCall& c : e.callback.calls)
                if (c.method == method) return true;
    return false;
}

TEST_F(DrivingWiring, HudPedalsLightTheBrakeAndReversingLampsOfTheBus) {
    SceneHandle h = SceneManager::LoadScene("Play", LoadSceneMode::Additive);
    ASSERT_TRUE(h.isLoaded);
    Frames(2);
    GameManager* gm = nullptr;
    Transmisi* trans = nullptr;
    for (GameObject* r : h.scene->GetRootGameObjects()) {
        if (auto* g = r->GetComponent<GameManager>()) gm = g;
        if (auto* t = r->GetComponentInChildren<Transmisi>(true)) trans = t;
    }
    ASSERT_TRUE(gm && trans);
    VehicleLamp* lamp = gm->vehicleLamp.get();
    ASSERT_NE(lamp, nullptr) << "the bus was placed and its lamps taken";
    ASSERT_TRUE(lamp->LampuBelakang && lamp->LampuNyalaBelakang);
    // Returns null when the set has no child of that name or the child has no EventTrigger. The
    // same names recur in different sets, so the set decides which pedal is meant.
    auto pedal = [](GameObject* set, const char* name) {
        Transform* t = set->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<EventTrigger>() : nullptr;
    };
    // Every pedal set's brake: lamps on while held, off with the brake-release sound when let go.
    for (GameObject* set : {trans->Maju.get(), trans->Mundur.get(), trans->Netral.get()}) {
        SCOPED_TRACE(std::string(set->Name()));
        EventTrigger* brake = pedal(set, "Brake");
        ASSERT_NE(brake, nullptr);
        Fire(brake, EventTriggerType::PointerDown);
        EXPECT_TRUE(lamp->LampuNyalaBelakang->activeSelf());
        // Compares material pointers: the renderer must hold the very material the lamp component
        // refers to, not a copy that looks the same.
        EXPECT_EQ(lamp->LampuBelakang->sharedMaterial(), lamp->LampuMerah.get());
        Fire(brake, EventTriggerType::PointerUp);
        EXPECT_FALSE(lamp->LampuNyalaBelakang->activeSelf());
        // Besides testing the release, this shows the lamps are dark again before the next set's
        // brake is pressed, so a later pass cannot come from a lamp left on.
        EXPECT_EQ(lamp->LampuBelakang->sharedMaterial(), lamp->LampuMati.get());
        // TombolLampuRemMati is the handler that plays the brake release (DoBrake).
        EXPECT_TRUE(Calls(brake, EventTriggerType::PointerUp, "TombolLampuRemMati"));
    }
    // The reverse pedal shows the reversing lamps while held.
    EventTrigger* reverse = pedal(trans->Mundur, "Gas");
    ASSERT_NE(reverse, nullptr);
    Fire(reverse, EventTriggerType::PointerDown);
    EXPECT_EQ(lamp->LampuBelakang->sharedMaterial(), lamp->LampuPutih.get());
    Fire(reverse, EventTriggerType::PointerUp);
    EXPECT_EQ(lamp->LampuBelakang->sharedMaterial(), lamp->LampuMati.get());
    // Driving forward does not.
    EventTrigger* gas = pedal(trans->Maju, "Gas");
    ASSERT_NE(gas, nullptr);
    Fire(gas, EventTriggerType::PointerDown);
    // The lens was shown to be back on LampuMati just before, so this proves that pressing the
    // forward pedal leaves it unchanged.
    EXPECT_EQ(lamp->LampuBelakang->sharedMaterial(), lamp->LampuMati.get());
    Fire(gas, EventTriggerType::PointerUp);
}

}  // namespace
}  // namespace ew
