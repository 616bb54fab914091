/*
 * Draws the advertisement screen over the game and keeps it in step with the ad network. Install
 * creates a single overlay in the scene that survives scene changes, and Build lays out its whole
 * widget tree once. After that LateUpdate polls the network's current show each frame, calls Bind
 * when the content changes, and moves the countdown, progress and buttons. Control flows back only
 * through the close buttons, which ask the network to close; the panel disappears when the network
 * no longer reports a show. Build has to run before LateUpdate, which uses the widgets without
 * checking them.
 */
#include "platform/services/ads/ad_overlay.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/data/asset.h"
#include "platform/render/texture2d.h"
#include "platform/services/ads/ad_network.h"
#include "platform/services/register_services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register_ui.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"
#include "platform/ui/ui_system.h"

namespace ew {

namespace {
const Color kInk(0.04f, 0.06f, 0.11f, 1);
const Color kCard(0.10f, 0.17f, 0.32f, 1);
const Color kCardDeep(0.07f, 0.12f, 0.24f, 1);
const Color kAccent(1.0f, 0.78f, 0.16f, 1);
const Color kWhite(1, 1, 1, 1);
const Color kSoft(0.80f, 0.86f, 0.95f, 1);
const Color kGreen(0.30f, 0.86f, 0.45f, 1);
}  // namespace

AdOverlay* AdOverlay::Install(World& world) {
    // Repeated calls return the overlay already there. Looking at root objects is enough, because
    // the overlay is created as one below.
    for (GameObject* root : world.dontDestroyScene()->GetRootGameObjects())
        if (auto* o = root->GetComponent<AdOverlay>()) return o;
    RegisterUiTypes();
    RegisterServicesTypes();
    UiSystem::Install(world);
    auto* go = new GameObject("Ad Overlay", world.dontDestroyScene());
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    auto* overlay = go->AddComponent<AdOverlay>();
    overlay->Build();
    // Syncs with the network straight away: with no show running, this hides the panel just built
    // instead of leaving it up until the next frame.
    overlay->LateUpdate();
    return overlay;
}

// The panel pointer is tested first, so asking before Build has run gives false.
bool AdOverlay::Visible() const {
    return panel_ && panel_->activeSelf();
}

void AdOverlay::Build() {
    Component* root = transform();
    RectTransform* panel = UiStretch("Ad Panel", root);
    panel_ = panel->gameObject();
    // Opaque enough to read as the ad owning the screen; catches every touch meant for the game.
    auto* backdrop = panel->gameObject()->AddComponent<Image>();
    backdrop->color = Color(0.02f, 0.03f, 0.07f, 0.94f);

    // "Ad" badge, top left, as phone ad networks mark their screens.
    Image* badge = kit_.Panel("Ad Badge", panel, {0, 1}, {48, -40}, {96, 56}, {0, 1}, 14, kAccent);
    UiLabel("Caption", badge, {0.5f, 0.5f}, {0, 0}, {96, 56}, "Ad", 34, TextAnchor::MiddleCenter, kInk, true);

    // The card.
    Image* card = kit_.Panel("Ad Card", panel, {0.5f, 0.5f}, {0, -10}, {1440, 780}, 56, kCard);
    // Art on the left: the vehicle's picture, or a drawn bus for a tip.
    Image* hero = kit_.Panel("Ad Hero", card, {0, 0.5f}, {40, 20}, {620, 620}, {0, 0.5f}, 40, kCardDeep);
    hero_ = hero->gameObject();
    RectTransform* picRt = UiStretch("Ad Picture", hero, 24);
    picture_ = picRt->gameObject()->AddComponent<Image>();
    picture_->preserveAspect = true;
    // Touches pass by the picture and are left to the backdrop behind it.
    picture_->raycastTarget = false;
    RectTransform* art = UiElement("Ad Art", hero, {0.5f, 0.5f}, {0, 10}, {480, 300});
    art_ = art->gameObject();
    kit_.Panel("Glow", art, {0.5f, 0.5f}, {0, -10}, {520, 520}, 260, Color(0.16f, 0.28f, 0.52f, 1));
    kit_.Panel("Body", art, {0.5f, 0.5f}, {0, 20}, {460, 200}, 36, kAccent);
    // Windows sit 96 apart and are 78 wide, which leaves gaps of 18; their x positions come out as
    // -165, -69, 27 and 123.
    for (int i = 0; i < 4; ++i)
        kit_.Panel(fmt::format("Window {}", i), art, {0.5f, 0.5f}, {-165 + i * 96.0f, 50}, {78, 70}, 12,
                   Color(0.13f, 0.24f, 0.44f, 1));
    kit_.Panel("Stripe", art, {0.5f, 0.5f}, {0, -20}, {460, 18}, 0, Color(0.95f, 0.42f, 0.14f, 1));
    for (float x : {-135.0f, 135.0f}) {
        kit_.Panel("Wheel", art, {0.5f, 0.5f}, {x, -80}, {104, 104}, 52, kInk);
        kit_.Panel("Hub", art, {0.5f, 0.5f}, {x, -80}, {40, 40}, 20, Color(0.7f, 0.74f, 0.8f, 1));
    }
    kit_.Panel("Road", art, {0.5f, 0.5f}, {0, -136}, {560, 10}, 5, Color(0.3f, 0.4f, 0.6f, 1));

    // Words on the right.
    const float textX = 720, textW = 660;
    // The art block ends at 40 + 620 = 660 from the card's left edge. Text runs from 720 to 720 +
    // 660 = 1380, inside the card's 1440.
    kicker_ = UiLabel("Ad Kicker", card, {0, 1}, {textX, -70}, {textW, 50}, "", 34, TextAnchor::MiddleLeft,
                      kAccent, true);
    kicker_->rectTransform()->pivot = {0, 1};
    title_ = UiLabel("Ad Title", card, {0, 1}, {textX, -135}, {textW, 200}, "", 66, TextAnchor::UpperLeft,
                     kWhite, true);
    // With the pivot at the top left, the position names that corner: the title covers -135 down
    // to -335 and the body starts at -350, so the two cannot overlap while each keeps to its box.
    title_->rectTransform()->pivot = {0, 1};
    // Best fit lets a long title shrink from 66 down to 40 to stay within its box; the body text
    // does the same between 40 and 28.
    title_->resizeTextForBestFit = true;
    title_->resizeTextMinSize = 40;
    title_->resizeTextMaxSize = 66;
    body_ =
        UiLabel("Ad Text", card, {0, 1}, {textX, -350}, {textW, 260}, "", 40, TextAnchor::UpperLeft, kSoft);
    body_->rectTransform()->pivot = {0, 1};
    body_->lineSpacing = 1.15f;
    body_->resizeTextForBestFit = true;
    body_->resizeTextMinSize = 28;
    body_->resizeTextMaxSize = 40;
    UiLabel("Brand", card, {0, 0}, {textX, 84}, {textW, 50}, "EIGHTWAY", 30, TextAnchor::MiddleLeft,
            Color(0.55f, 0.65f, 0.82f, 1), true)
        ->rectTransform()
        ->pivot = {0, 0.5f};

    // Progress across the foot of the card.
    kit_.Panel("Ad Progress Track", card, {0.5f, 0}, {0, 30}, {1360, 10}, {0.5f, 0.5f}, 5,
               Color(0.05f, 0.09f, 0.18f, 1));
    // Same place and size as the track beneath, so the filled part alone shows how far the show
    // has run.
    progress_ = kit_.Panel("Ad Progress", card, {0.5f, 0}, {0, 30}, {1360, 10}, {0.5f, 0.5f}, 5, kAccent);
    progress_->type = Image::Type::Filled;
    progress_->fillMethod = Image::FillMethod::Horizontal;
    progress_->fillOrigin = 0;

    // Countdown ring, top right.
    RectTransform* cd = UiElement("Ad Countdown", panel, {1, 1}, {-48, -32}, {112, 112}, {1, 1});
    countdown_ = cd->gameObject();
    kit_.Panel("Ring Back", cd, {0.5f, 0.5f}, {0, 0}, {112, 112}, 56, Color(1, 1, 1, 0.18f));
    ring_ = kit_.Panel("Ring", cd, {0.5f, 0.5f}, {0, 0}, {112, 112}, 56, kAccent);
    ring_->type = Image::Type::Filled;
    ring_->fillMethod = Image::FillMethod::Radial360;
    ring_->fillOrigin = 2;  // from the top, running down clockwise like a clock
    ring_->fillClockwise = true;
    // Covers the middle of the filled disc and leaves a rim of (112 - 92) / 2 = 10 units, which
    // turns the disc into a ring.
    kit_.Panel("Ring Hole", cd, {0.5f, 0.5f}, {0, 0}, {92, 92}, 46, Color(0.05f, 0.07f, 0.13f, 1));
    countdownText_ = UiLabel("Ad Countdown Text", cd, {0.5f, 0.5f}, {0, 0}, {112, 112}, "", 46,
                             TextAnchor::MiddleCenter, kWhite, true);

    // Close, in the same corner once allowed.
    close_ = kit_.PillButton("Ad Close", panel, {1, 1}, {-48, -32}, {112, 112}, "", 1, Color(1, 1, 1, 0.92f),
                             kInk, [] {
                                 if (AdNetwork* n = AdNetwork::Current()) n->Close();
                             });
    ViewKit::CloseMark(close_, 52, 9, kInk);

    // Rewarded kinds: how long until the reward, and leaving early.
    RectTransform* row = UiElement("Ad Reward Row", panel, {1, 1}, {-180, -32}, {900, 112}, {1, 1});
    rewardRow_ = row->gameObject();
    rewardStatus_ = UiLabel("Ad Reward Status", row, {1, 0.5f}, {-440, 0}, {460, 112}, "", 34,
                            TextAnchor::MiddleRight, kSoft, true);
    rewardStatus_->rectTransform()->pivot = {1, 0.5f};
    // Goes through the same Close as the corner button: rewarded kinds are closable at any time,
    // and closing before the countdown ends skips the reward.
    Button* early = kit_.PillButton("Ad Close Early", row, {1, 0.5f}, {-210, 0}, {400, 84},
                                    "Close without reward", 30, Color(1, 1, 1, 0.16f), kWhite, [] {
                                        if (AdNetwork* n = AdNetwork::Current()) n->Close();
                                    });
    // A centred pivot makes -210 the middle of the button, which then spans -410 to -10. The
    // status text ends at -440, leaving 30 units between them.
    early->GetComponent<RectTransform>()->pivot = {0.5f, 0.5f};
    closeEarly_ = early->gameObject();
}

// Fills in the texts and picture and remembers what was bound, so LateUpdate can tell when the
// content changes. The picture's name is kept even if loading fails, so a missing picture is not
// loaded and logged again every frame.
void AdOverlay::Bind(const HouseAd& ad, bool rewarded) {
    boundTitle_ = ad.title;
    boundText_ = ad.text;
    boundPicture_ = ad.picture;
    title_->text = ad.title;
    body_->text = ad.text;
    Texture2D* pic = nullptr;
    if (!ad.picture.empty()) {
        pic = Assets::Load<Texture2D>(ad.picture);  // a missing picture is logged by the registry
        if (!pic)
            Debug::LogWarning("Ad overlay: no picture \"{}\"; showing the advertisement without it",
                              ad.picture);
    }
    picture_->sprite = pic;
    // Exactly one of the picture and the drawn bus is active; a picture that failed to load falls
    // back to the bus.
    picture_->gameObject()->SetActive(pic != nullptr);
    art_->SetActive(pic == nullptr);
    // A picture means a vehicle from the garage; text alone is a tip.
    kicker_->text =
        !ad.picture.empty() ? "NEW IN THE GARAGE" : (rewarded ? "WATCH & EARN  ·  TIP" : "DRIVER'S TIP");
}

void AdOverlay::LateUpdate() {
    AdNetwork* net = AdNetwork::Current();
    const AdNetwork::Show* s = net ? net->CurrentShow() : nullptr;
    if (!s) {
        if (panel_->activeSelf()) panel_->SetActive(false);
        // Forgets the bound kind, so the next show is bound afresh even if its content is the same
        // as the last.
        boundKind_ = -1;
        return;
    }
    if (!panel_->activeSelf()) panel_->SetActive(true);
    // The content is compared as well as the kind, because one show can replace another between
    // two frames without this method seeing the gap.
    if (boundKind_ != static_cast<int>(s->kind) || boundTitle_ != s->content.title ||
        boundText_ != s->content.text || boundPicture_ != s->content.picture) {
        boundKind_ = static_cast<int>(s->kind);
        Bind(s->content, s->rewarded);
    }

    const float left = s->SecondsLeft();
    // A show without length counts as finished, which avoids dividing by zero. The cap matters
    // because elapsed keeps growing past the end. At 2 s of 5, the bar is 0.4 full and the ring
    // 0.6.
    const float done = s->length > 0 ? std::min(1.0f, s->elapsed / s->length) : 1.0f;
    const bool running = left > 0;
    progress_->fillAmount = done;
    ring_->fillAmount = 1.0f - done;
    // Rounded up, so 2.7 s left reads 3 and the last fraction of a second reads 1; 0 is reached
    // only when the ring is hidden.
    countdownText_->text = fmt::format("{}", static_cast<int>(std::ceil(left)));

    // The ring holds the corner while the countdown runs; then the close button takes it.
    countdown_->SetActive(running);
    // An interstitial becomes closable just as the countdown stops. A rewarded show is closable
    // throughout, so the second condition holds the corner button back until the ring has gone;
    // until then the early button serves.
    close_->gameObject()->SetActive(s->Closable() && !(s->rewarded && running));
    rewardRow_->SetActive(s->rewarded);
    if (s->rewarded) {
        closeEarly_->SetActive(running);
        // Once the early button is hidden, the status moves right into the space it held.
        rewardStatus_->rectTransform()->anchoredPosition = {running ? -440.0f : -20.0f, 0};
        // The network grants the reward in the same tick that elapsed reaches the length, so this
        // text changes in step with it.
        rewardStatus_->text = running ? fmt::format("Reward in {} s", static_cast<int>(std::ceil(left)))
                                      : std::string("Reward earned!");
        rewardStatus_->color = running ? kSoft : kGreen;
    }
}

void AdOverlay::Reflect(TypeBuilder<AdOverlay>&) {}

}  // namespace ew
