/*
 * Builds a whole demo screen in code and keeps its labels, gauge and needle in step with a slider
 * and two buttons. BuildUiDemo creates the objects, then hands the ones that change to a
 * controller on the canvas object. Buttons reach the controller through stored calls that name a
 * method, while the controller reads the slider anew at each Update. The colour picker works apart
 * from it, through a listener that recolours one image.
 */
#include "platform/ui/ui_demo.h"

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace ew {
namespace {

// Differs from UiElement in its default pivot, which is the centre of the element and not its
// anchor.
RectTransform* Element(std::string_view name, Component* parent, Vector2 anchor, Vector2 pos, Vector2 size,
                       Vector2 pivot = {0.5f, 0.5f}) {
    return UiElement(name, parent, anchor, pos, size, pivot);
}

// Keeps the labels in step with the controls.
class UiDemoController : public Behaviour {
public:
    Ref<Text> clicks, volumeLabel;
    Ref<Slider> volume;
    Ref<Image> gauge, swatch;
    Ref<Transform> needle;
    // Plus and Reset change only this number; the label follows at the next Update.
    int count = 0;
    void Plus() { ++count; }
    void Reset() { count = 0; }
    // Pulls the values from the controls and needs no change events. Each line tests the Refs it
    // uses, so an unset one skips only its own output.
    void Update() override {
        if (clicks) clicks->text = fmt::format("Clicks: {}", count);
        if (volume && volumeLabel) volumeLabel->text = fmt::format("Volume {:.0f}%", volume->value);
        if (volume && gauge) gauge->fillAmount = volume->normalizedValue();
        // Maps 0..1 onto 120 to -120 degrees, with the needle upright at the middle; a normalized
        // value of 0.65 gives 120 - 156 = -36.
        if (volume && needle) needle->SetLocalEulerAngles({0, 0, 120 - 240 * volume->normalizedValue()});
    }
    // These strings are what the buttons' stored calls carry, so a method renamed here must also
    // be renamed where MakeButton is called.
    static void Reflect(TypeBuilder<UiDemoController>& t) {
        t.Method("Plus", &UiDemoController::Plus).Method("Reset", &UiDemoController::Reset);
    }
};

// Anchor and pivot are both the lower left corner, so `pos` is where the button's own lower left
// corner goes. The image and the Button share one object, so a press that hits the image finds its
// handler at once.
Button* MakeButton(std::string_view name, Component* parent, Vector2 pos, std::string caption, Color color,
                   UiDemoController* target, const char* method) {
    RectTransform* rt = Element(name, parent, {0, 0}, pos, {320, 110}, {0, 0});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    auto* b = rt->gameObject()->AddComponent<Button>();
    PersistentCall call;
    call.target.Set(target);
    call.method = method;
    b->onClick.calls.push_back(call);
    Text* t = UiLabel("Caption", rt, {0.5f, 0.5f}, {0, 0}, {320, 110}, std::move(caption), 44);
    t->fontStyle = FontStyle::Bold;
    return b;
}

}  // namespace

Canvas* BuildUiDemo() {
    TypeRegistry::Register<UiDemoController>("UiDemoController");
    auto* root = new GameObject("Demo Canvas");
    // LayoutAll skips a canvas whose object has no RectTransform, so the root needs one too.
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    new GameObject("EventSystem");
    GameObject::Find("EventSystem")->AddComponent<EventSystem>();
    auto* ctl = root->AddComponent<UiDemoController>();

    // Backdrop and a top bar.
    RectTransform* bg = Element("Backdrop", canvas, {0, 0}, {0, 0}, {0, 0});
    // Created before the other elements, the backdrop is drawn beneath them and is the last to be
    // tested for a hit.
    bg->StretchToParent();
    bg->gameObject()->AddComponent<Image>()->color = Color(0.12f, 0.16f, 0.22f, 1);
    RectTransform* bar = Element("Top Bar", canvas, {0.5f, 1}, {0, 0}, {1920, 140}, {0.5f, 1});
    // Spreads the anchors over the parent's top edge. The width in sizeDelta then adds to the
    // parent's width, so 0 means exactly as wide, and it replaces the 1920 given above.
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->sizeDelta = {0, 140};
    bar->gameObject()->AddComponent<Image>()->color = Color(0.05f, 0.45f, 0.85f, 1);
    Text* title =
        UiLabel("Title", bar, {0, 0.5f}, {60, 0}, {900, 120}, "Eightway Garage", 72, TextAnchor::MiddleLeft);
    title->fontStyle = FontStyle::Bold;
    title->rectTransform()->pivot = {0, 0.5f};
    UiLabel("Money", bar, {1, 0.5f}, {-60, 0}, {700, 120}, "Rp 1.234.567", 60, TextAnchor::MiddleRight,
            Color(1, 0.92f, 0.016f, 1))
        ->rectTransform()
        ->pivot = {1, 0.5f};

    // Colour swatches.
    const Color swatches[] = {
        {0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.8f, 0.3f, 1}, {1, 0.75f, 0.1f, 1}, {0.6f, 0.3f, 0.9f, 1}};
    // Left edges fall at 120, 290, 460 and 630; with a width of 140 that leaves gaps of 30.
    for (int i = 0; i < 4; ++i) {
        auto* img =
            Element(fmt::format("Swatch {}", i), canvas, {0, 1}, {120 + i * 170.0f, -260}, {140, 140}, {0, 1})
                ->gameObject()
                ->AddComponent<Image>();
        img->color = swatches[i];
    }
    // The swatches end 260 + 140 = 400 below the top edge, so this text starts 60 under them.
    UiLabel("Body", canvas, {0, 1}, {120, -460}, {520, 260},
            "Pick a colour for the rims, set the volume, and press the buttons to count.", 38,
            TextAnchor::UpperLeft, Color(0.85f, 0.9f, 0.95f, 1))
        ->rectTransform()
        ->pivot = {0, 1};

    // A gauge: a radially filled ring with a needle.
    auto* gaugeBack = Element("Gauge Back", canvas, {0.5f, 0.5f}, {-60, 60}, {420, 420})
                          ->gameObject()
                          ->AddComponent<Image>();
    gaugeBack->color = Color(0.2f, 0.24f, 0.3f, 1);
    // Same centre as the back plate but 40 smaller, which leaves a border of 20 all round.
    RectTransform* gaugeRt = Element("Gauge", canvas, {0.5f, 0.5f}, {-60, 60}, {380, 380});
    auto* gauge = gaugeRt->gameObject()->AddComponent<Image>();
    gauge->color = Color(0.1f, 0.85f, 0.6f, 1);
    gauge->type = Image::Type::Filled;
    gauge->fillMethod = Image::FillMethod::Radial360;
    gauge->fillOrigin = 0;
    // The pivot is the middle of the lower end and sits on the gauge's centre, so the needle
    // swings about that end. Its length of 190 is half the gauge's 380, so the tip reaches the
    // edge.
    RectTransform* needle = Element("Needle", gaugeRt, {0.5f, 0.5f}, {0, 0}, {16, 190}, {0.5f, 0});
    needle->gameObject()->AddComponent<Image>()->color = Color(1, 0.3f, 0.2f, 1);

    // Slider with fill and handle.
    RectTransform* sRt = Element("Volume", canvas, {0.5f, 0}, {0, 300}, {900, 50});
    sRt->gameObject()->AddComponent<Image>()->color = Color(0.25f, 0.28f, 0.34f, 1);
    auto* slider = sRt->gameObject()->AddComponent<Slider>();
    RectTransform* fillArea = Element("Fill Area", sRt, {0, 0}, {0, 0}, {0, 0});
    fillArea->StretchToParent();
    RectTransform* fill = Element("Fill", fillArea, {0, 0}, {0, 0}, {0, 0});
    fill->anchorMax = {0, 1};
    fill->gameObject()->AddComponent<Image>()->color = Color(0.05f, 0.45f, 0.85f, 1);
    // A press on the filled part goes through to the track's image, whose object holds the Slider.
    fill->gameObject()->GetComponent<Image>()->raycastTarget = false;
    RectTransform* handleArea = Element("Handle Area", sRt, {0, 0}, {0, 0}, {0, 0});
    handleArea->StretchToParent();
    RectTransform* handle = Element("Handle", handleArea, {0, 0.5f}, {0, 0}, {40, 90});
    // The handle stays a hit target: FindPointerHandler climbs from it through Handle Area to the
    // Slider.
    handle->gameObject()->AddComponent<Image>()->color = Color::white();
    slider->fillRect = fill;
    slider->handleRect = handle;
    // A range of 0 to 100 lets the label print the value itself as a percentage.
    slider->minValue = 0;
    slider->maxValue = 100;
    slider->wholeNumbers = true;
    slider->value = 65;
    UiLabel("Volume Label", canvas, {0.5f, 0}, {0, 380}, {900, 70}, "", 44);

    // Buttons and the click counter.
    MakeButton("Button Plus", canvas, {120, 80}, "Plus one", Color(0.1f, 0.7f, 0.35f, 1), ctl, "Plus");
    MakeButton("Button Reset", canvas, {480, 80}, "Reset", Color(0.85f, 0.25f, 0.25f, 1), ctl, "Reset");
    // The pivot moves from the lower left corner to the middle of the left edge, so y = 135 is the
    // label's centre line. The buttons stand from 80 to 190, and their centre is 135 too.
    UiLabel("Clicks", canvas, {0, 0}, {860, 135}, {400, 80}, "", 48, TextAnchor::MiddleLeft)
        ->rectTransform()
        ->pivot = {0, 0.5f};

    // Colour picker on the right.
    auto* picker = Element("Picker", canvas, {1, 0.5f}, {-80, 0}, {500, 420}, {1, 0.5f})
                       ->gameObject()
                       ->AddComponent<ColorPicker>();
    picker->SetColor(Color(0.9f, 0.5f, 0.1f, 1));
    auto* swatch = Element("Picked", canvas, {1, 0.5f}, {-80, -280}, {500, 80}, {1, 0.5f})
                       ->gameObject()
                       ->AddComponent<Image>();
    // The listener is added only after SetColor, so the first colour has to be copied by hand.
    swatch->color = picker->CurrentColor();
    Ref<Image> swatchRef(swatch);
    // Captures a Ref and tests it at each call, so the picker does not depend on the image still
    // being there.
    picker->onValueChanged.AddListener([swatchRef](const Color& c) {
        if (Image* s = swatchRef.get()) s->color = c;
    });

    // Found by the names given above; the result is used without a null test, so a label's name
    // must change in both places.
    ctl->clicks = GameObject::Find("Clicks")->GetComponent<Text>();
    ctl->volumeLabel = GameObject::Find("Volume Label")->GetComponent<Text>();
    ctl->volume = slider;
    ctl->gauge = gauge;
    ctl->needle = needle->transform();
    // Fills the empty labels and sets the gauge and needle before the first frame: "Clicks: 0",
    // "Volume 65%".
    ctl->Update();
    return canvas;
}

}  // namespace ew
