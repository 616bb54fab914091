// Pointer events: hit testing through groups, buttons calling bound methods, event-trigger
// drag sequences, sliders, and several controls held at once by different fingers.
#include <gtest/gtest.h>

#include "platform/core/reflect.h"
#include "platform/core/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/color_picker.h"
#include "platform/ui/event_system.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace ew {
namespace {

// A scene-side receiver with the kind of methods HUD buttons are bound to.
class Receiver : public Behaviour {
public:
    std::vector<int> numbers;
    std::vector<float> amounts;
    int plain = 0;
    void SetNumber(int n) { numbers.push_back(n); }
    void Amount(float a) { amounts.push_back(a); }
    void Plain() { ++plain; }
    static void Reflect(TypeBuilder<Receiver>& t) {
        t.Method("SetNumber", &Receiver::SetNumber)
            .Method("Amount", &Receiver::Amount)
            .Method("Plain", &Receiver::Plain);
    }
};

// Members initialise in declaration order: the type is registered, then the canvas is made, then
// the receiver. Moving `receiver` above `registered` would create the component before its type is
// known.
class Events : public test::UiFixture {
public:
    // Registered before the receiver below is made, so it carries its type.
    bool registered = (TypeRegistry::Register<Receiver>("UiTestReceiver"), true);
    Canvas* canvas = MakeCanvas();
    Receiver* receiver = Make("Receiver")->AddComponent<Receiver>();

    // A null parent means the element hangs directly off `canvas`. The Button goes on the same
    // game object as its Image, which is what lets a test reach the graphic through GetComponent
    // on the button.
    Button* MakeButton(std::string_view name, Vector2 pos, Vector2 size, Component* parent = nullptr) {
        Image* img = MakeElement<Image>(name, parent ? parent : canvas, pos, size);
        return img->gameObject()->AddComponent<Button>();
    }
    // Builds the binding by method name, so the string must match a name registered in
    // Receiver::Reflect. The target may be the component or the game object that carries it; the
    // tests below use both.
    static PersistentCall CallInt(Object* target, const char* method, int v) {
        PersistentCall c;
        // `arg` and `argKind` must agree: an int is stored here with ArgKind::Int, just as the
        // trigger bindings further down store a float with ArgKind::Float.
        c.target.Set(target);
        c.method = method;
        c.argKind = ArgKind::Int;
        c.arg = v;
        return c;
    }
};

TEST_F(Events, ButtonClickCallsTheBoundMethodWithItsIntArgument) {
    // The button covers x 100 to 300 and y 100 to 200, so the tap at (150, 150) lands inside it.
    Button* b = MakeButton("Kota3", {100, 100}, {200, 100});
    b->onClick.calls.push_back(CallInt(receiver->gameObject(), "SetNumber", 3));
    Tap({150, 150});
    EXPECT_EQ(receiver->numbers, std::vector<int>{3});
}

TEST_F(Events, ClicksNeedPressAndReleaseOnTheSameInteractableButton) {
    Button* b = MakeButton("B", {100, 100}, {200, 100});
    b->onClick.calls.push_back(CallInt(receiver, "SetNumber", 1));
    struct Case {
        const char* what;
        Vector2 down, up;
        bool interactable;
        bool groupInteractable;
        int clicks;
    } cases[] = {
        {"inside, inside", {150, 150}, {160, 160}, true, true, 1},
        {"pressed then slid off", {150, 150}, {600, 600}, true, true, 0},
        {"pressed outside, released inside", {600, 600}, {150, 150}, true, true, 0},
        {"not interactable", {150, 150}, {150, 150}, false, true, 0},
        {"group not interactable", {150, 150}, {150, 150}, true, false, 0},
    };
    // The group sits on the canvas object, an ancestor of the button, so the last case shows that
    // a parent's `interactable` flag disables a button whose own flag is still true.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Receiver and button are shared by all the cases, so the recorded calls are cleared and
        // both flags set again before each one.
        receiver->numbers.clear();
        b->interactable = c.interactable;
        group->interactable = c.groupInteractable;
        Input::TouchDown(0, c.down);
        // Down, move and up each get their own frame, so the event code sees the press, the new
        // position and the release as separate steps.
        Frame();
        Input::TouchMove(0, c.up);
        Frame();
        Input::TouchUp(0, c.up);
        Frame();
        EXPECT_EQ(static_cast<int>(receiver->numbers.size()), c.clicks);
    }
}

TEST_F(Events, ButtonTintFollowsPressAndDisabledWithoutChangingItsColour) {
    Button* b = MakeButton("B", {100, 100}, {200, 100});
    auto* img = b->GetComponent<Image>();
    // Blue starts at its maximum so that any darkening shows in that channel; red is 0 and could
    // not reveal it.
    img->color = Color(0, 0.5f, 1, 1);
    Frame();
    EXPECT_EQ(img->DrawColor(1), img->color);
    Input::TouchDown(0, {150, 150});
    Frame();
    EXPECT_TRUE(b->IsPressed());
    EXPECT_LT(img->DrawColor(1).b, 1.0f);
    Input::TouchUp(0, {150, 150});
    Frame();
    EXPECT_EQ(img->DrawColor(1), img->color);
    b->interactable = false;
    Frame();
    // The disabled look halves the opacity, from 1 to 0.5. It is applied when the draw colour is
    // computed, so the stored `color` checked next keeps its alpha of 1.
    EXPECT_FLOAT_EQ(img->DrawColor(1).a, 0.5f);
    EXPECT_EQ(img->color, Color(0, 0.5f, 1, 1));
}

TEST_F(Events, HitTestingGoesThroughGroupsThatDoNotBlockRaycasts) {
    Button* below = MakeButton("Below", {100, 100}, {200, 200});
    below->onClick.calls.push_back(CallInt(receiver, "SetNumber", 1));
    // A full-screen panel drawn over the button.
    Image* cover = MakeElement<Image>("Cover", canvas, {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* coverGroup = cover->gameObject()->AddComponent<CanvasGroup>();
    struct Case {
        const char* what;
        float alpha;
        bool blocks;
        const char* hit;
        int clicks;
    } cases[] = {
        {"transparent, not blocking", 0, false, "Below", 1},
        {"visible, not blocking", 1, false, "Below", 1},
        // Opacity alone never lets pointers through: hidden controls still respond.
        {"transparent, blocking", 0, true, "Cover", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        receiver->numbers.clear();
        coverGroup->alpha = c.alpha;
        coverGroup->blocksRaycasts = c.blocks;
        // Raycast is called directly here rather than through Frame, so the layout is brought up
        // to date first.
        ui.Layout();
        GameObject* hit = ui.Raycast({150, 150});
        // An assertion that ends the test, because the next line dereferences `hit`.
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->Name(), c.hit);
        Tap({150, 150});
        EXPECT_EQ(static_cast<int>(receiver->numbers.size()), c.clicks);
    }
    // With the cover gone, empty screen is no UI.
    cover->gameObject()->SetActive(false);
    ui.Layout();
    EXPECT_EQ(ui.Raycast({1500, 900}), nullptr);
}

TEST_F(Events, PointerOverUiForTheMouseAndEachTouch) {
    MakeElement<Image>("Pedal", canvas, {0, 0}, {300, 300});
    // Adding the component is enough to make it the current event system, as the next line
    // requires.
    auto* es = Make("EventSystem")->AddComponent<EventSystem>();
    ASSERT_EQ(EventSystem::current(), es);
    Input::MouseMove({100, 100});
    Input::TouchDown(1, {1000, 500});
    Input::TouchDown(2, {150, 150});
    Frame();
    EXPECT_TRUE(es->IsPointerOverGameObject());    // the mouse hovers the pedal
    EXPECT_FALSE(es->IsPointerOverGameObject(1));  // a touch on the open road
    EXPECT_TRUE(es->IsPointerOverGameObject(2));
    EXPECT_FALSE(es->IsPointerOverGameObject(0));  // no such touch
    // A finger that went down on a control keeps counting as over the UI while it drags off.
    Input::TouchMove(2, {1200, 700});
    Frame();
    EXPECT_TRUE(es->IsPointerOverGameObject(2));
    Input::TouchUp(2, {1200, 700});
    Input::TouchUp(1, {1000, 500});
    // The release is followed by two frames before the query, so the test does not demand that
    // touch 2 is forgotten in the very frame it lifts.
    Frame();
    Frame();
    EXPECT_FALSE(es->IsPointerOverGameObject(2));
}

TEST_F(Events, TriggerSeesDownDragAndEndDragWithPointerData) {
    // The steering wheel: press, drag, end of drag; a press without a drag stays held.
    Image* wheel = MakeElement<Image>("Setir", canvas, {500, 300}, {400, 400}, {0, 0}, {0, 0}, {0.5f, 0.5f});
    auto* trig = wheel->gameObject()->AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    std::vector<Vector2> positions;
    Vector2 lastDelta{0, 0};
    for (auto type : {EventTriggerType::PointerDown, EventTriggerType::BeginDrag, EventTriggerType::Drag,
                      EventTriggerType::EndDrag, EventTriggerType::PointerUp}) {
        // `type` is captured by value because the loop variable changes with each pass, while the
        // recording variables are captured by reference and outlive the events sent below.
        trig->AddListener(type, [&, type](PointerEventData& e) {
            // Indexed by the enum's integer value: 2 is down, 3 up, 5 drag, 13 begin and 14 end.
            // Renumbering EventTriggerType would break this table.
            static const char* names[] = {"", "", "down", "up", "", "drag",  "",   "",
                                          "", "", "",     "",   "", "begin", "end"};
            seen.push_back(names[static_cast<int>(type)]);
            positions.push_back(e.position);
            lastDelta = e.delta;
            e.Use();
            EXPECT_EQ(e.pointerId, 4);
        });
    }
    Input::TouchDown(4, {500, 450});
    Frame();
    // A move of (20, -10), about 22 pixels, passes the drag threshold, so this one frame delivers
    // both the begin and the first drag.
    Input::TouchMove(4, {520, 440});
    Frame();
    Input::TouchMove(4, {560, 420});
    Frame();
    Input::TouchUp(4, {560, 420});
    Frame();
    // The release yields the pointer-up before the end of the drag. Handlers that reset state in
    // one of them depend on that order.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "begin", "drag", "drag", "up", "end"}));
    EXPECT_EQ(positions.front(), Vector2(500, 450));
    // Index 3 is the second drag, after down, begin and the first drag.
    EXPECT_EQ(positions[3], Vector2(560, 420));
    EXPECT_EQ(lastDelta, Vector2(0, 0));  // the release did not move

    // Press and release without moving past the drag threshold: no drag, no end of drag.
    seen.clear();
    Input::TouchDown(4, {500, 450});
    Frame();
    // A move of (3, 2) is about 3.6 pixels, which stays under the threshold.
    Input::TouchMove(4, {503, 452});
    Frame();
    Input::TouchUp(4, {503, 452});
    Frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "up"}));
}

TEST_F(Events, TriggerBindingsPassTheirAmountsOnPressAndRelease) {
    Image* pedal = MakeElement<Image>("Gas", canvas, {1600, 100}, {200, 300});
    auto* trig = pedal->gameObject()->AddComponent<EventTrigger>();
    // Fills the trigger's own `triggers` list with named method calls, whereas AddListener in the
    // other tests attaches a lambda. The entry is copied into the list, so the locals may go out
    // of scope.
    auto bind = [&](EventTriggerType type, float amount) {
        EventTriggerEntry e;
        e.eventID = type;
        PersistentCall c;
        c.target.Set(receiver);
        c.method = "Amount";
        c.argKind = ArgKind::Float;
        c.arg = amount;
        e.callback.calls.push_back(c);
        trig->triggers.push_back(e);
    };
    bind(EventTriggerType::PointerDown, 1.0f);
    bind(EventTriggerType::PointerUp, 0.0f);
    Tap({1700, 200});
    EXPECT_EQ(receiver->amounts, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(Events, TwoFingersHoldTwoControlsUntilEachLifts) {
    Image* gas = MakeElement<Image>("Gas", canvas, {1600, 100}, {200, 300});
    Image* left = MakeElement<Image>("Kiri", canvas, {100, 100}, {200, 200});
    std::vector<std::string> presses;
    for (Image* img : {gas, left}) {
        auto* t = img->gameObject()->AddComponent<EventTrigger>();
        // The name is copied into a string that each lambda owns, so the listeners do not depend
        // on the loop variable after the loop ends.
        std::string n(img->Name());
        t->AddListener(EventTriggerType::PointerDown,
                       [&presses, n](PointerEventData&) { presses.push_back(n + " down"); });
        t->AddListener(EventTriggerType::PointerUp,
                       [&presses, n](PointerEventData&) { presses.push_back(n + " up"); });
    }
    Input::TouchDown(0, {1700, 200});
    Frame();
    Input::TouchDown(1, {200, 200});
    Frame();
    // The throttle finger slides off the pedal: the pedal stays pressed.
    Input::TouchMove(0, {1000, 600});
    Frame();
    EXPECT_EQ(presses, (std::vector<std::string>{"Gas down", "Kiri down"}));
    // The pointer remembers what it pressed. That record, not the finger's position, decides who
    // gets the release, so "Gas up" still arrives at the end with the finger at (1000, 600).
    EXPECT_EQ(ui.Pointer(0)->pointerPress.get(), gas->gameObject());
    Input::TouchUp(1, {200, 200});
    Frame();
    // Lifting finger 1 releases the control it held and leaves finger 0's press untouched.
    EXPECT_EQ(presses.back(), "Kiri up");
    Input::TouchUp(0, {1000, 600});
    Frame();
    EXPECT_EQ(presses, (std::vector<std::string>{"Gas down", "Kiri down", "Kiri up", "Gas up"}));
}

TEST_F(Events, MouseHeldDownActsAsTouchZero) {
    Button* b = MakeButton("B", {100, 100}, {200, 100});
    b->onClick.calls.push_back(CallInt(receiver, "SetNumber", 9));
    Input::MouseMove({150, 150});
    // The press is given to the mouse alone; no TouchDown is sent, yet the button must click
    // exactly once.
    Input::MouseButtonDown(0, {150, 150});
    Frame();
    Input::MouseButtonUp(0, {150, 150});
    Frame();
    EXPECT_EQ(receiver->numbers, std::vector<int>{9});
}

class SliderEvents : public Events {
public:
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    std::vector<float> values;
    // The base fixture is fully built before this body runs, so `canvas` is ready to use. The bar
    // is 1000 pixels wide from x 100 and the range is 10 units, so 100 pixels make one unit.
    SliderEvents() {
        Image* bg = MakeElement<Image>("Slider", canvas, {100, 100}, {1000, 40});
        slider = bg->gameObject()->AddComponent<Slider>();
        // Zero size with anchors from (0, 0) to (1, 1) makes the area match the bar exactly, so a
        // fraction of the bar is the same fraction of the fill area.
        RectTransform* area = MakeElement("Fill Area", bg, {0, 0}, {0, 0}, {0, 0}, {1, 1});
        // The fill starts with both horizontal anchors at 0 and so has no width; the slider widens
        // it by moving anchorMax.x.
        fill = MakeElement("Fill", area, {0, 0}, {0, 0}, {0, 0}, {0, 1});
        fill->gameObject()->AddComponent<Image>();
        slider->fillRect = fill;
        slider->minValue = -5;
        slider->maxValue = 5;
        slider->onValueChanged.AddListener(
            [this](const ArgValue& v) { values.push_back(std::get<float>(v)); });
    }
};

TEST_F(SliderEvents, DragSetsTheValueAndFiresOnlyOnChange) {
    Input::TouchDown(0, {100 + 250, 120});  // a quarter along
    Frame();
    // 250 of 1000 pixels is 0.25, and -5 + 0.25 x 10 = -2.5.
    EXPECT_NEAR(slider->value, -2.5f, 1e-4);
    Input::TouchMove(0, {100 + 750, 500});  // off the bar vertically still drags
    Frame();
    EXPECT_NEAR(slider->value, 2.5f, 1e-4);
    // The raw fraction would be 1900 / 1000 = 1.9; it is limited to 1, which gives the maximum of
    // 5.
    Input::TouchMove(0, {2000, 120});  // past the end clamps
    Frame();
    EXPECT_EQ(slider->value, 5.0f);
    Input::TouchMove(0, {2100, 120});  // still clamped: no new event
    Frame();
    Input::TouchUp(0, {2100, 120});
    Frame();
    // The three events are -2.5, 2.5 and 5. The count is asserted first because calling back() on
    // an empty vector is undefined.
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values.back(), 5.0f);
    // The fill follows through its anchor.
    EXPECT_EQ(fill->anchorMax.x, 1.0f);
}

TEST_F(SliderEvents, WholeNumbersRoundAndCodeWritesClamp) {
    slider->wholeNumbers = true;
    Input::TouchDown(0, {100 + 620, 120});  // 1.2
    Frame();
    // 620 of 1000 pixels gives -5 + 6.2 = 1.2, which rounds to 1.
    EXPECT_EQ(slider->value, 1.0f);
    Input::TouchUp(0, {100 + 620, 120});
    Frame();
    slider->SetValue(42);
    EXPECT_EQ(slider->value, 5.0f);
    slider->SetValueWithoutNotify(-3);
    // The write of 42 is clamped to 5 and reported, while the silent write of -3 leaves no entry.
    EXPECT_EQ(values, (std::vector<float>{1.0f, 5.0f}));
    // The silent write did change the value: (-3 + 5) / 10 = 0.2.
    EXPECT_NEAR(slider->normalizedValue(), 0.2f, 1e-5);
}

TEST_F(Events, ColorPickerReportsThePickedColour) {
    auto* picker = MakeElement<ColorPicker>("Picker", canvas, {0, 0}, {500, 400});
    std::vector<Color> got;
    picker->onValueChanged.AddListener([&](const Color& c) { got.push_back(c); });
    // Hue strip at the bottom: red; then the square's top-right corner: full red.
    Input::TouchDown(0, {470, 0});
    Frame();
    Input::TouchUp(0, {470, 0});
    Frame();
    // A second finger picks in the square, so the hue chosen by the first must persist after it
    // lifts. At 399 of 400 saturation and value are about 0.9975, hence the 0.01 tolerance.
    Input::TouchDown(1, {399, 399});
    Frame();
    // Drag down the left edge: white to black.
    Input::TouchMove(1, {0, 200});
    Frame();
    Input::TouchUp(1, {0, 200});
    Frame();
    ASSERT_GE(got.size(), 3u);
    // Index 0 is the report from the hue strip; index 1 is the press in the square's corner.
    EXPECT_NEAR(got[1].r, 1, 0.01);
    EXPECT_NEAR(got[1].g, 0, 0.01);
    EXPECT_NEAR(got[1].b, 0, 0.01);
    // At x 0 the saturation is 0, and y 200 of 400 gives a value of 0.5, so the three channels are
    // an equal mid grey whatever the hue.
    EXPECT_NEAR(got.back().r, 0.5f, 0.01);
    EXPECT_NEAR(got.back().g, 0.5f, 0.01);
    EXPECT_NEAR(got.back().b, 0.5f, 0.01);
    // Round trip through HSV.
    picker->SetColor(Color(0.2f, 0.6f, 0.4f, 1));
    Color c = picker->CurrentColor();
    EXPECT_NEAR(c.r, 0.2f, 1e-4);
    EXPECT_NEAR(c.g, 0.6f, 1e-4);
    EXPECT_NEAR(c.b, 0.4f, 1e-4);
}

TEST_F(Events, ControlDestroyedWhileHeldIsReleasedQuietly) {
    Image* img = MakeElement<Image>("Gas", canvas, {0, 0}, {300, 300});
    auto* t = img->gameObject()->AddComponent<EventTrigger>();
    int ups = 0;
    t->AddListener(EventTriggerType::PointerUp, [&](PointerEventData&) { ++ups; });
    Input::TouchDown(0, {100, 100});
    Frame();
    Object::Destroy(img->gameObject());
    // This frame runs between the destruction and the release, so the pointer is still down when
    // its pressed object disappears.
    Frame();
    Input::TouchUp(0, {100, 100});
    Frame();
    // The listener must not run for a destroyed control, and dropping the press must not log an
    // error either.
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

}  // namespace
}  // namespace ew
