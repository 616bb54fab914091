/*
 * Draws the driving HUD's pictures and builds the HUD that uses them. WriteHudPictures paints the
 * gauges, needle, wheel, pedals and symbols as PNG files; BuildPlayHud lays out the widgets and
 * loads those files through the Hud helper. Pressing a widget calls a method, given by name, on
 * GameInput, GameManager, Transmisi or the camera controller. In return, widgets those components
 * work with are stored in their fields during the build. The dial constants are used by both
 * halves, so the painted scales and the needle settings agree.
 */
#include "play_hud.h"

#include <array>
#include <cmath>
#include <filesystem>
#include <string>

#include "camera/camera_controller.h"
#include "fuel_ferry_hud.h"
#include "gauge_readouts.h"
#include "image.h"
#include "platform/render/texture2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene/game_manager.h"
#include "scene_kit.h"
#include "trip_content.h"
#include "vehicle/color_img.h"
#include "vehicle/game_input.h"
#include "vehicle/setir.h"
#include "vehicle/speedo_meter.h"
#include "vehicle/transmisi.h"

namespace ew::content {

namespace {

using Picture = content::Image;
constexpr float kPi = 3.14159265f;
const Color kGlass{0.05f, 0.08f, 0.14f, 0.62f};
const Color kGlassHi{0.12f, 0.18f, 0.30f, 0.78f};
const Color kAmber{1.0f, 0.67f, 0.10f, 1};
const Color kRedBtn{0.80f, 0.18f, 0.16f, 0.85f};
// Resting tint of the tell-tales. GameManager receives the same value as its original colour, so
// both refer to one resting look.
const Color kDim{1, 1, 1, 0.30f};

// The gauges sweep 270 degrees, from lower left (135) clockwise to lower right (-135).
constexpr float kDialStart = 135, kDialEnd = -135;
// The full-scale values serve both the painted scale and SpeedoMeter's limits. After a change the
// pictures have to be written again, or the needle points at the wrong number.
constexpr float kMaxSpeed = 140;  // km/h
constexpr float kMaxRpm = 3000;   // a bus diesel

// Screen direction of a dial angle (degrees anticlockwise from up) in image pixels (y down).
void Dir(float deg, float& dx, float& dy) {
    // 0 gives (0, -1), straight up; 135 gives about (-0.71, 0.71), which is left and down. Both
    // signs are negative because the angle grows anticlockwise and y grows downwards.
    float a = deg * kPi / 180;
    dx = -std::sin(a);
    dy = -std::cos(a);
}

// Paints a dial from its scale: ticks at even steps, numbers on some of the long ticks, and the
// unit. minorPerMajor counts the intervals between long ticks; labelStep and redFrom are in the
// scale's own unit. maxValue should be a whole multiple of majorStep, since the steps are spread
// over the full range.
void WriteDial(const std::string& path, float maxValue, int majorStep, int minorPerMajor, int labelStep,
               float redFrom, const char* unit, bool unitAbove = false) {
    const int N = 512;
    const float c = N / 2.0f;
    Picture img(N, N, Rgba(0, 0, 0, 0));
    img.FillCircle(c, c, 250, Rgba(0.02f, 0.03f, 0.06f, 0.88f));
    img.FillCircle(c, c, 244, Rgba(0.10f, 0.13f, 0.20f, 0.9f));
    img.FillCircle(c, c, 236, Rgba(0.03f, 0.05f, 0.09f, 0.92f));
    // The speedometer has 140 / 20 * 4 = 28 steps of 5 km/h, the tachometer 3000 / 500 * 5 = 30
    // steps of 100 rpm. The loop includes the last step to draw the end mark.
    const int steps = static_cast<int>(maxValue / majorStep) * minorPerMajor;
    for (int i = 0; i <= steps; ++i) {
        float v = maxValue * i / steps;
        float deg = kDialStart + (kDialEnd - kDialStart) * (v / maxValue);
        float dx, dy;
        Dir(deg, dx, dy);
        bool major = i % minorPerMajor == 0;
        Rgba col = v >= redFrom ? Rgba(0.95f, 0.2f, 0.15f, 1) : Rgba(0.92f, 0.94f, 1, 1);
        float r0 = major ? 196 : 212, r1 = 228;
        img.Line(c + dx * r0, c + dy * r0, c + dx * r1, c + dy * r1, major ? 7 : 3, col);
        // Adding 0.5 rounds the float before it is cut to an integer. On the tachometer 500 is a
        // long tick, but 500 % 1000 is not 0, so only whole thousands get a number.
        if (major && static_cast<int>(v + 0.5f) % labelStep == 0) {
            // Scales above 1000 are labelled in thousands: 3000 is written as 3, matching the
            // x1000 in the unit.
            std::string s = std::to_string(static_cast<int>(v + 0.5f) / (maxValue > 1000 ? 1000 : 1));
            int w = Picture::TextWidth(s, 4);
            img.Text(static_cast<int>(c + dx * 160 - w / 2.0f), static_cast<int>(c + dy * 160 - 14), s, 4,
                     col);
        }
    }
    int w = Picture::TextWidth(unit, 3);
    // Above the pivot when the space under it holds a read-out (the tachometer's gear).
    img.Text(static_cast<int>(c - w / 2.0f), static_cast<int>(unitAbove ? c - 130 : c + 110), unit, 3,
             Rgba(0.6f, 0.7f, 0.85f, 1));
    img.WritePng(path);
}

void WriteNeedle(const std::string& path) {
    // Pointing up from the centre of the picture; the pivot is the centre.
    const int W = 64, H = 512;
    Picture img(W, H, Rgba(0, 0, 0, 0));
    // Runs from the tip at y 40 to 30 pixels past the pivot, so a short tail sticks out behind the
    // hub. The half width grows from 2 at the tip to almost 8 at the tail.
    for (int y = 40; y < H / 2 + 30; ++y) {
        float t = static_cast<float>(y - 40) / (H / 2 - 10);
        float half = 2.0f + 6.0f * std::min(1.0f, t);
        img.FillRect(static_cast<int>(W / 2 - half), y, static_cast<int>(W / 2 + half), y + 1,
                     Rgba(1, 0.28f, 0.12f, 1));
    }
    img.FillCircle(W / 2.0f, H / 2.0f, 22, Rgba(0.15f, 0.17f, 0.22f, 1));
    img.FillCircle(W / 2.0f, H / 2.0f, 12, Rgba(0.75f, 0.78f, 0.85f, 1));
    img.WritePng(path);
}

void WriteWheel(const std::string& path) {
    const int N = 512;
    const float c = N / 2.0f;
    Picture img(N, N, Rgba(0, 0, 0, 0));
    Rgba rim(0.13f, 0.14f, 0.16f, 1), hi(0.32f, 0.34f, 0.38f, 1);
    // The ring is stamped from discs half a degree apart. That is about 2 pixels at radius 220,
    // far less than the disc radius of 26, so the edge looks smooth.
    for (int i = 0; i < 720; ++i) {
        float a = 2 * kPi * i / 720;
        img.FillCircle(c + std::cos(a) * 220, c + std::sin(a) * 220, 26, rim);
    }
    for (int i = 0; i < 720; ++i) {
        float a = 2 * kPi * i / 720;
        img.FillCircle(c + std::cos(a) * 226, c + std::sin(a) * 226, 6, hi);
    }
    // three spokes: left, right and down
    img.Line(c - 205, c + 10, c - 60, c + 20, 44, rim);
    img.Line(c + 205, c + 10, c + 60, c + 20, 44, rim);
    img.Line(c, c + 60, c, c + 205, 50, rim);
    img.FillCircle(c, c + 20, 78, rim);
    img.FillCircle(c, c + 20, 60, hi);
    img.FillCircle(c, c + 20, 50, Rgba(0.18f, 0.19f, 0.22f, 1));
    // the top mark shows the wheel's turn
    img.FillRect(static_cast<int>(c - 12), 8, static_cast<int>(c + 12), 58, Rgba(1, 0.67f, 0.1f, 1));
    img.WritePng(path);
}

// The brake is the wide one, 256 by 360 against 180 by 360. The rectangles in BuildPlayHud have
// slightly different proportions; Sprite's preserveAspect keeps the drawing from being stretched
// to them.
void WritePedal(const std::string& path, bool wide) {
    const int W = wide ? 256 : 180, H = 360;
    Picture img(W, H, Rgba(0, 0, 0, 0));
    img.FillRect(6, 6, W - 6, H - 6, Rgba(0.16f, 0.17f, 0.19f, 1));
    img.FillRect(14, 14, W - 14, H - 14, Rgba(0.30f, 0.32f, 0.35f, 1));
    for (int y = 34; y < H - 30; y += 34) img.FillRect(26, y, W - 26, y + 14, Rgba(0.12f, 0.13f, 0.15f, 1));
    img.WritePng(path);
}

void WriteArrow(const std::string& path, bool left) {
    Picture img(128, 128, Rgba(0, 0, 0, 0));
    for (int x = 0; x < 80; ++x) {
        // Each column is one pixel wide and reaches from nothing at the tip to 49 either side at
        // the base. The right arrow runs the same columns backwards, 104 - x for 24 + x, a mirror
        // image about x 64.
        int half = x * 50 / 80;
        int px = left ? 24 + x : 104 - x;
        img.FillRect(px, 64 - half, px + 1, 64 + half, Rgba(1, 1, 1, 1));
    }
    img.WritePng(path);
}

void WriteHazard(const std::string& path) {
    Picture img(128, 128, Rgba(0, 0, 0, 0));
    const float ax = 64, ay = 14, bx = 10, by = 110, cx = 118, cy = 110;
    for (auto [x0, y0, x1, y1] :
         {std::array{ax, ay, bx, by}, std::array{bx, by, cx, cy}, std::array{cx, cy, ax, ay}})
        img.Line(x0, y0, x1, y1, 12, Rgba(1, 1, 1, 1));
    img.Line(64, 48, 64, 80, 10, Rgba(1, 1, 1, 1));
    img.FillCircle(64, 94, 6, Rgba(1, 1, 1, 1));
    img.WritePng(path);
}

void WriteStrobe(const std::string& path) {
    Picture img(128, 128, Rgba(0, 0, 0, 0));
    img.FillRect(14, 70, 114, 96, Rgba(1, 1, 1, 1));
    for (int i = 0; i < 5; ++i) {
        // Five rays fan out from 27 to 153 degrees in steps of 31.5. The middle one has a cosine
        // of 0 and so runs straight up, from (64, 46) to (64, 16).
        float a = kPi * (0.15f + 0.7f * i / 4.0f);
        img.Line(64 - std::cos(a) * 30, 60 - std::sin(a) * 14, 64 - std::cos(a) * 56, 60 - std::sin(a) * 44,
                 7, Rgba(1, 1, 1, 1));
    }
    img.WritePng(path);
}

// A light tile: the gear selector tints it (white = as drawn, blue = selected, red = brake on).
void WriteTile(const std::string& path) {
    Picture img(128, 128, Rgba(0, 0, 0, 0));
    img.FillRect(4, 4, 124, 124, Rgba(0.55f, 0.6f, 0.68f, 0.9f));
    img.FillRect(10, 10, 118, 118, Rgba(0.86f, 0.89f, 0.93f, 0.92f));
    img.WritePng(path);
}

// Short forms for the widgets and event bindings that BuildPlayHud repeats. It only holds
// references, so it must not outlive the kit and the manager it was made from.
struct Hud {
    SceneKit& k;
    GameManager& gm;
    Texture2D* Icon(const std::string& name) { return k.Load<Texture2D>("ui/icons/" + name + ".png"); }
    Texture2D* Pic(const std::string& name) { return k.Load<Texture2D>("ui/hud/" + name + ".png"); }

    // The picture takes no pointer input by default, so an icon lying on a button leaves the press
    // to the button. Pass true where the picture itself is the control, as for the pedals and the
    // wheel.
    ew::Image* Sprite(RectTransform* rt, Texture2D* tex, Color color = Color::white(), bool raycast = false) {
        ew::Image* img = k.Panel(rt, color);
        img->sprite = tex;
        img->preserveAspect = true;
        img->raycastTarget = raycast;
        return img;
    }
    // A square glass button with an icon (or a caption when `icon` is empty) and a small caption.
    Button* IconButton(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 pos, float size,
                       const std::string& icon, const std::string& caption, Object* target,
                       const std::string& method, ew::Image** iconOut = nullptr, Color bg = kGlass) {
        RectTransform* rt = k.Ui(name, parent, anchor, anchor, {0.5f, 0.5f}, pos, {size, size});
        // Without an icon the caption becomes the button's own text; with one the button's text
        // stays empty and the caption gets its own label at the bottom.
        Button* b = k.MakeButton(rt, bg, icon.empty() ? caption : "", icon.empty() ? 34 : 0, target, method);
        if (!icon.empty()) {
            // A name starting with hud/ is looked up among the painted pictures: hud/strobe
            // becomes ui/hud/strobe.png, while horn becomes ui/icons/horn.png. The icon moves up
            // by 10 when a caption needs the space below.
            ew::Image* img = Sprite(k.Ui("Icon", rt->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {0, caption.empty() ? 0 : 10}, {size * 0.56f, size * 0.56f}),
                                    icon.rfind("hud/", 0) == 0 ? Pic(icon.substr(4)) : Icon(icon));
            // Left untouched when there is no icon, so the caller has to set its pointer to null
            // first.
            if (iconOut) *iconOut = img;
            if (!caption.empty())
                k.Label(k.Ui("Caption", rt->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 4}, {0, 30}),
                        caption, 20, {0.85f, 0.9f, 1, 0.9f}, TextAnchor::MiddleCenter, true);
        }
        return b;
    }
    void Call(EventBinding& e, Object* target, const std::string& method, ArgValue arg = {}) {
        e.AddCall(target, method, std::move(arg));
    }
    // Adds a new entry on each call, even for a type that is already there; the brake pedal ends
    // up with two for pressing and two for releasing. Use the reference before calling On again,
    // since a further push_back can move the entries.
    EventBinding& On(EventTrigger* t, EventTriggerType type) {
        t->triggers.push_back({type, {}});
        return t->triggers.back().callback;
    }
    // A hold control: `method(down)` on press, `method(up)` on release.
    EventTrigger* Hold(GameObject* go, Object* target, const std::string& method, float down, float up) {
        auto* t = go->AddComponent<EventTrigger>();
        Call(On(t, EventTriggerType::PointerDown), target, method, down);
        Call(On(t, EventTriggerType::PointerUp), target, method, up);
        // Returned so that more calls can be hung on the same press and release.
        return t;
    }
};

}  // namespace

void WriteHudPictures(SceneKit& k) {
    std::error_code ec;
    std::filesystem::create_directories(k.FullPath("ui/hud"), ec);
    // A red limit of 1e9 lies beyond the scale, so no speed mark turns red. On the tachometer
    // below, the marks turn red from 2500.
    WriteDial(k.FullPath("ui/hud/speedometer.png"), kMaxSpeed, 20, 4, 20, 1e9f, "km/h");
    WriteDial(k.FullPath("ui/hud/tachometer.png"), kMaxRpm, 500, 5, 1000, 2500, "x1000 rpm", true);
    WriteNeedle(k.FullPath("ui/hud/needle.png"));
    WriteWheel(k.FullPath("ui/hud/steering_wheel.png"));
    WritePedal(k.FullPath("ui/hud/pedal_accel.png"), false);
    WritePedal(k.FullPath("ui/hud/pedal_brake.png"), true);
    WriteArrow(k.FullPath("ui/hud/arrow_left.png"), true);
    WriteHazard(k.FullPath("ui/hud/hazard.png"));
    WriteTile(k.FullPath("ui/hud/tile.png"));
    WriteStrobe(k.FullPath("ui/hud/strobe.png"));
    WriteArrow(k.FullPath("ui/hud/arrow_right.png"), false);
}

// Builds the whole HUD in one pass and fills fields of GameManager, Transmisi, Setir and
// SpeedoMeter as it goes. A component is added before the widgets that call it, because a binding
// takes its target as a pointer when it is made.
void BuildPlayHud(SceneKit& k, GameObject* canvas, GameObject* topBar, GameManager& gm,
                  CameraController& cam) {
    Hud h{k, gm};
    GameObject* ctl = gm.gameObject();
    auto* input = ctl->AddComponent<GameInput>();

    // ---- money, at the right of the top bar
    RectTransform* money = k.Ui("Money", topBar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-24, 0}, {360, 80});
    k.Panel(money, kGlassHi);
    h.Sprite(k.Ui("Coin", money->gameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {12, 0}, {60, 60}),
             h.Icon("coin"), kAmber);
    gm.Uang = k.Label(k.Ui("Uang", money->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {-16, 0}, {-112, 0}),
                      "0", 44, Color::white(), TextAnchor::MiddleRight, true);
    gm.PanelTopMenu = topBar;

    // ---- the driving controls
    RectTransform* kontrol = k.UiStretch("PanelKontrol", canvas);
    gm.PanelKontrol = kontrol->gameObject();
    // Everything the hide button fades: the function buttons and camera buttons. Pedals,
    // steering and gauges stay.
    RectTransform* sembunyi = k.UiStretch("PanelSembunyi", kontrol->gameObject());
    gm.PanelSembunyi = sembunyi->gameObject()->AddComponent<CanvasGroup>();
    GameObject* fn = sembunyi->gameObject();

    // steering: buttons or the wheel, by the stored mode (GameManager.PilihKemudi shows one)
    RectTransform* tombol =
        k.Ui("KontrolTombol", kontrol->gameObject(), {0, 0}, {0, 0}, {0, 0}, {40, 40}, {440, 220});
    for (int side = 0; side < 2; ++side) {
        RectTransform* b = k.Ui(side == 0 ? "SteerLeft" : "SteerRight", tombol->gameObject(), {0, 0}, {0, 0},
                                {0, 0}, {side * 230.0f, 0}, {210, 210});
        k.Panel(b, kGlass);
        h.Sprite(k.UiCentered("Icon", b->gameObject(), {0.5f, 0.5f}, {0, 0}, {120, 120}),
                 h.Pic(side == 0 ? "arrow_left" : "arrow_right"));
        // Left sends -1 and right 1 on the press; letting go sends 0.
        h.Hold(b->gameObject(), input, "VehicleSteer", side == 0 ? -1.0f : 1.0f, 0.0f);
    }
    gm.KontrolTombol = tombol->gameObject();
    RectTransform* setirPanel =
        k.Ui("KontrolSetir", kontrol->gameObject(), {0, 0}, {0, 0}, {0, 0}, {30, 30}, {400, 400});
    auto* setir = setirPanel->gameObject()->AddComponent<Setir>();
    RectTransform* wheel = k.UiStretch("Setir", setirPanel->gameObject());
    setir->setir = h.Sprite(wheel, h.Pic("steering_wheel"), Color::white(), true);
    wheel->gameObject()->AddComponent<EventTrigger>();
    wheel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    gm.KontrolSetir = setirPanel->gameObject();

    // pedals at the bottom right: one set per gear group, shown by the gear selector
    auto* trans = kontrol->gameObject()->AddComponent<Transmisi>();
    GameObject* sets[3];
    const char* setNames[] = {"Maju", "Mundur", "Netral"};
    // What the pedal sends in each set: the reverse pedal asks for negative acceleration, and in
    // neutral a press sends 0, the same as letting go.
    const float accel[] = {1, -1, 0};
    // The three sets lie on the same spot and each has its own brake, so a brake pedal is there
    // whichever set is showing. Only the forward set starts active.
    for (int i = 0; i < 3; ++i) {
        RectTransform* set =
            k.Ui(setNames[i], kontrol->gameObject(), {1, 0}, {1, 0}, {1, 0}, {-30, 30}, {480, 330});
        sets[i] = set->gameObject();
        RectTransform* brake = k.Ui("Brake", set->gameObject(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {230, 300});
        h.Sprite(brake, h.Pic("pedal_brake"), Color::white(), true);
        EventTrigger* bt = h.Hold(brake->gameObject(), input, "VehicleBrake", 1.0f, 0.0f);
        // The pedal lights the brake lamps; letting go puts them out with the brake-release hiss.
        h.Call(h.On(bt, EventTriggerType::PointerDown), &gm, "TombolLampuRem");
        h.Call(h.On(bt, EventTriggerType::PointerUp), &gm, "TombolLampuRemMati");
        k.Label(k.Ui("Caption", brake->gameObject(), {0, 1}, {1, 1}, {0.5f, 0}, {0, 4}, {0, 30}), "BRAKE", 24,
                {1, 1, 1, 0.8f}, TextAnchor::MiddleCenter, true);
        RectTransform* gas = k.Ui("Gas", set->gameObject(), {1, 0}, {1, 0}, {1, 0}, {0, 0}, {170, 330});
        ew::Image* gasImg =
            h.Sprite(gas, h.Pic("pedal_accel"), i == 2 ? Color{1, 1, 1, 0.45f} : Color::white(), true);
        (void)gasImg;
        EventTrigger* t = h.Hold(gas->gameObject(), input, "VehicleAccel", accel[i], 0.0f);
        // Pressing the pedal with the parking brake on, or out of gear, says why nothing moves.
        if (i < 2)
            h.Call(h.On(t, EventTriggerType::PointerDown), trans, "tombolWarningHandbrake");
        else
            h.Call(h.On(t, EventTriggerType::PointerDown), trans, "showWarningGear");
        if (i == 1) {  // reversing lamps while the reverse pedal is held
            h.Call(h.On(t, EventTriggerType::PointerDown), &gm, "TombolLampuMundur");
            h.Call(h.On(t, EventTriggerType::PointerUp), &gm, "TombolLampuMundurMati");
        }
        k.Label(k.Ui("Caption", gas->gameObject(), {0, 1}, {1, 1}, {0.5f, 0}, {0, 4}, {0, 30}),
                i == 1 ? "REVERSE" : "GAS", 24, {1, 1, 1, 0.8f}, TextAnchor::MiddleCenter, true);
        if (i > 0) set->gameObject()->SetActive(false);
    }
    trans->Maju = sets[0];
    trans->Mundur = sets[1];
    trans->Netral = sets[2];
    // the gear selector, a column left of the pedals
    RectTransform* gear =
        k.Ui("Persneling", kontrol->gameObject(), {1, 0}, {1, 0}, {1, 0}, {-540, 30}, {110, 440});
    k.Panel(gear, kGlass);
    // These three lists go together by index: a gear's letter, the method its button calls and the
    // field that receives the button. Change their order together.
    const char* gears[] = {"P", "R", "N", "D"};
    const char* gearMethods[] = {"buttonP", "buttonR", "buttonN", "buttonD"};
    Ref<GameObject>* gearFields[] = {&trans->persenelengP, &trans->persenelengR, &trans->persenelengN,
                                     &trans->persenelengD};
    // Rows start 10, 116, 222 and 328 below the top; the last is 96 high and ends at 424, inside
    // the 440 high panel.
    for (int i = 0; i < 4; ++i) {
        RectTransform* b = k.Ui(std::string("Gear") + gears[i], gear->gameObject(), {0.5f, 1}, {0.5f, 1},
                                {0.5f, 1}, {0, -10.0f - i * 106}, {90, 96});
        Button* gb = k.MakeButton(b, Color::white(), "", 0, trans, gearMethods[i]);
        gb->GetComponent<ew::Image>()->sprite = h.Pic("tile");
        k.Label(k.UiStretch("Text", b->gameObject()), gears[i], 48, {0.08f, 0.12f, 0.2f, 1},
                TextAnchor::MiddleCenter, true);
        *gearFields[i] = b->gameObject();
    }
    RectTransform* pb =
        k.Ui("HandBrake", kontrol->gameObject(), {1, 0}, {1, 0}, {1, 0}, {-540, 490}, {110, 110});
    k.MakeButton(pb, Color::white(), "", 0, trans, "tombolHandbrake")->GetComponent<ew::Image>()->sprite =
        h.Pic("tile");
    k.Label(k.UiStretch("Text", pb->gameObject()), "(P)", 40, {0.08f, 0.12f, 0.2f, 1},
            TextAnchor::MiddleCenter, true);
    trans->handBrake = pb->gameObject();
    // Makes a banner that starts hidden and returns it for the gear selector to keep. It lies over
    // the middle of the screen, so its background is set not to take pointer input.
    auto warning = [&](const std::string& name, const std::string& text) {
        RectTransform* w = k.UiCentered(name, kontrol->gameObject(), {0.5f, 0.5f}, {0, 160}, {760, 90});
        k.Panel(w, {0.75f, 0.12f, 0.1f, 0.85f})->raycastTarget = false;
        k.Label(k.UiStretch("Text", w->gameObject()), text, 34, Color::white(), TextAnchor::MiddleCenter,
                true);
        w->gameObject()->SetActive(false);
        return w->gameObject();
    };
    trans->warningGear = warning("WarningGear", "Shift to D or R to drive");
    trans->warningBrake = warning("WarningBrake", "Release the parking brake");

    // ---- gauges, bottom centre
    RectTransform* cluster =
        k.Ui("Gauges", kontrol->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-120, 10}, {660, 330});
    auto* speedo = cluster->gameObject()->AddComponent<SpeedoMeter>();
    speedo->maxSpeed = kMaxSpeed;
    speedo->maxRPM = kMaxRpm;
    // These must be the angles the pictures were painted with, as must the limits above; otherwise
    // needle and marks drift apart.
    speedo->startAngle = speedo->startAngleSpeed = kDialStart;
    speedo->endAngle = speedo->endAngleSpeed = kDialEnd;
    auto dial = [&](const std::string& name, const std::string& pic, float x, float size) {
        RectTransform* d =
            k.Ui(name, cluster->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {x, 0}, {size, size});
        h.Sprite(d, h.Pic(pic));
        // One tenth by eight tenths keeps the 1 to 8 shape of the needle picture, 64 by 512; at
        // dial size 280 it is 28 by 224. Both are centred, so the pivot painted in the picture's
        // centre falls on the dial's centre.
        RectTransform* n =
            k.UiCentered("Needle", d->gameObject(), {0.5f, 0.5f}, {0, 0}, {size * 0.1f, size * 0.8f});
        h.Sprite(n, h.Pic("needle"));
        n->transform()->SetLocalEulerAngles({0, 0, kDialStart});
        return std::pair{d, n->gameObject()};
    };
    auto [tacho, tachoNeedle] = dial("Tachometer", "tachometer", -170, 280);
    auto [speedDial, speedNeedle] = dial("Speedometer", "speedometer", 170, 320);
    speedo->needleRPM = tachoNeedle;
    speedo->needleSpeed = speedNeedle;
    // 280 and 320 repeat the sizes passed to dial above and have to change with them.
    BuildGaugeReadouts(k, *speedo, tacho, 280, speedDial, 320);
    // the tell-tales between the dials
    RectTransform* tell =
        k.Ui("Indicators", cluster->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -4}, {380, 60});
    auto tale = [&](const std::string& name, const std::string& icon, float x) {
        return h.Sprite(
            k.Ui(name, tell->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, 0}, {54, 54}),
            h.Icon(icon), kDim);
    };
    gm.IndRetingKiri = tale("IndRetingKiri", "indicator_left", -150);
    gm.IndLampu = tale("IndLampu", "headlamp", -50);
    gm.IndLampuJauh = tale("IndLampuJauh", "headlamp", 50);
    gm.IndRetingKanan = tale("IndRetingKanan", "indicator_right", 150);
    // Uses tale for its image only: the icon is removed and the image made fully clear, which
    // leaves the (P) text as what is seen. Transmisi receives this image, not GameManager.
    ew::Image* park = tale("IndParkir", "settings", 0);
    park->sprite = nullptr;
    park->color = {1, 1, 1, 0};
    k.Label(k.UiStretch("P", park->gameObject()), "(P)", 26, {1, 1, 1, 0.5f}, TextAnchor::MiddleCenter, true);
    trans->IndParkir = park;
    gm.originalColor = kDim;
    gm.activeColor = {0.35f, 0.85f, 1, 1};

    // ---- function buttons, left column and top row (faded by hide-controls)
    const float s = 104, gap = 112;
    // One table row per button. An icon name follows IconButton's rule about hud/, and the method
    // belongs to the target that the loop over the table passes in.
    struct B {
        const char* name;
        const char* icon;
        const char* caption;
        const char* method;
    };
    const B left[] = {{"ButtonLampu", "headlamp", "LAMP", "TombolLampuUtama"},
                      {"ButtonLampuJauh", "headlamp", "HIGH", "TombolLampuJauh"},
                      {"ButtonStrobo", "hud/strobe", "STROBE", "TombolLampuStrobo"},
                      {"ButtonWiper", "wiper", "WIPER", "TombolWiper"}};
    for (int i = 0; i < 4; ++i) {
        ew::Image* icon = nullptr;
        // The high beam flashes while held: on at the press, off at the release.
        const bool held = i == 1;
        // The high beam names no click method here; its press and release are bound below. The
        // icon pointer is kept for the lamp button, whose icon can take two colours.
        Button* b = h.IconButton(left[i].name, fn, {0, 1}, {70, -190.0f - i * gap}, s, left[i].icon,
                                 left[i].caption, &gm, held ? "" : left[i].method, &icon);
        if (held) {
            auto* t = b->gameObject()->AddComponent<EventTrigger>();
            h.Call(h.On(t, EventTriggerType::PointerDown), &gm, "TombolLampuJauh");
            h.Call(h.On(t, EventTriggerType::PointerUp), &gm, "TombolLampuJauhMati");
        }
        if (i == 0 && icon) {
            auto* ci = icon->gameObject()->AddComponent<ColorImg>();
            ci->image = icon;
            ci->colors = {Color::white(), kAmber};
        }
    }
    // indicators and hazard above the steering
    const B ind[] = {{"ButtonRetingKiri", "indicator_left", "", "TombolLampuKiri"},
                     {"ButtonHazard", "hud/hazard", "", "TombolLampuHazard"},
                     {"ButtonRetingKanan", "indicator_right", "", "TombolLampuKanan"}};
    for (int i = 0; i < 3; ++i) {
        Button* b = h.IconButton(ind[i].name, fn, {0, 0}, {200.0f + i * gap, 560}, s, ind[i].icon,
                                 ind[i].caption, &gm, ind[i].method);
        if (i == 1) b->GetComponent<ew::Image>()->color = kRedBtn;
    }
    // horns beside the pedals
    h.IconButton("ButtonHorn", fn, {1, 0}, {-220, 480}, 120, "horn", "HORN", &gm, "TombolHorn");
    h.IconButton("ButtonSpecialHorn", fn, {1, 0}, {-350, 480}, 104, "horn", "SPECIAL", &gm,
                 "TombolSpecialHorn");
    // cameras: a row under the top bar, right side; doors: a column below
    const B doors[] = {{"ButtonPintuKiri", "door", "LEFT", "BukaPintuKiri"},
                       {"ButtonPintuKanan", "door", "RIGHT", "BukaPintuKanan"},
                       {"ButtonPintuAtas", "door", "ENGINE", "BukaPintuAtas"},
                       {"ButtonPintuBawah", "door", "LUGGAGE", "BukaPintuBawah"}};
    // The column starts at -302, one gap of 112 below the camera row at -190.
    for (int i = 0; i < 4; ++i)
        h.IconButton(doors[i].name, fn, {1, 1}, {-70, -302.0f - i * gap}, s, doors[i].icon, doors[i].caption,
                     &gm, doors[i].method);
    const B cams[] = {{"ButtonCameraSopir", "camera", "DRIVER", "CameraSopir"},
                      {"ButtonCameraFollow", "camera", "CHASE", "CameraFollow"},
                      {"ButtonCameraOrbit", "camera", "ORBIT", "CameraOrbit"},
                      {"ButtonCameraNext", "camera", "NEXT", "NextCameraMode"}};
    // Counted from the right edge: the first button is at -406 and NEXT at -70. The hide button
    // takes the next place to the left, at -518. These four call the camera controller, not
    // GameManager.
    for (int i = 0; i < 4; ++i)
        h.IconButton(cams[i].name, fn, {1, 1}, {-70.0f - (3 - i) * gap, -190}, s, cams[i].icon,
                     cams[i].caption, &cam, cams[i].method);
    // hide-controls stays visible itself
    h.IconButton("ButtonSembunyi", kontrol->gameObject(), {1, 1}, {-70.0f - 4 * gap, -190}, s, "", "HIDE",
                 &gm, "SembunyiKontrol");

    // ---- fuel and ferry: the fuel read-out, its panels, and the refuel, ramp and depart buttons
    BuildFuelAndFerryHud(k, canvas, topBar, kontrol->gameObject(), gm);

    // ---- the trip: board and load, teleport, the finish panel, shop and connection panels
    BuildTripHud(k, canvas, topBar, kontrol->gameObject(), gm);
}

}  // namespace ew::content
