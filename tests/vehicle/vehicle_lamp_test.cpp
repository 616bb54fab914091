// The lamps: the indicator state machine, the head, brake, reverse and high-beam pairs with the
// main lamps on and off, the strobe swap, the HUD icons following the headlamp switch, and the
// model preparation that wires the lamp fields from part names.
#include "vehicle/vehicle_lamp.h"

#include <gtest/gtest.h>

#include "platform/physics/register_physics.h"
#include "platform/ui/rect_transform.h"
#include "support/test_world.h"
#include "vehicle/color_img.h"
#include "vehicle/lamp_generate.h"
#include "vehicle/register_vehicle_systems.h"

namespace ew::test {
namespace {

// Presses the lamp buttons on a bus built from bare renderers and checks which shared material
// each renderer shows and which light objects are active. Every renderer starts on the same model
// material, so a changed name shows that a lamp method wrote to it. The tests call the methods
// directly or by name through the type registry, which is why the types are registered before
// anything is built. A second fixture further down covers the step that fills the same fields from
// the names of a model's parts.
class Lamps : public TestWorld {
public:
    // The fixture owns the materials, and the renderers and the lamp are handed plain pointers to
    // them. They must stay alive for as long as a test uses the bus.
    std::unique_ptr<Material> model = Mat("Model"), mati = Mat("Mati"), kuning = Mat("Kuning"),
                              merah = Mat("Merah"), putih = Mat("Putih"), stroboOff = Mat("StroboOff"),
                              stroboOn = Mat("StroboOn");
    GameObject* root = nullptr;
    VehicleLamp* lamp = nullptr;
    static std::unique_ptr<Material> Mat(const char* name) {
        auto m = std::make_unique<Material>(Shader::Find("Standard"));
        // The name is how the tests tell materials apart, so each needs its own.
        m->SetName(name);
        return m;
    }
    MeshRenderer* Part(const char* name) {
        auto* r = Make(name, root)->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(model.get());
        return r;
    }
    void SetUp() override {
        RegisterVehicleSystemsTypes();
        Build();
    }
    // A fresh vehicle with every lamp part on the model's own material.
    void Build() {
        root = Make("Bus");
        // Inactive while the fields are filled, so that waking, which hides the four light
        // objects, finds them already assigned. A second call leaves the earlier bus in the world
        // and points root and lamp at the new one.
        root->SetActive(false);
        lamp = root->AddComponent<VehicleLamp>();
        lamp->LampuDepan = Part("Lampu_Depan");
        lamp->LampuBelakang = Part("Lampu_Belakang");
        lamp->LampuBelakangG = Part("LampuBelakangG");
        lamp->LampuRetingKiri = Part("Lampu_Reting_Kiri");
        lamp->LampuRetingKiriG = Part("LampuRetingKiriG");
        lamp->LampuRetingKanan = Part("Lampu_Reting_Kanan");
        lamp->LampuRetingKananG = Part("LampuRetingKananG");
        lamp->StroboLamp = Part("StroboLamp");
        lamp->StroboList = Part("StroboList");
        // The object names differ from the field names here: the field LampuNyalaDepan holds the
        // object called LampuDepan.
        lamp->LampuNyalaDepan = Make("LampuDepan", root);
        lamp->LampuNyalaBelakang = Make("LampuBelakang", root);
        lamp->LampuJauh = Make("LampuJauh", root);
        lamp->Reting = Make("Reting", root);
        lamp->LampuMati = mati.get();
        lamp->LampuKuning = kuning.get();
        lamp->LampuMerah = merah.get();
        lamp->LampuPutih = putih.get();
        lamp->LampuStroboOff = stroboOff.get();
        lamp->LampuStroboOn = stroboOn.get();
        root->SetActive(true);
    }
    static std::string Of(MeshRenderer* r) { return std::string(r->sharedMaterial()->Name()); }
};

TEST_F(Lamps, WakingHidesTheLightObjectsAndKeepsTheModelMaterials) {
    for (GameObject* g : {lamp->LampuNyalaDepan.get(), lamp->LampuNyalaBelakang.get(), lamp->LampuJauh.get(),
                          lamp->Reting.get()})
        EXPECT_FALSE(g->activeSelf()) << g->Name();
    // Waking leaves the renderers alone and does not put the Mati material on them. Later tests
    // rely on this: "Model" there means that no lamp method has touched the renderer yet.
    EXPECT_EQ(Of(lamp->LampuDepan), "Model");
    EXPECT_EQ(Of(lamp->LampuRetingKiri), "Model");
    EXPECT_FALSE(lamp->LampuOn || lamp->isShowing || lamp->isKiri || lamp->isKanan || lamp->isHazard ||
                 lamp->isStrobo);
}

TEST_F(Lamps, IndicatorStateMachine) {
    enum S { Off, Left, Right, Hazard };
    // The order matters: these values index the columns of the table below and are cast from the
    // loop counter. The states index its rows in the same way.
    enum B { Kiri, Kanan, Haz };
    // Button presses that reach each state from Off.
    const std::vector<B> reach[] = {{}, {Kiri}, {Kanan}, {Haz}};
    // A state's own button switches it off, and another button changes straight to its state
    // without passing through Off. From Left, for example, Kiri gives Off, Kanan gives Right and
    // Haz gives Hazard.
    const S next[4][3] = {
        /* Off    */ {Left, Right, Hazard},
        /* Left   */ {Off, Right, Hazard},
        /* Right  */ {Left, Off, Hazard},
        /* Hazard */ {Left, Right, Off},
    };
    auto press = [&](B b) {
        if (b == Kiri) lamp->TombolLampuKiri();
        if (b == Kanan) lamp->TombolLampuKanan();
        if (b == Haz) lamp->TombolLampuHazard();
    };
    auto state = [&] {
        // The three flags are added as 0 or 1, so a sum above 1 would mean two modes at once. It
        // is checked at every read of the state, also on the way into the state under test.
        EXPECT_LE(lamp->isKiri + lamp->isKanan + lamp->isHazard, 1);
        return lamp->isKiri ? Left : lamp->isKanan ? Right : lamp->isHazard ? Hazard : Off;
    };
    const char* names[] = {"Off", "Left", "Right", "Hazard"};
    for (int s = 0; s < 4; ++s) {
        for (int b = 0; b < 3; ++b) {
            SCOPED_TRACE(testing::Message() << "from " << names[s] << " button " << b);
            // Back to Off (from wherever the last row ended), then into the state under test.
            while (state() != Off) press(state() == Left ? Kiri : state() == Right ? Kanan : Haz);
            for (B p : reach[s]) press(p);
            // Stops the test if the starting state was not reached, since the row's result would
            // then mean nothing.
            ASSERT_EQ(state(), s);
            press(static_cast<B>(b));
            const S n = next[s][b];
            EXPECT_EQ(state(), n);
            // Lamps: left amber in Left and Hazard, right amber in Right and Hazard, off otherwise.
            const bool leftLit = n == Left || n == Hazard, rightLit = n == Right || n == Hazard;
            // The unlit side must show Mati and not Model, even after the very first press, so a
            // press writes both sides and not just the one it lights.
            EXPECT_EQ(Of(lamp->LampuRetingKiri), leftLit ? "Kuning" : "Mati");
            EXPECT_EQ(Of(lamp->LampuRetingKiriG), leftLit ? "Kuning" : "Mati");
            EXPECT_EQ(Of(lamp->LampuRetingKanan), rightLit ? "Kuning" : "Mati");
            EXPECT_EQ(Of(lamp->LampuRetingKananG), rightLit ? "Kuning" : "Mati");
            // One object serves both sides: it is active in Left, Right and Hazard alike.
            EXPECT_EQ(lamp->Reting->activeSelf(), n != Off);
        }
    }
}

TEST_F(Lamps, BrakeReverseAndHighBeamReturnToWhatTheMainLampsSay) {
    // A row gives the main lamp state, the buttons pressed after it, the material names expected
    // on LampuDepan, LampuBelakang and LampuBelakangG, and whether the tail, front and high-beam
    // light objects are active.
    struct Row {
        const char* what;
        bool mainOn;
        std::vector<const char*> presses;  // called by name, as the HUD buttons do
        const char* head;
        const char* tail;
        const char* tailG;
        bool glow, beams, highBeam;
    } rows[] = {
        {"main on", true, {}, "Putih", "Merah", "Merah", true, true, false},
        {"main on, brake pressed", true, {"TombolLampuRem"}, "Putih", "Merah", "Merah", true, true, false},
        {"main on, brake released",
         true,
         {"TombolLampuRem", "TombolLampuRemMati"},
         "Putih",
         "Merah",
         "Merah",
         true,
         true,
         false},
        {"main off, brake pressed", false, {"TombolLampuRem"}, "Model", "Merah", "Merah", true, false, false},
        {"main off, brake released",
         false,
         {"TombolLampuRem", "TombolLampuRemMati"},
         "Model",
         "Mati",
         "Mati",
         false,
         false,
         false},
        {"main off, high beam", false, {"TombolLampuJauh"}, "Putih", "Model", "Model", false, false, true},
        {"main off, high beam released",
         false,
         {"TombolLampuJauh", "TombolLampuJauhMati"},
         "Mati",
         "Model",
         "Model",
         false,
         false,
         false},
        {"main on, high beam released",
         true,
         {"TombolLampuJauh", "TombolLampuJauhMati"},
         "Putih",
         "Merah",
         "Merah",
         true,
         true,
         false},
        {"main on, reversing", true, {"TombolLampuMundur"}, "Putih", "Putih", "Merah", true, true, false},
        {"main on, reverse ended",
         true,
         {"TombolLampuMundur", "TombolLampuMundurMati"},
         "Putih",
         "Merah",
         "Merah",
         true,
         true,
         false},
        {"main off, reverse ended",
         false,
         {"TombolLampuMundur", "TombolLampuMundurMati"},
         "Model",
         "Mati",
         "Model",
         false,
         false,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Each row needs a bus whose lamps were never pressed, because "Model" can only be
        // expected on renderers that no earlier row has changed.
        Build();
        if (r.mainOn) lamp->TombolLampuUtama();
        EXPECT_EQ(lamp->LampuOn, r.mainOn);
        // Call reports whether the method was found by that name, so a renamed or unregistered
        // method fails here with its name.
        for (const char* p : r.presses) EXPECT_TRUE(TypeRegistry::Call(lamp, p)) << p;
        EXPECT_EQ(Of(lamp->LampuDepan), r.head);
        // The release depends on the main lamps. With them off, pressing and releasing the brake
        // takes this renderer from Model to Merah to Mati; with them on, it ends on Merah.
        EXPECT_EQ(Of(lamp->LampuBelakang), r.tail);
        // Reverse does not write this renderer, unlike the brake: after reversing with the main
        // lamps off it still shows Model, while LampuBelakang shows Mati.
        EXPECT_EQ(Of(lamp->LampuBelakangG), r.tailG);
        EXPECT_EQ(lamp->LampuNyalaBelakang->activeSelf(), r.glow);
        EXPECT_EQ(lamp->LampuNyalaDepan->activeSelf(), r.beams);
        EXPECT_EQ(lamp->LampuJauh->activeSelf(), r.highBeam);
    }
}

TEST_F(Lamps, MainLampsToggleAndSetEveryActiveHudIcon) {
    auto icon = [&](const char* name, bool active) {
        auto* g = Make(name);
        g->AddComponent<RectTransform>();
        auto* img = g->AddComponent<Image>();
        auto* c = g->AddComponent<ColorImg>();
        // The first colour is the one shown with the lamps off, the second with them on.
        c->colors = {Color::gray(), Color::yellow()};
        g->SetActive(active);
        return img;
    };
    Image* shown = icon("IconLampu", true);
    Image* hidden = icon("IconHidden", false);
    lamp->TombolLampuUtama();
    EXPECT_TRUE(lamp->isShowing && lamp->LampuOn);
    EXPECT_EQ(shown->color, Color::yellow());
    // White is the colour the image had before, so the press left the hidden icon alone.
    EXPECT_EQ(hidden->color, Color::white()) << "an inactive icon is not in the scene's search";
    lamp->TombolLampuUtama();
    EXPECT_FALSE(lamp->isShowing || lamp->LampuOn);
    // The icon returns to the first colour and not to its initial white.
    EXPECT_EQ(shown->color, Color::gray());
    // Switching off writes Mati; the model's own material does not come back once the main lamps
    // have been used.
    EXPECT_EQ(Of(lamp->LampuDepan), "Mati");
    EXPECT_EQ(Of(lamp->LampuBelakang), "Mati");
    EXPECT_EQ(Of(lamp->LampuBelakangG), "Mati");
    EXPECT_FALSE(lamp->LampuNyalaDepan->activeSelf());
    EXPECT_FALSE(lamp->LampuNyalaBelakang->activeSelf());
}

TEST_F(Lamps, StrobeSwapsBothStrobeRenderers) {
    lamp->TombolLampuStrobo();
    EXPECT_TRUE(lamp->isStrobo);
    EXPECT_EQ(Of(lamp->StroboLamp), "StroboOn");
    EXPECT_EQ(Of(lamp->StroboList), "StroboOn");
    lamp->TombolLampuStrobo();
    EXPECT_FALSE(lamp->isStrobo);
    // The second press writes the StroboOff material to both and does not restore the model's
    // material.
    EXPECT_EQ(Of(lamp->StroboLamp), "StroboOff");
    EXPECT_EQ(Of(lamp->StroboList), "StroboOff");
}

// ---- model preparation ----

class LampModel : public TestWorld {
public:
    void SetUp() override {
        RegisterPhysicsTypes();
        RegisterVehicleSystemsTypes();
    }
    static void SetBoxLength(GameObject* g, float length) {
        // The collider is added and sized through the type registry by name, so the physics types
        // must be registered first.
        Component* box = TypeRegistry::AddComponentByName(g, "BoxCollider");
        // A failed assertion leaves only this helper, and the test that called it carries on.
        ASSERT_NE(box, nullptr);
        // The field's getter yields an untyped address inside the component. The cast below is
        // right only while the field is a Vector3.
        const FieldInfo* size = box->type()->FindField("size");
        *static_cast<Vector3*>(size->get(box)) = {2.5f, 3, length};
    }
};

TEST_F(LampModel, FillsTheFieldsByNameWithTheDummyForMissingPartsAndPlacesTheLights) {
    auto* root = Make("BusModel");
    // The length decides where the lights go: 12 m puts the ends at z = 6 and z = -6.
    SetBoxLength(root, 12);
    auto renderer = [&](const char* name) { return Make(name, root)->AddComponent<MeshRenderer>(); };
    MeshRenderer* depan = renderer("Lampu_Depan");
    MeshRenderer* belakang = renderer("Lampu_Belakang");
    MeshRenderer* kiri = renderer("Lampu_Reting_Kiri");
    MeshRenderer* kiriG = renderer("LampuRetingKiriG");
    // Stands in for the parts that are not built here: LampuBelakangG, LampuRetingKananG,
    // StroboLamp and StroboList.
    MeshRenderer* dummy = renderer("Dummy");
    GameObject* beams = Make("LampuDepan", root);
    GameObject* glow = Make("LampuBelakang", root);
    GameObject* high = Make("LampuJauh", root);
    GameObject* reting = Make("Reting", root);
    // Hidden parts (as a lamp that already woke leaves them) are still found.
    beams->SetActive(false);
    reting->SetActive(false);
    auto* lamp = root->AddComponent<VehicleLamp>();
    // "Lampu_Reting_Kanan" is missing: left as it was.
    MeshRenderer* previous = Make("Elsewhere")->AddComponent<MeshRenderer>();
    // Gives the field a value from outside the model, so that "left as it was" can be told from
    // "set to null" and from "set to the dummy".
    lamp->LampuRetingKanan = previous;

    // Only parts found under their own names count. The four fields filled with the dummy and the
    // one left alone add nothing.
    EXPECT_EQ(lamp::Generate::Run(*lamp), 8) << "4 lamp renderers and 4 light objects by their own names";
    EXPECT_EQ(lamp->LampuDepan.get(), depan);
    EXPECT_EQ(lamp->LampuBelakang.get(), belakang);
    EXPECT_EQ(lamp->LampuRetingKiri.get(), kiri);
    EXPECT_EQ(lamp->LampuRetingKiriG.get(), kiriG);
    // The dummy is not used for this field, although it exists and the part is missing.
    EXPECT_EQ(lamp->LampuRetingKanan.get(), previous);
    for (MeshRenderer* r : {lamp->LampuBelakangG.get(), lamp->LampuRetingKananG.get(), lamp->StroboLamp.get(),
                            lamp->StroboList.get()})
        EXPECT_EQ(r, dummy);
    EXPECT_EQ(lamp->LampuNyalaDepan.get(), beams);
    EXPECT_EQ(lamp->LampuNyalaBelakang.get(), glow);
    EXPECT_EQ(lamp->LampuJauh.get(), high);
    EXPECT_EQ(lamp->Reting.get(), reting);
    // The positions come out of float arithmetic, so they are compared by distance and not
    // exactly.
    auto near = [](Vector3 a, Vector3 b) { return Vec3::Distance(a, b) < 1e-4f; };
    // The front lights sit 0.2 m ahead of the box's front end, 6 + 0.2, and the rear light 0.1 m
    // behind its back end, -(6 + 0.1).
    EXPECT_TRUE(near(beams->transform()->Position(), {0, 1, 6.2f}));
    EXPECT_TRUE(near(high->transform()->Position(), {0, 1, 6.2f}));
    EXPECT_TRUE(near(glow->transform()->Position(), {0, 0.8f, -6.1f}));
}

TEST_F(LampModel, WithoutDummyOrBoxTheFieldsStayAndNothingMoves) {
    auto* root = Make("Bare");
    GameObject* beams = Make("LampuDepan", root);
    beams->transform()->SetPosition({3, 3, 3});
    auto* lamp = root->AddComponent<VehicleLamp>();
    // The only match is the object LampuDepan, which fills LampuNyalaDepan.
    EXPECT_EQ(lamp::Generate::Run(*lamp), 1);
    // With no dummy to fall back on, the field stays null.
    EXPECT_EQ(lamp->LampuBelakangG.get(), nullptr);
    EXPECT_EQ(lamp->LampuNyalaDepan.get(), beams);
    // Exact equality works here because nothing may write the position: without a box there is no
    // length to place the light by.
    EXPECT_EQ(beams->transform()->Position(), Vector3(3, 3, 3));
    // Both gaps are reported as warnings, and the run still fills what it can.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no box collider"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Dummy\""));
}

}  // namespace
}  // namespace ew::test
