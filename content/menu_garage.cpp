/*
 * Builds the showroom, the customisation strip and the money and reset dialogs under one canvas,
 * and connects their controls to the components that answer them. Small helpers make the captions,
 * dialogs and sliders, and BuildGarageScreens runs them from top to bottom. MenuManager is the
 * hub: it receives the vehicle catalogue, the texts to refresh and the panels to switch, and most
 * buttons call it by method name. T_Shop plays the same part for body kits, with one instance
 * shared by the five selection panels and holding their prices, price texts and locks by item
 * index. The settings panel and the canvas's CUSTOM button have to exist beforehand, because they
 * are looked up by object name and extended here.
 */
#include "menu_garage.h"

#include <string>

#include "frontend/camber_manager.h"
#include "frontend/camera_menu.h"
#include "frontend/custom_car.h"
#include "frontend/menu_manager.h"
#include "frontend/showroom_clear_view.h"
#include "frontend/t_front_bumper_selection.h"
#include "frontend/t_money.h"
#include "frontend/t_rear_bumper_selection.h"
#include "frontend/t_ring_selection.h"
#include "frontend/t_shop.h"
#include "frontend/t_side_skirt_selection.h"
#include "frontend/t_spoiler_selection.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/transform.h"
#include "platform/render/material.h"
#include "platform/render/texture2d.h"
#include "platform/ui/button.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "player_vehicles.h"
#include "scene_kit.h"
#include "textures.h"
#include "ui_colours.h"
#include "vehicle_body_kit.h"

namespace ew::content {

namespace {

using namespace ui;
const Color kMuted{0.75f, 0.80f, 0.88f, 1};
const Color kShade{0, 0, 0, 0.55f};

// Body-kit prices per kind; item 0 is the factory part.
const std::vector<int> kBumperPrices = {0, 1500, 2500};
const std::vector<int> kSkirtPrices = {0, 1200, 2000};
const std::vector<int> kSpoilerPrices = {0, 1800, 3000};
// The length of a price list also decides how many cards its tab gets, so the five rims prices
// make five cards. Adding a price adds an item.
const std::vector<int> kRimsPrices = {0, 1000, 1500, 2000, 3000};

// The centre of the screen that the showroom keeps clear for the vehicle.
constexpr float kStripBottom = 130, kStripHeight = 330, kStripLeft = 360;

// Creates the rectangle and the label in one step. The text is taken out of hit testing so that a
// caption lying on a button does not swallow the press meant for it. The returned pointer is what
// callers store when the text has to change later.
Text* Caption(SceneKit& k, GameObject* parent, const std::string& name, const std::string& text, int size,
              Color c, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 pos, Vector2 sz,
              TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = k.Label(k.Ui(name, parent, anchorMin, anchorMax, pivot, pos, sz), text, size, c, align, true);
    t->raycastTarget = false;
    return t;
}

// A dialog in the middle of the screen over a dimmed backdrop that catches stray presses.
GameObject* Dialog(SceneKit& k, GameObject* canvas, const std::string& name, const std::string& title,
                   const std::string& body, Color accent, Vector2 size) {
    // The backdrop keeps its hit testing, unlike the accent bar and the captions, and that is how
    // it stops presses from reaching the screen behind. The name "Card" matters: callers find the
    // card by it to attach their buttons.
    RectTransform* root = k.UiStretch(name, canvas);
    k.Panel(root, kShade);
    RectTransform* card = k.UiCentered("Card", root->gameObject(), {0.5f, 0.5f}, {0, 0}, size);
    k.Panel(card, kNavy);
    k.Panel(k.Ui("Accent", card->gameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 10}), accent)
        ->raycastTarget = false;
    // The anchors span the card's width, so the horizontal size is a difference from the parent
    // and not a width. With a card 900 wide, -40 gives a title 860 wide.
    Caption(k, card->gameObject(), "Title", title, 54, accent, {0, 1}, {1, 1}, {0.5f, 1}, {0, -30},
            {-40, 80});
    Caption(k, card->gameObject(), "Body", body, 34, kMuted, {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 10},
            {-80, 120});
    // The dialog starts hidden and the root is returned, so switching that one object shows or
    // hides backdrop and card together.
    root->gameObject()->SetActive(false);
    return root->gameObject();
}

// Assembles a slider from a track, a fill and a handle, anchored to the parent's top left corner.
// The fill ignores presses, while the track and the handle stay able to receive them.
Slider* MakeSlider(SceneKit& k, GameObject* parent, const std::string& name, Vector2 pos, float lo,
                   float hi) {
    RectTransform* rt = k.Ui(name, parent, {0, 1}, {0, 1}, {0, 1}, pos, {760, 44});
    k.Panel(rt, {0.2f, 0.24f, 0.32f, 1});
    auto* s = rt->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea = k.UiStretch("Fill Area", rt->gameObject());
    RectTransform* fill = k.Ui("Fill", fillArea->gameObject(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    k.Panel(fill, kBlue)->raycastTarget = false;
    RectTransform* handleArea = k.UiStretch("Handle Area", rt->gameObject());
    RectTransform* handle =
        k.Ui("Handle", handleArea->gameObject(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 76});
    k.Panel(handle, Color::white());
    // The slider has to be told which rectangles are its fill and its handle; creating them as
    // children does not link them.
    s->fillRect = fill;
    s->handleRect = handle;
    s->minValue = lo;
    s->maxValue = hi;
    // Zero is the midpoint of both ranges in use, -8 to 8 and -0.15 to 0.15, so a new slider
    // stands for no change.
    s->value = 0;
    return s;
}

// One row describes a whole body-kit tab. The price list is held by pointer, so it must outlive
// the row; the lists used here are constants at namespace scope.
struct KindTab {
    const char* name;  // sub-panel and button names
    const char* title;
    ItemType kind;
    const std::vector<int>* prices;
};

}  // namespace

// The order of the sections matters: the shop component must exist before the kit panels that
// point to it, and the panels before the tabs that switch them. The menu, camera, respawn and
// settings pointers are used without a null check, so callers must supply them.
GarageScreens BuildGarageScreens(SceneKit& k, GameObject* canvas, MenuManager* menu, GameObject* settings,
                                 GameObject* camera, GameObject* respawn,
                                 const std::vector<GameObject*>& vehicles,
                                 const std::vector<GameObject*>& props) {
    GarageScreens out;
    const auto& blueprints = PlayerVehicleBlueprints();

    // ---- catalogue
    for (GameObject* v : vehicles) menu->vehicles.push_back(v);
    // Blueprint i describes vehicle i, so both lists must be in the same order. The loop stops at
    // the shorter list, and each pass appends to all four lists, which keeps name, materials and
    // livery on one index.
    for (size_t i = 0; i < blueprints.size() && i < vehicles.size(); ++i) {
        menu->vehicleNames.push_back(blueprints[i].displayName);
        menu->vehicleMaterial.emplace_back(k.Load<Material>(BodyMaterialPath(blueprints[i])));
        menu->vehicleRims.emplace_back(k.Load<Material>(RimsMaterialPath(blueprints[i])));
        // The file name comes from the blueprint's livery number: livery 3 loads
        // Resources/Livery/Livery-3.png.
        menu->vehicleLivery.emplace_back(
            k.Load<Texture2D>("Resources/Livery/Livery-" + std::to_string(blueprints[i].livery) + ".png"));
    }
    menu->Values = {0, 45000, 60000, 25000, 35000, 50000};
    // Makes the price list exactly as long as the vehicle list. With eight vehicles the last two
    // cost 50000 each; with four, the prices after 25000 are dropped.
    menu->Values.resize(menu->vehicles.size(), 50000);

    // ---- the showroom camera orbits a point below the vehicle and looks down a little, so the
    // vehicle stands in the upper middle of the screen, clear of the panels at the bottom
    GameObject* target =
        k.Obj("Showroom Target", nullptr, respawn->transform()->Position() + Vector3(0, -0.8f, 0));
    // Only the heading of the camera's present rotation is kept. Pitch is fixed at 10 degrees and
    // roll at zero, so a tilt set earlier does not carry over into the showroom.
    Vector3 look = Quat::EulerAngles(camera->transform()->LocalRotation());
    camera->transform()->SetLocalEulerAngles({10, look.y, 0});
    auto* orbit = camera->AddComponent<CameraMenu>();
    orbit->target = target->transform();
    // Both distances start at the same value, inside the limits of 9 and 26 set below. Change them
    // together and keep them within that range.
    orbit->distance = 17;
    orbit->lerpDistance = 17;
    orbit->distanceMin = 9;
    orbit->distanceMax = 26;
    orbit->AutoRotate = true;
    orbit->orbitingSpeed = 0.1f;
    // Turning by itself, the camera passes behind the parked coach, the trees and the terminal:
    // whichever of them comes before the vehicle steps out of the picture meanwhile.
    auto* clear = camera->AddComponent<ShowroomClearView>();
    for (GameObject* p : props) clear->props.emplace_back(p);

    // ---- the garage: arrows either side of the vehicle, its card at the bottom, BUY or DRIVE
    RectTransform* g = k.UiStretch("CanvasGarage", canvas);
    out.garage = g->gameObject();
    // This arrow starts 360 units in from the left edge, in line with the customisation strip,
    // while its partner sits 40 from the right edge. The column to the left stays free.
    k.MakeButton(
        k.Ui("Button Prev", out.garage, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {kStripLeft, -40}, {120, 180}),
        kNavyLight, "<", 80, menu, "PrevCar");
    k.MakeButton(k.Ui("Button Next", out.garage, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-40, -40}, {120, 180}),
                 kNavyLight, ">", 80, menu, "NextCar");
    RectTransform* info =
        k.Ui("Vehicle Card", out.garage, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 40}, {800, 200});
    k.Panel(info, kNavy);
    k.Panel(k.Ui("Accent", info->gameObject(), {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {12, 0}), kAmber)
        ->raycastTarget = false;
    menu->vehicleNameText = Caption(k, info->gameObject(), "vehicleNameText", "City Bus", 58, Color::white(),
                                    {0, 1}, {1, 1}, {0.5f, 1}, {0, -18}, {-40, 90});
    RectTransform* priceRow =
        k.Ui("Price", info->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 18}, {-40, 80});
    // The coin's right edge is 120 left of the centre and the figure starts 110 left of it, a gap
    // of 10. As the figure is aligned left, a longer price grows to the right and the coin stays
    // put.
    Caption(k, priceRow->gameObject(), "Coin", "$", 48, kAmber, {0.5f, 0}, {0.5f, 1}, {1, 0.5f}, {-120, 0},
            {60, 0});
    menu->vehiclePriceText =
        Caption(k, priceRow->gameObject(), "vehiclePriceText", "0", 50, kAmber, {0.5f, 0}, {0.5f, 1},
                {0, 0.5f}, {-110, 0}, {360, 0}, TextAnchor::MiddleLeft);
    RectTransform* owned =
        k.Ui("Owned Mark", info->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-16, -16}, {170, 54});
    k.Panel(owned, kGreen)->raycastTarget = false;
    Caption(k, owned->gameObject(), "Text", "OWNED", 32, Color::white(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0},
            {0, 0});
    menu->ownedMark = owned->gameObject();
    // BUY and DRIVE fill the same rectangle, so only one of them may be active at a time. BUY is
    // the one showing at first, and the menu gets both objects to swap them.
    Button* buy = k.MakeButton(k.Ui("Buy", out.garage, {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {400, 130}), kAmber,
                               "BUY", 56, menu, "BuyCar");
    Button* play = k.MakeButton(k.Ui("Play", out.garage, {1, 0}, {1, 0}, {1, 0}, {-40, 40}, {400, 130}),
                                kGreen, "DRIVE", 56, menu, "SelectCar");
    menu->Buy = buy->gameObject();
    menu->Play = play->gameObject();
    play->gameObject()->SetActive(false);
    // This button only asks. The call that really resets, Hapus, is wired to the confirmation
    // dialog further down.
    k.MakeButton(k.Ui("Button Reset", out.garage, {0, 0}, {0, 0}, {0, 0}, {30, 40}, {300, 90}), kRed, "RESET",
                 34, menu, "AskHapus");

    // ---- customisation: tabs along the bottom, the tab's strip above them
    RectTransform* c = k.UiStretch("CanvasCustom", canvas);
    out.custom = c->gameObject();
    auto* tabs = out.custom->AddComponent<CustomCar>();
    // The strip is anchored across the full width, starts at 360 and is 390 narrower than its
    // parent, which leaves a margin of 30 on the right. On a parent 1920 wide it runs from 360 to
    // 1890.
    RectTransform* strip = k.Ui("Strip", out.custom, {0, 0}, {1, 0}, {0, 0}, {kStripLeft, kStripBottom},
                                {-kStripLeft - 30, kStripHeight});
    k.Panel(strip, kNavy);
    // The shop's money, top right of the strip, beside the tab's title.
    RectTransform* moneyRt =
        k.Ui("Shop Money", strip->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-20, -8}, {360, 56});
    auto* money = moneyRt->gameObject()->AddComponent<T_Money>();
    money->totalMoneyText = Caption(k, moneyRt->gameObject(), "totalMoneyText", "0 $", 40, kAmber, {0, 0},
                                    {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, TextAnchor::MiddleRight);
    auto* src = moneyRt->gameObject()->AddComponent<AudioSource>();
    // Without this the source could sound as soon as its object becomes active. Its clips are
    // meant for a purchase and for an error.
    src->playOnAwake = false;
    money->audioSource = src;
    money->buyClip = k.Load<AudioClip>("sounds/purchase.wav");
    money->errorClip = k.Load<AudioClip>("sounds/error.wav");

    // All five kit panels are given this one shop, and the shop draws on the one money component,
    // so a purchase in any tab works on the same state.
    auto* tshop = out.custom->AddComponent<T_Shop>();
    tshop->tMoney = money;
    // The purchase window: above the strip on the right, so the previewed part stays in view.
    RectTransform* win = k.Ui("Purchase Window", out.custom, {1, 0}, {1, 0}, {1, 0},
                              {-30, kStripBottom + kStripHeight + 20}, {560, 190});
    // The window's lower edge is at 130 + 330 + 20 = 480, which is 20 above the top of the strip.
    k.Panel(win, kNavyLight);
    Caption(k, win->gameObject(), "Title", "BUY THIS PART?", 40, Color::white(), {0, 1}, {1, 1}, {0.5f, 1},
            {0, -10}, {0, 60});
    k.MakeButton(k.Ui("Buy Part", win->gameObject(), {0, 0}, {0, 0}, {0, 0}, {20, 20}, {300, 96}), kAmber,
                 "BUY", 44, tshop, "BuyItem");
    // The trailing false is the argument for ShowWindow, so CLOSE needs no method of its own.
    k.MakeButton(k.Ui("Close Part", win->gameObject(), {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {200, 96}), kNavy,
                 "CLOSE", 34, tshop, "ShowWindow", false);
    win->gameObject()->SetActive(false);
    tshop->shopWindow = win->gameObject();

    // Captions and methods are matched by position, so both arrays need the same order and the
    // same seven entries. The methods are named in strings, which the compiler does not check:
    // renaming one in CustomCar means changing it here too.
    const char* tabNames[] = {"LIVERY", "FRONT", "REAR", "SKIRT", "SPOILER", "RIMS", "CAMBER"};
    const char* tabMethods[] = {"TombolLivery",  "TombolFrontBumper", "TombolRearBumper", "TombolSideSkirt",
                                "TombolSpoiler", "TombolRims",        "TombolCamber"};
    // Tabs are 208 wide at a pitch of 218, which leaves gaps of 10. The last one ends at 360 + 6 *
    // 218 + 208 = 1876, and the tops at 116 stay below the strip's edge at 130.
    for (int i = 0; i < 7; ++i)
        k.MakeButton(k.Ui(std::string("Tab ") + tabNames[i], out.custom, {0, 0}, {0, 0}, {0, 0},
                          {kStripLeft + i * 218.0f, 24}, {208, 92}),
                     kNavyLight, tabNames[i], 32, tabs, tabMethods[i]);
    // Each sub-panel covers the whole strip, so the panels lie on top of one another and only one
    // should be active at a time.
    auto subPanel = [&](const std::string& name, const std::string& title) {
        RectTransform* p = k.UiStretch(name, strip->gameObject());
        Caption(k, p->gameObject(), "Title", title, 40, kAmber, {0, 1}, {0, 1}, {0, 1}, {24, -8}, {700, 56},
                TextAnchor::MiddleLeft);
        return p->gameObject();
    };

    // Livery: a grid of every built-in livery (0 is the factory look), own picture, default, rims colour.
    GameObject* livery = subPanel("Livery", "LIVERY");
    // Cells run left to right, then down. Livery 20 falls in column 1, row 1, at x = 82 and y =
    // -120. Row 4 ends 314 below the top of a strip 330 high, so 95 liveries fit; more would need
    // smaller cells or more columns.
    const int cols = 19;
    for (int n = 0; n < kLiveryCount; ++n) {
        int col = n % cols, row = n / cols;
        RectTransform* cell = k.Ui("Livery " + std::to_string(n), livery, {0, 1}, {0, 1}, {0, 1},
                                   {24.0f + col * 58, -70.0f - row * 50}, {54, 44});
        Button* b = k.MakeButton(cell, Color::white(), "", 20, menu, "PasangLivery", n);
        // The picture goes on the Image that MakeButton has put on the cell, so this line must
        // follow that call. The button's colour is white so that it does not tint the thumbnail.
        cell->gameObject()->GetComponent<Image>()->sprite = k.Load<Texture2D>(LiveryThumbPath(n));
        (void)b;
    }
    // The left edge of the column beside the grid: 24 + 19 * 58 + 20 = 1146. It follows the column
    // count, so the buttons, the label and the picker move along when the grid gets wider.
    const float right = 24.0f + cols * 58 + 20;
    k.MakeButton(k.Ui("Button Gallery", livery, {0, 1}, {0, 1}, {0, 1}, {right, -70}, {220, 70}), kBlue,
                 "MY PICTURE", 26, menu, "CariGambarBody");
    k.MakeButton(k.Ui("Button Default", livery, {0, 1}, {0, 1}, {0, 1}, {right, -150}, {220, 70}), kNavyLight,
                 "DEFAULT", 26, menu, "ResetLivery");
    Caption(k, livery, "Rims Label", "RIMS", 28, kMuted, {0, 1}, {0, 1}, {0, 1}, {right, -230}, {220, 30});
    RectTransform* pickerRt = k.Ui("Rims Colour", livery, {0, 1}, {0, 1}, {0, 1}, {right, -262}, {220, 60});
    auto* picker = pickerRt->gameObject()->AddComponent<ColorPicker>();
    picker->SetColor(Color(0.85f, 0.86f, 0.88f, 1));
    menu->picker = picker;
    Caption(k, livery, "Owned Livery", "OWNED No.", 28, kMuted, {0, 1}, {0, 1}, {0, 1}, {230, -8}, {170, 56},
            TextAnchor::MiddleLeft);
    // The label before it starts at 230 and is 170 wide, so the number begins exactly where the
    // label ends, at 400.
    Text* liveryText = Caption(k, livery, "LiveryText", "0", 28, Color::white(), {0, 1}, {0, 1}, {0, 1},
                               {400, -8}, {120, 56}, TextAnchor::MiddleLeft);
    menu->LiveryText = liveryText;
    // The livery offer: buy with money or watch an advertisement, above the strip while the tab is open.
    RectTransform* offer = k.Ui("LiveryShop", livery, {1, 1}, {1, 1}, {1, 0}, {0, 20}, {640, 190});
    k.Panel(offer, kNavyLight);
    Caption(k, offer->gameObject(), "Title", "GET THIS LIVERY", 40, Color::white(), {0, 1}, {1, 1}, {0.5f, 1},
            {0, -10}, {0, 60});
    // The price is only text here and no amount is passed on, so a change of the livery price has
    // to be made in this caption as well as where BeliLivery takes its figure.
    k.MakeButton(k.Ui("Buy Livery", offer->gameObject(), {0, 0}, {0, 0}, {0, 0}, {20, 20}, {290, 96}), kAmber,
                 "$ 2,000", 40, menu, "BeliLivery");
    k.MakeButton(k.Ui("Ad Livery", offer->gameObject(), {1, 0}, {1, 0}, {1, 0}, {-20, 20}, {290, 96}), kGreen,
                 "WATCH AD", 36, menu, "AdsLivery");
    offer->gameObject()->SetActive(false);
    // The offer is a child of the livery panel, so it disappears with that panel when another tab
    // is chosen, even if it is still open.
    menu->LiveryShop = offer->gameObject();

    // Body-kit kinds: one card per item with its price and a lock until owned.
    const KindTab kinds[] = {{"FrontBumper", "FRONT BUMPER", ItemType::FrontBumper, &kBumperPrices},
                             {"RearBumper", "REAR BUMPER", ItemType::RearBumper, &kBumperPrices},
                             {"SideSkirt", "SIDE SKIRT", ItemType::SideSkirt, &kSkirtPrices},
                             {"Spoiler", "SPOILER", ItemType::Spoiler, &kSpoilerPrices},
                             {"Rims", "RIMS", ItemType::Rims, &kRimsPrices}};
    // Filled in the order of the kinds table. The tab assignments near the end use fixed indices,
    // so reordering the table means changing them as well.
    GameObject* kindPanels[5];
    for (int t = 0; t < 5; ++t) {
        const KindTab& kt = kinds[t];
        GameObject* p = subPanel(kt.name, kt.title);
        kindPanels[t] = p;
        BodyKitSelection* sel = nullptr;
        const char* method = nullptr;
        // Each kind has its own component type, which must be known at compile time, hence a
        // switch and not another table column. Both sel and method start null and are used right
        // after it, so a new row in the table needs a case here.
        switch (kt.kind) {
            case ItemType::FrontBumper:
                sel = p->AddComponent<T_FrontBumperSelection>(), method = "SelectFrontBumper";
                break;
            case ItemType::RearBumper:
                sel = p->AddComponent<T_RearBumperSelection>(), method = "SelectRearBumper";
                break;
            case ItemType::SideSkirt:
                sel = p->AddComponent<T_SideSkirtSelection>(), method = "SelectSideSkirt";
                break;
            case ItemType::Spoiler:
                sel = p->AddComponent<T_SpoilerSelection>(), method = "SelectSpoiler";
                break;
            case ItemType::Rims:
                sel = p->AddComponent<T_RingSelection>(), method = "SelectRing";
                break;
        }
        sel->tShop = tshop;
        // The shop gets its own copy of the list before the cards are made. The cards below are
        // counted from the same list, so prices and cards agree in number.
        tshop->Prices(kt.kind) = *kt.prices;
        for (size_t i = 0; i < kt.prices->size(); ++i) {
            const std::string id = std::string(kt.name) + " " + std::to_string(i);
            RectTransform* card =
                k.Ui(id, p, {0, 1}, {0, 1}, {0, 1}, {24.0f + static_cast<float>(i) * 290, -72}, {270, 236});
            // The item number travels with the press. It is the same index that finds the price,
            // the price text and the lock, so a card must keep its position in the list.
            k.MakeButton(card, kNavyLight, "", 30, sel, method, static_cast<int>(i));
            Caption(k, card->gameObject(), "Name",
                    i == 0 ? std::string("STOCK") : "STYLE " + std::to_string(i), 38, Color::white(), {0, 1},
                    {1, 1}, {0.5f, 1}, {0, -24}, {0, 60});
            Caption(k, card->gameObject(), "Coin", "$", 34, kAmber, {0.5f, 0}, {0.5f, 0}, {1, 0}, {-50, 24},
                    {40, 50});
            Text* price = Caption(k, card->gameObject(), "Price", "0", 36, kAmber, {0.5f, 0}, {0.5f, 0},
                                  {0, 0}, {-44, 24}, {160, 50}, TextAnchor::MiddleLeft);
            // The "0" is only a starting text; the shop holds the label so that the real price can
            // be written into it. Appending once per card keeps label i with item i.
            tshop->PriceTexts(kt.kind).emplace_back(price);
            RectTransform* lock =
                k.Ui("Lock", card->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            // The shade covers the whole card but lets presses through, so a locked part can still
            // be chosen on the button beneath. It is created after the name and the price so that
            // it is drawn over them.
            k.Panel(lock, {0, 0, 0, 0.45f})->raycastTarget = false;
            RectTransform* badge = k.Ui("Badge", lock->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {0, 8}, {170, 48});
            k.Panel(badge, kRed)->raycastTarget = false;
            Caption(k, badge->gameObject(), "Text", "LOCKED", 28, Color::white(), {0, 0}, {1, 1},
                    {0.5f, 0.5f}, {0, 0}, {0, 0});
            tshop->Locks(kt.kind).emplace_back(lock->gameObject());
        }
    }

    // Camber and body height: three sliders applied live, stored by SAVE.
    GameObject* camberPanel = subPanel("Camber", "CAMBER AND HEIGHT");
    auto* camber = camberPanel->AddComponent<CamberManager>();
    // The camber component works through the menu, so it needs this link before its sliders or
    // SAVE are used.
    camber->menuManager = menu;
    const char* rows[] = {"FRONT CAMBER", "REAR CAMBER", "BODY HEIGHT"};
    Slider* sliders[3];
    for (int r = 0; r < 3; ++r) {
        Caption(k, camberPanel, std::string("Label ") + rows[r], rows[r], 32, kMuted, {0, 1}, {0, 1}, {0, 1},
                {24, -84.0f - r * 80}, {330, 50}, TextAnchor::MiddleLeft);
        // The first two rows are camber with a range of 8 either way, and the last is body height
        // with only 0.15 either way. Rows are 80 apart, which puts the third slider at -88 - 160 =
        // -248, still inside the strip.
        sliders[r] = r < 2 ? MakeSlider(k, camberPanel, std::string("Slider ") + rows[r],
                                        {370, -88.0f - r * 80}, -8, 8)
                           : MakeSlider(k, camberPanel, std::string("Slider ") + rows[r],
                                        {370, -88.0f - r * 80}, -0.15f, 0.15f);
    }
    // The array order is that of the row captions: front, rear, height. Swapping captions without
    // swapping these lines would make a slider move the wrong thing.
    camber->frontChamberSlider = sliders[0];
    camber->rearChamberSlider = sliders[1];
    camber->airSusSlider = sliders[2];
    k.MakeButton(k.Ui("Button Save Camber", camberPanel, {1, 0}, {1, 0}, {1, 0}, {-24, 24}, {260, 96}),
                 kGreen, "SAVE", 40, camber, "SaveCamber");

    tabs->Livery = livery;
    tabs->FrontBumper = kindPanels[0];
    tabs->RearBumper = kindPanels[1];
    tabs->SideSkirt = kindPanels[2];
    tabs->Spoiler = kindPanels[3];
    tabs->Rims = kindPanels[4];
    tabs->Camber = camberPanel;
    // The livery panel is left out on purpose of the loop: it stays active and is the tab seen
    // first. The hidden panels remain reachable through the pointers stored in tabs.
    for (GameObject* p :
         {kindPanels[0], kindPanels[1], kindPanels[2], kindPanels[3], kindPanels[4], camberPanel})
        p->SetActive(false);

    // ---- dialogs shared by the garage and the shop
    GameObject* shop = Dialog(k, canvas, "Shop", "NOT ENOUGH MONEY",
                              "Drive a trip to earn more, then come back.", kAmber, {900, 420});
    // The button is attached to the card and not to the backdrop, so its position counts from the
    // card's lower edge. The lookup is not checked for null and relies on the child name that
    // Dialog gives.
    k.MakeButton(k.Ui("Shop Close", shop->transform()->Find("Card")->gameObject(), {0.5f, 0}, {0.5f, 0},
                      {0.5f, 0}, {0, 30}, {320, 100}),
                 kNavyLight, "OK", 40, menu, "TutupPanel");
    GameObject* warning = Dialog(k, canvas, "WarningPanel", "NOT ENOUGH MONEY",
                                 "No gift left for now. Finish a trip to earn the rest.", kRed, {900, 420});
    // Both money dialogs close through the same method, TutupPanel, which is called without an
    // argument.
    k.MakeButton(k.Ui("Warning Close", warning->transform()->Find("Card")->gameObject(), {0.5f, 0}, {0.5f, 0},
                      {0.5f, 0}, {0, 30}, {320, 100}),
                 kNavyLight, "OK", 40, menu, "TutupPanel");
    GameObject* confirm =
        Dialog(k, canvas, "HapusConfirm", "RESET ALL PROGRESS?",
               "Money, vehicles, parts, liveries and settings are lost.", kRed, {1000, 440});
    GameObject* confirmCard = confirm->transform()->Find("Card")->gameObject();
    // The two buttons meet at the card's centre line, one ending 20 to its left and the other
    // starting 20 to its right, so the gap between them is 40.
    k.MakeButton(k.Ui("Hapus Yes", confirmCard, {0.5f, 0}, {0.5f, 0}, {1, 0}, {-20, 30}, {340, 100}), kRed,
                 "RESET", 40, menu, "Hapus");
    k.MakeButton(k.Ui("Hapus No", confirmCard, {0.5f, 0}, {0.5f, 0}, {0, 0}, {20, 30}, {340, 100}),
                 kNavyLight, "CANCEL", 40, menu, "CancelHapus");
    menu->Shop = shop;
    menu->warningPanel = warning;
    menu->hapusConfirm = confirm;
    // The money component opens the same dialog as the menu. It is linked here and not where the
    // component was made because the dialog did not exist then.
    money->showOfferWindow = shop;
    // Opening the customisation panel also links the rims colour picker (one listener per press
    // is harmless: every listener sets the same colour).
    if (Transform* customButton = canvas->transform()->Find("Button CUSTOM"))
        if (auto* b = customButton->GetComponent<Button>()) {
            PersistentCall call;
            call.target.Set(menu);
            call.method = "StartPaint";
            // The call is appended, so whatever the button already does is kept. If the canvas has
            // no such button, this step is skipped silently.
            b->onClick.calls.push_back(std::move(call));
        }

    // ---- the settings buttons' "chosen" bars
    const char* rowsS[] = {"Steering", "Graphics", "Traffic"};
    // Row name, a space and caption together form the object name to look for: row 0, column 1
    // gives "Steering Tilt". The texts must therefore match the names on the settings panel letter
    // for letter.
    const char* captions[][3] = {
        {"Buttons", "Tilt", "Wheel"}, {"Low", "Medium", "High"}, {"Light", "Normal", "Heavy"}};
    // In the same order as the row names, so row r fills its own list on the menu.
    std::vector<Ref<GameObject>>* marks[] = {&menu->steeringChoices, &menu->graphicChoices,
                                             &menu->trafficChoices};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; i < 3; ++i) {
            Transform* b = settings->transform()->Find(std::string(rowsS[r]) + " " + captions[r][i]);
            if (!b) {
                // A missing button is counted as a build error and skipped, so the others still
                // get their marks. Position i in a list stands for choice i only when all three
                // buttons of the row are found.
                k.CountError();
                continue;
            }
            RectTransform* bar =
                k.Ui("Chosen", b->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
            // This panel is fully transparent and serves as a holder: switching it shows or hides
            // the line and the tick together. None of the three takes presses, so the settings
            // button underneath keeps working.
            k.Panel(bar, {0, 0, 0, 0})->raycastTarget = false;
            RectTransform* line = k.Ui("Bar", bar->gameObject(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 10});
            k.Panel(line, kAmber)->raycastTarget = false;
            RectTransform* tick = k.Ui("Tick", bar->gameObject(), {1, 1}, {1, 1}, {1, 1}, {-8, -8}, {26, 26});
            k.Panel(tick, kAmber)->raycastTarget = false;
            // Nothing is marked as chosen at build time; the menu receives the holders and can
            // switch on the one that applies.
            bar->gameObject()->SetActive(false);
            marks[r]->emplace_back(bar->gameObject());
        }
    return out;
}

}  // namespace ew::content
