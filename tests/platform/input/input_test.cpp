// Input: keys by code and name, touches with phases and deltas, the mouse as touch 0, the wheel
// as a pinch, tilt and axes — all driven through the injection API, without SDL.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/input/input_system.h"
#include "support/test_world.h"

namespace ew {
namespace {

// The tests inject events through Input or the input system, run Frame() to let them take effect,
// and then read the state of that frame. What the system logs is checked through the world's log.
class InputTest : public test::TestWorld {
public:
    // The base class is constructed before this member, so its world can be used here. Tests that
    // need pads or sensors go through this reference, the others through the static Input calls.
    InputSystem& input = InputSystem::Install(*world);
};

// Parsing ignores case and surplus spaces, as the last row shows. The button codes of one pad
// follow each other, so the expected code is the pad's button 0 plus the button number; a name
// without a pad number counts from JoystickButton0.
TEST(KeyNames, ParseTheNamesTheGameUses) {
    struct Case {
        const char* name;
        KeyCode expected;
    } cases[] = {
        {"c", KeyCode::C},
        {"C", KeyCode::C},
        {"h", KeyCode::H},
        {"space", KeyCode::Space},
        {"left shift", KeyCode::LeftShift},
        {"escape", KeyCode::Escape},
        {"up", KeyCode::UpArrow},
        {"f11", KeyCode::F11},
        {"[3]", KeyCode::Keypad3},
        {"5", KeyCode::Alpha5},
        {"joystick button 2", static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + 2)},
        {"joystick 1 button 10", static_cast<KeyCode>(static_cast<int>(KeyCode::Joystick1Button0) + 10)},
        {"joystick 2 button 7", static_cast<KeyCode>(static_cast<int>(KeyCode::Joystick2Button0) + 7)},
        {"  Joystick  4 button 19 ", static_cast<KeyCode>(static_cast<int>(KeyCode::Joystick4Button0) + 19)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        auto k = KeyCodeFromName(cases[i].name);
        // This must be an ASSERT: the lines below dereference the optional, which is undefined
        // when it is empty.
        ASSERT_TRUE(k.has_value());
        EXPECT_EQ(*k, cases[i].expected);
        // Every code names itself back to something that parses to the same code.
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(*k)), k);
    }
}

// These sit just outside the accepted ranges: pad 4 and button 19 parse, pad 5 and button 20 do
// not, and pads count from 1. A bare "shift" fails because the key names say which side they mean.
TEST(KeyNames, RejectNamesThatAreNotKeys) {
    for (const char* bad : {"", "shift", "joystick 5 button 1", "joystick 1 button 20", "joystick 0 button 1",
                            "joystick button", "f13", "mouse 3", "joystick 1 button x"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(KeyCodeFromName(bad).has_value());
    }
}

// GetKeyDown and GetKeyUp report the change and last one frame, while GetKey reports the state and
// lasts until the release. Names and codes reach the same key, so a press by name can be read or
// released by JoystickButton(1, 10).
TEST_F(InputTest, KeyDownAndUpHoldForExactlyOneFrame) {
    Input::PressKey("joystick 1 button 10");
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("joystick 1 button 10"));
    EXPECT_TRUE(Input::GetKey(JoystickButton(1, 10)));
    EXPECT_FALSE(Input::GetKeyDown("joystick 2 button 10"));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown("joystick 1 button 10"));
    EXPECT_TRUE(Input::GetKey("joystick 1 button 10"));
    Input::ReleaseKey(JoystickButton(1, 10));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("joystick 1 button 10"));
    EXPECT_FALSE(Input::GetKey("joystick 1 button 10"));
    Frame();
    EXPECT_FALSE(Input::GetKeyUp("joystick 1 button 10"));
}

// When both events arrive before one frame, the release waits for the next. Applied together they
// would cancel out, and game code that polls once a frame would miss a quick tap.
TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenInTwoFrames) {
    Input::PressKey(KeyCode::C);
    Input::ReleaseKey(KeyCode::C);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::C));
    EXPECT_TRUE(Input::GetKey(KeyCode::C));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::C));
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::C));
    EXPECT_FALSE(Input::GetKey(KeyCode::C));
}

TEST_F(InputTest, UnknownKeyNameIsLoggedAndReadsFalse) {
    EXPECT_FALSE(Input::GetKey("hyperdrive"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown key name 'hyperdrive'"));
}

TEST_F(InputTest, TouchGoesThroughItsPhasesWithDeltas) {
    Input::TouchDown(3, {100, 200});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The argument is an index into the current touches, not a finger id: finger 3 is found at
    // index 0.
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 3);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_EQ(t.position, Vector2(100, 200));

    // A frame without events turns Began into Stationary, so Began is seen once per touch.
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, 0));

    // Two moves before one frame merge: the position is the last one, and the delta runs from the
    // previous frame's position, (130, 180) - (100, 200) = (30, -20).
    Input::TouchMove(3, {110, 190});
    Input::TouchMove(3, {130, 180});
    Frame();
    t = Input::GetTouch(0);
    EXPECT_EQ(t.phase, TouchPhase::Moved);
    EXPECT_EQ(t.position, Vector2(130, 180));
    EXPECT_EQ(t.deltaPosition, Vector2(30, -20));  // the whole frame's movement
    // Time since the last change: the touch stood still one frame before moving.
    EXPECT_NEAR(t.deltaTime, 2.0 / 60.0, 1e-4);

    // A lifted finger stays in the list for one frame as Ended, so that game code can react, and
    // is dropped in the next.
    Input::TouchUp(3, {130, 180});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
}

// As with a key tapped within one frame, the end is held back a frame so that both Began and Ended
// are seen.
TEST_F(InputTest, TapWithinOneFrameIsBeganThenEnded) {
    Input::TouchDown(0, {5, 5});
    Input::TouchUp(0, {5, 5});
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

// An ended touch keeps its index during its last frame. After that the remaining finger moves from
// index 1 to index 0, so a finger must be followed across frames by its fingerId.
TEST_F(InputTest, TwoFingersAreIndependent) {
    Input::TouchDown(0, {10, 10});
    Input::TouchDown(1, {500, 10});
    Frame();
    Input::TouchMove(1, {520, 10});
    Input::TouchUp(0, {10, 10});
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputTest, GetTouchOutOfRangeLogsAndReturnsEmpty) {
    Touch t = Input::GetTouch(2);
    // A finger id of -1 marks the empty touch, as 0 is a valid id.
    EXPECT_EQ(t.fingerId, -1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "GetTouch"));
}

// Moving the mouse with no button down changes mousePosition but makes no touch. Pressing the left
// button starts one with finger id 0, and a drag then moves it: from x 40 to 60 the delta is 20.
TEST_F(InputTest, LeftMouseButtonIsTouchZeroWithoutATouchScreen) {
    Input::MouseMove({40, 50});
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::mousePosition(), Vector3(40, 50, 0));
    Input::MouseButtonDown(0, {40, 50});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Input::MouseMove({60, 50});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(20, 0));
    Input::MouseButtonUp(0, {60, 50});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // The right button is no touch.
    Input::MouseButtonDown(1, {60, 50});
    // The first frame drops the ended left-button touch, and the second shows that the right
    // button is still held.
    Frames(2);
    EXPECT_TRUE(Input::GetMouseButton(1));
    EXPECT_EQ(Input::touchCount(), 0);
}

// Scrolling up spreads the two made-up fingers and scrolling down draws them together, so zoom
// code written for touches also serves the wheel.
TEST_F(InputTest, WheelIsATwoFingerPinchForOneFrame) {
    struct Case {
        float scroll;
        bool spreads;
    } cases[] = {{1, true}, {-2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scroll);
        Input::MouseMove({640, 360});
        Input::Scroll({0, c.scroll});
        Frame();
        EXPECT_EQ(Input::mouseScrollDelta().y, c.scroll);
        ASSERT_EQ(Input::touchCount(), 2);
        Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        // Taking each delta off its position gives the finger's place before this frame, so the
        // two distances show which way the pinch went.
        float before = glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        float now = glm::distance(a.position, b.position);
        EXPECT_EQ(now > before, c.spreads);
        Frame();
        // The pair vanishes at once, without the Ended frame that a lifted finger gets.
        EXPECT_EQ(Input::touchCount(), 0);
        EXPECT_EQ(Input::mouseScrollDelta().y, 0);
    }
}

TEST_F(InputTest, TiltComesFromTheOverrideOrEasesWithTheKeys) {
    Frames(2);
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, -1));  // lying flat
    Input::PressKey(KeyCode::RightArrow);
    // One step of 0.1 s takes the tilt only part of the way; the ten steps after it reach the full
    // 1.0 and stay there.
    Frame(0.1);
    float x1 = Input::acceleration().x;
    EXPECT_GT(x1, 0.1f);
    EXPECT_LT(x1, 1.0f);
    Frames(10, 0.1);
    EXPECT_FLOAT_EQ(Input::acceleration().x, 1.0f);
    Input::SetTilt({-0.3f, 0, -0.95f});
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, -0.3f);
    // The arrow key is still held. One short frame is enough to read 1.0 again, so the eased value
    // was kept while the override hid it.
    Input::ClearTilt();
    Frame();
    EXPECT_FLOAT_EQ(Input::acceleration().x, 1.0f);
}

// A deflection of 0.1 lies inside the dead zone and reads as exactly 0. Full deflection reaches -1
// in a single frame, without the ramp that keys go through.
TEST_F(InputTest, PadStickDrivesTiltAndHorizontalPastTheDeadZone) {
    input.SetPadAxis(1, 0, 0.1f);
    Frame();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    input.SetPadAxis(1, 0, -1.0f);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
    EXPECT_FLOAT_EQ(Input::acceleration().x, -1.0f);
}

TEST_F(InputTest, HorizontalAxisRawIsImmediateAndSmoothedRamps) {
    Input::PressKey(KeyCode::D);
    Frame(0.1);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    // The ramp rises by 3 per second, so 0.1 s gives 0.3. Five more steps would make 1.8, but the
    // value stops at 1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5);
    Frames(5, 0.1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f);
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Nope"), 0.0f);
    // The unknown axis was read twice but logged once, so code that polls it every frame does not
    // flood the log.
    EXPECT_EQ(log.Count("axis 'Nope' is not set up"), 1);
}

// A pad that is unplugged sends no release events, so disconnecting it has to release its buttons
// and zero its axes; otherwise they would stay held. The releases show up as ordinary GetKeyUp
// changes in the next frame.
TEST_F(InputTest, APadThatGoesAwayReleasesWhatWasHeldOnIt) {
    input.SetPadConnected(2, true);
    EXPECT_EQ(Input::joystickCount(), 1);
    Input::PressKey(JoystickButton(2, 3));
    // Button 3 is also pressed under pad number 0, and that key must come up together with pad 2's
    // own.
    Input::PressKey(JoystickButton(0, 3));
    Input::PressKey(JoystickButton(1, 4));  // another pad's button stays down
    input.SetPadAxis(2, 1, 0.8f);
    Frame();
    ASSERT_TRUE(Input::GetKey(JoystickButton(2, 3)));
    ASSERT_GT(input.PadAxis(2, 1), 0.5f);

    input.SetPadConnected(2, false);
    Frame();
    EXPECT_EQ(Input::joystickCount(), 0);
    EXPECT_TRUE(Input::GetKeyUp(JoystickButton(2, 3)));
    EXPECT_TRUE(Input::GetKeyUp(JoystickButton(0, 3)));
    EXPECT_TRUE(Input::GetKey(JoystickButton(1, 4)));
    EXPECT_EQ(input.PadAxis(2, 1), 0.0f);
}

// The reading is stored even while no accelerometer is reported. Once one is present it is used
// unchanged, without being sent again.
TEST_F(InputTest, TheAccelerometerReadingIsUsedOnlyWhenOneIsPresent) {
    input.SetSensorGravity({0.5f, 0, -0.5f});
    Frame();
    EXPECT_FALSE(Input::accelerometerPresent());
    EXPECT_NE(Input::acceleration(), Vector3(0.5f, 0, -0.5f));
    input.SetAccelerometerPresent(true);
    Frame();
    EXPECT_TRUE(Input::accelerometerPresent());
    EXPECT_EQ(Input::acceleration(), Vector3(0.5f, 0, -0.5f));
}

}  // namespace
}  // namespace ew
