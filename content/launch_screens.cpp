/*
 * Draws the splash picture and builds the splash, consent and gift screens as canvases stacked by
 * sorting order. Each builder makes its objects through the SceneKit, ties buttons to handlers by
 * method name and hands the finished pieces to the components that show or hide them: the
 * MenuManager, the GDPR check and AppOpenShow. Modal gives the three dialogs their common frame, a
 * dim layer with a card on it. The dialogs and the gift clock are built complete and then switched
 * off, while the splash and the gift button start visible.
 */
#include "launch_screens.h"

#include <filesystem>

#include "frontend/app_open_show.h"
#include "frontend/gdpr.h"
#include "frontend/menu_manager.h"
#include "frontend/panel_switch.h"
#include "frontend/splash_screen.h"
#include "image.h"
#include "platform/render/texture2d.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scene_kit.h"

namespace ew::content {

namespace {

const Color kNavy{0.06f, 0.10f, 0.18f, 1};
const Color kNavyLight{0.12f, 0.19f, 0.32f, 0.95f};
const Color kAmber{1.0f, 0.67f, 0.10f, 1};
const Color kGreen{0.12f, 0.68f, 0.36f, 1};
const Color kSoft{0.8f, 0.85f, 0.92f, 1};
const Color kDim{0, 0, 0, 0.6f};

// Layers over the menu's canvas: the modals, the consent panel, the splash on top of all.
constexpr int kModalOrder = 100, kConsentOrder = 200, kSplashOrder = 300;

GameObject* CanvasAt(SceneKit& k, const std::string& name, int order) {
    GameObject* c = k.Obj(name);
    c->AddComponent<RectTransform>();
    c->AddComponent<Canvas>()->sortingOrder = order;
    return c;
}

// A dusk sky over a road running to the horizon, with the title in blocky letters: the
// splash picture (1280 x 720, drawn stretched over the screen).
void WriteSplashPicture(const std::string& path) {
    const int w = 1280, h = 720, horizon = 430;
    Image img(w, h);
    img.VerticalGradient(0, horizon, Rgba(0.05f, 0.08f, 0.20f, 1), Rgba(0.95f, 0.55f, 0.25f, 1));
    img.FillCircle(w * 0.5f, horizon - 10.0f, 70, Rgba(1.0f, 0.80f, 0.40f, 0.9f));  // set behind the land
    // The sun's disc spans rows 350 to 490; this opaque band is drawn after it and covers its part
    // below the horizon.
    img.VerticalGradient(horizon, h, Rgba(0.16f, 0.18f, 0.16f, 1), Rgba(0.05f, 0.06f, 0.06f, 1));
    // the road, narrowing to the horizon, and its centre line
    for (int y = horizon; y < h; ++y) {
        // Runs from 0 at the horizon to almost 1 in the bottom row, so the road's half width grows
        // from 20 to 578 pixels.
        const float t = static_cast<float>(y - horizon) / (h - horizon);
        const int half = static_cast<int>(20 + t * 560);
        img.FillRect(w / 2 - half, y, w / 2 + half, y + 1, Rgba(0.22f, 0.23f, 0.25f, 1));
        // Fourteen rows of line, then fourteen without. The phase counts from the top of the
        // picture, so the first dash is cut short: it covers rows 430 to 433, and the next starts
        // at 448.
        if ((y / 14) % 2 == 0) {
            const int line = static_cast<int>(1 + t * 10);
            img.FillRect(w / 2 - line, y, w / 2 + line, y + 1, Rgba(1.0f, 0.85f, 0.3f, 1));
        }
    }
    const std::string title = "EIGHTWAY";
    const int scale = 16;
    // The shadow, 4 pixels right and down, goes first so the letters cover it. Eight letters at
    // scale 16 are 768 pixels wide, which puts the title's left edge at 256.
    img.Text((w - Image::TextWidth(title, scale)) / 2 + 4, 124, title, scale, Rgba(0, 0, 0, 0.45f));
    img.Text((w - Image::TextWidth(title, scale)) / 2, 120, title, scale, Rgba(1.0f, 0.72f, 0.15f, 1));
    const std::string sub = "EIGHT CITIES - ONE ROAD";
    img.Text((w - Image::TextWidth(sub, 4)) / 2, 270, sub, 4, Rgba(1, 1, 1, 0.9f));
    img.WritePng(path);
}

// Returns the card, where the content goes. The dim layer is the card's parent, and that is the
// object to switch on and off: hiding the card alone would leave the dimming and its tap blocking
// in place.
RectTransform* Modal(SceneKit& k, GameObject* canvas, const std::string& name, Vector2 size) {
    RectTransform* dim = k.UiStretch(name, canvas);
    k.Panel(dim, kDim);  // takes the taps meant for what is under it
    RectTransform* card = k.UiCentered("Card", dim->gameObject(), {0.5f, 0.5f}, {0, 0}, size);
    k.Panel(card, kNavy);
    return card;
}

}  // namespace

void BuildLaunchScreens(SceneKit& k, MenuManager& menu) {
    // ---- the splash: the picture fades after the launch advertisement; the slow zoom is the
    // logo scaling to its size
    std::error_code ec;
    // The folder has to exist before the PNG is written, as the PNG writer creates none. The error
    // code form keeps a failure here from throwing.
    std::filesystem::create_directories(k.FullPath("ui/launch"), ec);
    WriteSplashPicture(k.FullPath("ui/launch/splash.png"));
    GameObject* splashCanvas = CanvasAt(k, "Splash", kSplashOrder);
    auto* show = splashCanvas->AddComponent<AppOpenShow>();
    RectTransform* pic = k.UiStretch("SplashScreen", splashCanvas);
    ew::Image* splash = k.Panel(pic, Color::white());
    // Loaded only after WriteSplashPicture has put the file there.
    splash->sprite = k.Load<Texture2D>("ui/launch/splash.png");
    // The picture starts 12% larger than the screen and its target is an exact fit, so on the way
    // between the two its edges stay outside the screen.
    pic->gameObject()->transform()->SetLocalScale({1.12f, 1.12f, 1});
    auto* logo = pic->gameObject()->AddComponent<SplashScreen>();
    logo->targetScale = {1, 1, 1};
    logo->transitionSpeed = 0.025f;  // about 5 s to settle
    show->SplashScreen = splash;

    // ---- the consent panel: hidden unless the check shows it
    GameObject* consentCanvas = CanvasAt(k, "Consent", kConsentOrder);
    // The component sits on an object of its own, outside the panel, so switching the panel off
    // does not switch off the check that has to show it.
    auto* gdpr = k.Obj("GDPR")->AddComponent<GDPR>();
    RectTransform* card = Modal(k, consentCanvas, "PanelPrivacy", {1180, 640});
    GameObject* c = card->gameObject();
    k.Label(k.Ui("Title", c, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-80, 100}), "YOUR PRIVACY", 60, kAmber,
            TextAnchor::MiddleCenter, true);
    Text* body =
        k.Label(k.Ui("Body", c, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {-140, 260}),
                "We and our advertising partner use data from your device to show advertisements and to "
                "keep the game free. Please read our privacy policy and accept it to play.",
                38, kSoft, TextAnchor::MiddleCenter);
    // The card is 1180 wide and the box 140 narrower, so the text has 1040 units and must break
    // into several lines.
    body->horizontalOverflow = HorizontalWrapMode::Wrap;
    // The handler is named by a string, which the compiler does not check against GDPR; renaming
    // the method means changing it here too. The two buttons are 440 wide and centred 250 either
    // side of the middle, which leaves a gap of 60.
    k.MakeButton(k.Ui("Privacy Policy", c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-250, 50}, {440, 110}),
                 kNavyLight, "PRIVACY POLICY", 36, gdpr, "TombolPrivacyPolicy");
    k.MakeButton(k.Ui("Accept Privacy", c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {250, 50}, {440, 110}), kGreen,
                 "ACCEPT", 40, gdpr, "AcceptPrivacyPolicy");
    GameObject* panel = card->transform()->Parent()->gameObject();
    panel->SetActive(false);
    gdpr->PanelPrivacy = panel;
    menu.gDPR = gdpr;
}

void BuildGiftCorner(SceneKit& k, GameObject* topBar, MenuManager& menu) {
    GameObject* modals = CanvasAt(k, "Gift Canvas", kModalOrder);
    // the gift button with the number of gifts left, and in its place the clock while none is left
    Button* gift =
        k.MakeButton(k.Ui("Button Gift", topBar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-530, 0}, {230, 80}),
                     kAmber, "", 0, &menu, "TombolGift");
    k.Label(k.Ui("Caption", gift->gameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {22, 0}, {-70, 0}), "FREE", 36,
            {0.1f, 0.08f, 0.02f, 1}, TextAnchor::MiddleLeft, true);
    RectTransform* badge =
        k.Ui("Badge", gift->gameObject(), {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-12, 0}, {58, 58});
    k.Panel(badge, {0.85f, 0.22f, 0.20f, 1});
    Text* number = k.Label(k.UiStretch("giftNumber", badge->gameObject()), "2", 36, Color::white(),
                           TextAnchor::MiddleCenter, true);
    // Anchors, offset and size repeat those of the gift button, so swapping one for the other does
    // not shift the bar. Move or resize both together.
    RectTransform* jam = k.Ui("tampilJam", topBar, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-530, 0}, {230, 80});
    k.Panel(jam, kNavyLight);
    // The clock is the first label under it: the menu shows the countdown in that one.
    k.Label(k.Ui("Clock", jam->gameObject(), {0, 0}, {1, 0.62f}, {0.5f, 0.5f}, {0, 2}, {0, 0}), "29:59", 40,
            kAmber, TextAnchor::MiddleCenter, true);
    k.Label(k.Ui("Next", jam->gameObject(), {0, 0.58f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), "NEXT GIFT",
            20, kSoft, TextAnchor::MiddleCenter, true);
    jam->gameObject()->SetActive(false);

    // the offer
    RectTransform* card = Modal(k, modals, "giftPanel", {1000, 560});
    GameObject* c = card->gameObject();
    k.Label(k.Ui("Title", c, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-80, 100}), "FREE MONEY", 64, kAmber,
            TextAnchor::MiddleCenter, true);
    // The amount, the number of gifts and the wait are typed into this sentence, so a change to
    // the gift's terms has to be made here as well.
    k.Label(k.Ui("Body", c, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 40}, {-120, 200}),
            "Watch a short video and get 1,000 to spend in the garage. Two gifts, then new ones after 30 "
            "minutes.",
            38, kSoft, TextAnchor::MiddleCenter);
    k.MakeButton(k.Ui("Gift Close", c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {-230, 50}, {400, 110}), kNavyLight,
                 "LATER", 38, &menu, "TombolCancelGift");
    k.MakeButton(k.Ui("Gift Watch", c, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {230, 50}, {400, 110}), kGreen,
                 "WATCH", 40, &menu, "FreeMoney");
    GameObject* giftPanel = card->transform()->Parent()->gameObject();
    giftPanel->SetActive(false);

    // no video to show
    RectTransform* warn = Modal(k, modals, "WarningConnection", {900, 460});
    GameObject* w = warn->gameObject();
    k.Label(k.Ui("Title", w, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30}, {-80, 100}), "NO VIDEO RIGHT NOW", 54,
            kAmber, TextAnchor::MiddleCenter, true);
    k.Label(k.Ui("Body", w, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 20}, {-120, 160}),
            "Check your connection and try again in a moment.", 38, kSoft, TextAnchor::MiddleCenter);
    GameObject* warningPanel = warn->transform()->Parent()->gameObject();
    // The warning closes itself: the switch sits on the panel it hides, and OK calls it directly.
    // The offer's buttons go to the menu instead, since taking or refusing a gift is the menu's
    // business.
    auto* close = warningPanel->AddComponent<PanelSwitch>();
    close->panel = warningPanel;
    k.MakeButton(k.Ui("Warning OK", w, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 45}, {360, 110}), kNavyLight,
                 "OK", 40, close, "Hide");
    warningPanel->SetActive(false);

    // The menu gets the outer panels, dim layer included, and for the count it gets the label
    // inside the badge, so it can change the number without touching the badge.
    menu.giftButton = gift->gameObject();
    menu.giftNumber = number;
    menu.tampilJam = jam->gameObject();
    menu.giftPanel = giftPanel;
    menu.WarningConnection = warningPanel;
}

}  // namespace ew::content
