/*
 * Builds the fuel read-out, the three fuel panels and the shared contextual button slot, and hands
 * the created objects to the FuelSystem and GameManager fields that drive them at run time. The
 * FuelSystem is created early, because the buttons built after it name it as their click target.
 * From then on control runs through those buttons: a press calls a method, given by name, on
 * either the FuelSystem or the GameManager. Panels and contextual buttons are created inactive, so
 * the code holding the stored references has to switch them on.
 */
#include "fuel_ferry_hud.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/render/texture2d.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene/fuel_limit.h"
#include "scene/fuel_system.h"
#include "scene/game_manager.h"
#include "scene_kit.h"
#include "vehicle/blinker.h"

namespace ew::content {

namespace {

const Color kGlassHi{0.12f, 0.18f, 0.30f, 0.78f};
const Color kNavy{0.06f, 0.10f, 0.18f, 0.94f};
const Color kAmber{1.0f, 0.67f, 0.10f, 1};
const Color kGreen{0.12f, 0.68f, 0.36f, 1};
const Color kContext{0.10f, 0.55f, 0.30f, 0.92f};
const Color kGrey{0.30f, 0.34f, 0.42f, 1};
const Color kBody{0.85f, 0.9f, 0.95f, 1};

// A centred modal panel with a title and a body text, hidden until the game shows it.
RectTransform* Modal(SceneKit& k, GameObject* canvas, const std::string& name, const std::string& title,
                     const std::string& body) {
    // The rect hangs from the canvas centre, raised by 40. Callers add their buttons and extra
    // labels as children of the returned rect, so these hide and show together with the panel.
    RectTransform* p = k.UiCentered(name, canvas, {0.5f, 0.5f}, {0, 40}, {940, 460});
    k.Panel(p, kNavy);
    k.Label(k.UiCentered("Title", p->gameObject(), {0.5f, 1}, {0, -70}, {860, 80}), title, 54, kAmber,
            TextAnchor::MiddleCenter, true);
    k.Label(k.UiCentered("Body", p->gameObject(), {0.5f, 0.5f}, {0, 30}, {860, 120}), body, 34, kBody);
    // Hiding comes after the title and body are attached. Callers can go on adding children to the
    // inactive panel.
    p->gameObject()->SetActive(false);
    return p;
}

// Places a 380 x 100 button along the panel's bottom edge, with x counted from the middle. A pair
// at -210 and 210 covers -400 to -20 and 20 to 400, which leaves a gap of 40 and stays inside the
// 940-wide panel. The method is passed as text, so it has to match a method name the target
// answers to.
Button* PanelButton(SceneKit& k, RectTransform* panel, const std::string& name, float x, Color c,
                    const std::string& caption, Object* target, const std::string& method) {
    return k.MakeButton(k.UiCentered(name, panel->gameObject(), {0.5f, 0}, {x, 85}, {380, 100}), c, caption,
                        36, target, method);
}

}  // namespace

// Needs the GameManager already attached to its object, since the tank and its warning sound are
// added to that same object. The canvas becomes the parent of the panels, the top bar of the
// read-out, and kontrol of the contextual buttons.
void BuildFuelAndFerryHud(SceneKit& k, GameObject* canvas, GameObject* topBar, GameObject* kontrol,
                          GameManager& gm) {
    // ---- the read-out: x 1110-1515 of the 1920-wide top bar, left of the money
    RectTransform* box = k.Ui("Fuel", topBar, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {1110, 0}, {405, 84});
    k.Panel(box, kGlassHi);
    GameObject* root = box->gameObject();
    // The tank lives on the controller: never hidden with a panel, and the rewards reach its
    // freeUnlimitedFuel by name there.
    GameObject* ctl = gm.gameObject();
    auto* warning = ctl->AddComponent<AudioSource>();
    warning->clip = k.Load<AudioClip>("sounds/fuel_warning.wav");
    // The clip repeats until something stops it and does not start with the scene. A spatial blend
    // of 0 makes it a flat sound, equally loud wherever the camera is.
    warning->loop = true;
    warning->playOnAwake = false;
    warning->spatialBlend = 0;
    auto* fuel = ctl->AddComponent<FuelSystem>();
    gm.fuelSystem = fuel;
    fuel->audioSource = warning;
    fuel->PanelKontrol = kontrol;
    ew::Image* icon =
        k.Panel(k.Ui("fuelIcon", root, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {10, 0}, {60, 60}), Color::white());
    icon->sprite = k.Load<Texture2D>("ui/icons/fuel.png");
    icon->preserveAspect = true;
    // The picture ignores pointer hits, so it cannot take a press meant for something beneath it.
    // The gauge pictures below do the same.
    icon->raycastTarget = false;
    fuel->fuelIcon = icon;
    // the figures: gauge and number, hidden once fuel is unlimited
    RectTransform* figures = k.Ui("fuelText", root, {0, 0}, {0, 1}, {0, 0.5f}, {80, 0}, {250, 0});
    fuel->fuelText = figures->gameObject();
    RectTransform* back =
        k.Ui("Gauge", figures->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 12}, {150, 24});
    k.Panel(back, {0.03f, 0.05f, 0.09f, 0.9f})->raycastTarget = false;
    ew::Image* bar = k.Panel(k.UiStretch("fuelBar", back->gameObject()), kAmber);
    // A filled image is cut to its fill amount, so the bar can shrink without its rect being
    // resized.
    bar->type = ew::Image::Type::Filled;
    bar->fillMethod = ew::Image::FillMethod::Horizontal;
    bar->fillOrigin = 0;
    bar->raycastTarget = false;
    fuel->fuelBar = bar;
    k.Label(k.Ui("Caption", figures->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, -20}, {150, 30}),
            "FUEL", 22, {0.8f, 0.86f, 0.95f, 0.9f}, TextAnchor::MiddleLeft, true);
    Text* figure =
        k.Label(k.Ui("fuelTxt", figures->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {160, 0}, {95, 70}),
                "150", 44, Color::white(), TextAnchor::MiddleCenter, true);
    auto* blink = figure->gameObject()->AddComponent<Blinker>();
    // The blinker points at the object it sits on, so it acts on the number and leaves the gauge
    // and caption alone.
    blink->flashing_Label = figure->gameObject();
    blink->waktu = 0.4f;
    fuel->fuelTxt = figure;
    // Takes the same rect as the figures, 80 to 330 inside the box, and starts inactive because
    // the two would overlap. One must be hidden when the other is shown.
    Text* unlimited = k.Label(k.Ui("fuelUnlimitedIcon", root, {0, 0}, {0, 1}, {0, 0.5f}, {80, 0}, {250, 0}),
                              "∞ UNLIMITED", 34, kAmber, TextAnchor::MiddleCenter, true);
    unlimited->gameObject()->SetActive(false);
    fuel->fuelUnlimitedIcon = unlimited->gameObject();
    Button* more =
        k.MakeButton(k.Ui("ButtonFuelUnlimited", root, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-8, 0}, {64, 64}),
                     kContext, "∞", 40, fuel, "TombolFuelUnlimited");
    fuel->ButtonFuelUnlimited = more->gameObject();

    // ---- the panels
    RectTransform* limit = Modal(k, canvas, "PanelFuelLimit", "Fuel is limited",
                                 "Watch a short advertisement for unlimited fuel on this drive.");
    // The countdown component sits on the panel itself, which starts hidden, so it belongs to the
    // panel's own active state and not to the controller's.
    auto* countdown = limit->gameObject()->AddComponent<FuelLimit>();
    countdown->gameManager = &gm;
    countdown->countdownTxt =
        k.Label(k.UiCentered("Countdown", limit->gameObject(), {0.5f, 0.5f}, {250, -50}, {120, 90}), "5", 64,
                kAmber, TextAnchor::MiddleCenter, true);
    k.Label(k.UiCentered("Left", limit->gameObject(), {0.5f, 0.5f}, {-200, -50}, {420, 60}), "Fuel left:", 34,
            kBody, TextAnchor::MiddleRight);
    // The row reads from left to right without overlap: the caption covers -410 to 10, this figure
    // 20 to 140, and the countdown 190 to 310, measured from the panel's centre.
    fuel->fuelSisa =
        k.Label(k.UiCentered("fuelSisa", limit->gameObject(), {0.5f, 0.5f}, {80, -50}, {120, 60}), "150", 40,
                Color::white(), TextAnchor::MiddleCenter, true);
    PanelButton(k, limit, "FuelLimitClose", 0, kGrey, "CLOSE", fuel, "TombolTutupFuelLimit");
    fuel->PanelFuelLimit = limit->gameObject();

    RectTransform* more2 =
        Modal(k, canvas, "PanelFuelUnlimited", "Unlimited fuel",
              "Watch an advertisement and the tank stays full for the rest of this drive.");
    Button* watch =
        PanelButton(k, more2, "FuelUnlimitedWatch", -210, kGreen, "WATCH AD", &gm, "TombolUnlimitedBBM");
    // A second call on the same click: the GameManager's method was registered by MakeButton, and
    // this adds the handler that CANCEL uses. The watch button on the empty-tank panel has no such
    // second call.
    watch->onClick.AddCall(fuel, "TombolCancelFuelUnlimited");
    PanelButton(k, more2, "FuelUnlimitedCancel", 210, kGrey, "CANCEL", fuel, "TombolCancelFuelUnlimited");
    fuel->PanelFuelUnlimited = more2->gameObject();

    RectTransform* empty =
        Modal(k, canvas, "PanelFuelEmpty", "Out of fuel",
              "The tank is empty. Watch an advertisement for unlimited fuel, or leave the drive.");
    PanelButton(k, empty, "FuelEmptyWatch", -210, kGreen, "WATCH AD", &gm, "TombolUnlimitedBBM");
    PanelButton(k, empty, "FuelEmptyMenu", 210, kGrey, "MENU", &gm, "TombolHome");
    fuel->PanelFuelEmpty = empty->gameObject();

    // ---- the contextual slot (x 1575-1785, y 262-367 of 1920 x 1080): one button at a time
    auto context = [&](const std::string& name, const std::string& caption, const std::string& method) {
        // The three buttons get an identical rect, so two active at once would lie on top of each
        // other. Being children of kontrol, they also vanish whenever the driving controls are
        // hidden.
        RectTransform* rt = k.Ui(name, kontrol, {1, 1}, {1, 1}, {0.5f, 0.5f}, {-240, -315}, {210, 105});
        Button* b = k.MakeButton(rt, kContext, caption, 38, &gm, method);
        b->gameObject()->SetActive(false);
        return b->gameObject();
    };
    gm.ButtonFuel = context("ButtonFuel", "REFUEL", "TombolIsiBBM");
    gm.ButtonPintuKapal = context("ButtonPintuKapal", "RAMP", "TombolPintuKapal");
    gm.ButtonKapal = context("ButtonKapal", "DEPART", "TombolKapalMaju");
}

}  // namespace ew::content
