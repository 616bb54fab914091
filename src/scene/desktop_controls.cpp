/*
 * Polls the keyboard and game pad once per frame and passes the result to several receivers: the
 * static requests of GameInput and KeyboardSteer, the gear selector, and the GameManager's HUD
 * routines. Pedals, steering and gears are handled first and work without a GameManager; lamps,
 * horns, doors and trip actions come after the check for one. `reversing_` carries a reverse
 * manoeuvre from frame to frame, so that its throttle request and lamps end with the brake key.
 * The help panel is built only when first asked for.
 */
#include "scene/desktop_controls.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/key_code.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "scene/game_manager.h"
#include "vehicle/game_input.h"
#include "vehicle/keyboard_steer.h"
#include "vehicle/transmisi.h"

namespace ew {

namespace {
// `b` is optional: None means there is no second key, and it is then not polled.
bool Down(KeyCode a, KeyCode b = KeyCode::None) {
    return Input::GetKeyDown(a) || (b != KeyCode::None && Input::GetKeyDown(b));
}
bool Up(KeyCode a, KeyCode b = KeyCode::None) {
    return Input::GetKeyUp(a) || (b != KeyCode::None && Input::GetKeyUp(b));
}
bool Held(KeyCode a, KeyCode b = KeyCode::None) {
    return Input::GetKey(a) || (b != KeyCode::None && Input::GetKey(b));
}

// Game-pad buttons, looked up by name once rather than every frame.
KeyCode Pad(const char* name) {
    // A name without a key code becomes None instead of failing.
    return KeyCodeFromName(name).value_or(KeyCode::None);
}

const char* const kHelp =
    "Throttle  W / Up          Brake, reverse  S / Down\n"
    "Steer  A D / Left Right     Handbrake  Space\n"
    "Headlamps  L     High beam  K     Indicators  Q / E\n"
    "Hazard  X     Horn  H     Special horn  J\n"
    "Wipers  V     Strobe  B     Doors  1 2 3 4\n"
    "Gears P R N D  5 6 7 8     Parking brake  Z\n"
    "Camera  C     Look  , .     Help  F1\n"
    "Board passengers  G     Load cargo  U\n"
    "At the finish: collect  Enter     wage x3 for an ad  Y\n"
    "Refuel  F     Ferry ramp  G     Ferry depart  Enter\n"
    "Fill tank  T (R stays reverse)\n"
    "Game pad: triggers, stick, A handbrake, Y horn\n"
    "Traffic setting: Light highway, Normal + main\n"
    "streets, Heavy all streets, denser. Blue: GPS";
}  // namespace

void DesktopControls::Start() {
    // References set in the scene win; the searches only fill the gaps. Either may still be null
    // afterwards, which Update allows for.
    if (!gameManager)
        if (GameObject* gc = GameObject::FindWithTag("GameController"))
            gameManager = gc->GetComponent<GameManager>();
    if (!transmisi)
        for (GameObject* root : gameObject()->scene()->GetRootGameObjects())
            if (Transmisi* t = root->GetComponentInChildren<Transmisi>(true)) {
                // The first root object that yields one wins, and later roots are not searched.
                transmisi = t;
                break;
            }
}

void DesktopControls::OnDestroy() {
    // The request is static and outlives this component; without the reset, the last direction
    // held would stay set after the scene goes.
    KeyboardSteer::request = 0;
}

void DesktopControls::Update() {
    // Function statics: the names are resolved on the first Update and kept for every later one.
    static const KeyCode kPadA = Pad("joystick button 0"), kPadY = Pad("joystick button 3"),
                         kPadLeftTrigger = Pad("joystick button 6"),
                         kPadRightTrigger = Pad("joystick button 7");
    if (Input::GetKeyDown(KeyCode::F1)) ToggleHelp();

    // Throttle and brake; holding the brake at a standstill-ish request reverses like the pedal.
    if (Down(KeyCode::W, KeyCode::UpArrow) || Input::GetKeyDown(kPadRightTrigger)) GameInput::accelAmount = 1;
    if (Up(KeyCode::W, KeyCode::UpArrow) || Input::GetKeyUp(kPadRightTrigger)) GameInput::accelAmount = 0;
    if (Down(KeyCode::S, KeyCode::DownArrow) || Input::GetKeyDown(kPadLeftTrigger))
        GameInput::brakeAmount = 1;
    // The change is noted here and the lamps are called further down, once a GameManager is known
    // to exist.
    bool reverseStarts = false, reverseEnds = false;
    if (Up(KeyCode::S, KeyCode::DownArrow) || Input::GetKeyUp(kPadLeftTrigger)) {
        GameInput::brakeAmount = 0;
        // Only a reverse started here has set the throttle to -1; outside one, lifting the brake
        // must not cut a throttle that another input holds.
        if (reversing_) GameInput::accelAmount = 0;
        reverseEnds = reversing_;
        reversing_ = false;
    }
    // R held with the brake drives backwards.
    if (Held(KeyCode::S, KeyCode::DownArrow) && Down(KeyCode::R)) {
        // With S held, pressing R takes the requests from brake 1 and throttle 0 to brake 0 and
        // throttle -1. Lifting S ends this; lifting R does nothing. A second press of R leaves
        // `reverseStarts` false, so the lamps are not called again.
        GameInput::brakeAmount = 0;
        GameInput::accelAmount = -1;
        reverseStarts = !reversing_;
        reversing_ = true;
    }
    if (Down(KeyCode::Space) || Input::GetKeyDown(kPadA)) GameInput::handbrakeAmount = 1;
    if (Up(KeyCode::Space) || Input::GetKeyUp(kPadA)) GameInput::handbrakeAmount = 0;

    // Steering: the player's CarInput eases toward the keys' request by speed (KeyboardSteer) in
    // the wheel and buttons modes; tilt mode reads the same keys through the input layer.
    float dir = (Held(KeyCode::D, KeyCode::RightArrow) ? 1.0f : 0.0f) -
                (Held(KeyCode::A, KeyCode::LeftArrow) ? 1.0f : 0.0f);
    // Left and right keys held together cancel to 0, and the axis counts only when the keys give
    // 0. A stick at 0.15 is ignored; one at -0.5 becomes a request of -0.5.
    float axis = Input::GetAxisRaw("Horizontal");
    if (dir == 0 && std::abs(axis) > 0.2f) dir = axis;
    // Written each frame, zero included, so letting go of the keys clears it without any key-up
    // handling.
    KeyboardSteer::request = dir;

    if (Transmisi* t = transmisi.get()) {
        if (Down(KeyCode::Alpha5)) t->buttonP();
        if (Down(KeyCode::Alpha6)) t->buttonR();
        if (Down(KeyCode::Alpha7)) t->buttonN();
        if (Down(KeyCode::Alpha8)) t->buttonD();
        if (Down(KeyCode::Z)) t->tombolHandbrake();
    }

    GameManager* gm = gameManager.get();
    if (!gm) return;
    if (GameObject* r = look.get()) {  // the look routines of CameraRotate, by name
        if (Down(KeyCode::Comma)) SendMessage(r, "KeKiri");
        if (Up(KeyCode::Comma)) SendMessage(r, "NoKiri");
        if (Down(KeyCode::Period)) SendMessage(r, "KeKanan");
        if (Up(KeyCode::Period)) SendMessage(r, "NoKanan");
    }
    if (Down(KeyCode::L)) gm->TombolLampuUtama();
    if (Down(KeyCode::K)) gm->TombolLampuJauh();
    if (Up(KeyCode::K)) gm->TombolLampuJauhMati();
    if (Down(KeyCode::Q)) gm->TombolLampuKiri();
    if (Down(KeyCode::E)) gm->TombolLampuKanan();
    if (Down(KeyCode::X)) gm->TombolLampuHazard();
    if (Down(KeyCode::H) || Input::GetKeyDown(kPadY)) gm->TombolHorn();
    if (Down(KeyCode::J)) gm->TombolSpecialHorn();
    if (Down(KeyCode::V)) gm->TombolWiper();
    if (Down(KeyCode::B)) gm->TombolLampuStrobo();
    if (Down(KeyCode::Alpha1)) gm->BukaPintuKiri();
    if (Down(KeyCode::Alpha2)) gm->BukaPintuKanan();
    if (Down(KeyCode::Alpha3)) gm->BukaPintuAtas();
    if (Down(KeyCode::Alpha4)) gm->BukaPintuBawah();
    if (Down(KeyCode::S, KeyCode::DownArrow)) gm->TombolLampuRem();
    if (Up(KeyCode::S, KeyCode::DownArrow)) gm->TombolLampuRemMati();
    // The trip's, fuel's and ferry's keys act only while their button is on screen, as a touch
    // would; so G and Enter mean what the button shown at that place means.
    auto shown = [](const Ref<GameObject>& b) { return b && b->activeInHierarchy(); };
    // An unset button counts as not shown, and so does one under a hidden parent, since the whole
    // hierarchy must be active.
    if (Down(KeyCode::F) && shown(gm->ButtonFuel)) gm->TombolIsiBBM();
    if (Down(KeyCode::G) && shown(gm->ButtonPintuKapal)) gm->TombolPintuKapal();
    if (Down(KeyCode::Return) && shown(gm->ButtonKapal)) gm->TombolKapalMaju();
    if (reverseStarts) gm->TombolLampuMundur();
    if (reverseEnds) gm->TombolLampuMundurMati();
    if (Down(KeyCode::G) && shown(gm->ButtonBukaPintu)) gm->AngkutPenumpang();
    if (Down(KeyCode::U) && shown(gm->ButtonPickup)) gm->PickupBarang();
    if (Down(KeyCode::Return, KeyCode::KeypadEnter) && shown(gm->PanelFinish)) gm->TombolFinishNo();
    if (Down(KeyCode::Y) && shown(gm->PanelFinish)) gm->TombolFinishYes();
}

void DesktopControls::ToggleHelp() {
    if (!helpPanel) BuildHelp();
    if (helpPanel) helpPanel->SetActive(!helpPanel->activeSelf());
}

void DesktopControls::BuildHelp() {
    auto* root = new GameObject("DesktopHelp", gameObject()->scene());
    root->transform()->SetParent(transform(), false);
    root->AddComponent<Canvas>()->sortingOrder = 20000;
    root->AddComponent<RectTransform>();
    RectTransform* panel =
        UiElement("Panel", root->transform(), {0.5f, 0.5f}, {0, 0}, {1240, 680}, {0.5f, 0.5f});
    panel->gameObject()->AddComponent<Image>()->color = Color(0.06f, 0.09f, 0.16f, 0.92f);
    // Both boxes are centred, so the text keeps 40 units clear at the left and right and 30 above
    // and below.
    UiLabel("Keys", panel, {0.5f, 0.5f}, {0, 0}, {1160, 620}, kHelp, 40, TextAnchor::MiddleLeft);
    // Built hidden because ToggleHelp flips the state straight afterwards: the first F1 both
    // builds the panel and shows it.
    root->SetActive(false);
    helpPanel = root;
}

void DesktopControls::Reflect(TypeBuilder<DesktopControls>& t) {
    // `reversing_` stays out of the registered fields; ToggleHelp is registered so that it can be
    // reached by name.
    t.Field("gameManager", &DesktopControls::gameManager)
        .Field("helpPanel", &DesktopControls::helpPanel)
        .Field("transmisi", &DesktopControls::transmisi)
        .Field("look", &DesktopControls::look)
        .Method("ToggleHelp", &DesktopControls::ToggleHelp);
}

}  // namespace ew
