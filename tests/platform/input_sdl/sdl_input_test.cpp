// The SDL translation: SDL's events become the input system's, with y flipped up and fingers
// matched by SDL's ids; SDL's key codes map onto ours.
#include "platform/input/sdl/sdl_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/core/screen.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "support/test_world.h"

namespace ew {
namespace {

class InputTest : public test::TestWorld {
public:
    InputSystem& input = InputSystem::Install(*world);
    SdlInput sdl;
};

TEST(SdlKeys, MapOntoTheGamesKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode expected;
    } cases[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_SPACE, KeyCode::Space},
        {SDLK_LSHIFT, KeyCode::LeftShift},
        {SDLK_UP, KeyCode::UpArrow},
        {SDLK_KP_3, KeyCode::Keypad3},
        {SDLK_F1, KeyCode::F1},
        {SDLK_F12, KeyCode::F12},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_CAPSLOCK, KeyCode::None},
        {SDLK_F13, KeyCode::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.sdl));
        EXPECT_EQ(SdlInput::KeyFromSdl(c.sdl), c.expected);
    }
}

TEST_F(InputTest, SdlEventsAreTranslatedWithYUp) {
    Screen::width = 800;
    Screen::height = 600;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LSHIFT;
    sdl.Process(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 0;  // the top row
    sdl.Process(e);
    e = {};
    e.type = SDL_FINGERDOWN;  // a real finger: the device is a touch screen from now on
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = 1234;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    sdl.Process(e);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("left shift"));
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(10, 599, 0));
    EXPECT_TRUE(Input::touchSupported());
    // The mouse went down before the first finger, so it is touch 0 and the finger touch 1.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).position, Vector2(400, 450));
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);

    e.type = SDL_FINGERUP;
    sdl.Process(e);
    Frame();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    Screen::width = 1280;
    Screen::height = 720;
}

TEST_F(InputTest, LosingFocusReleasesHeldKeys) {
    Input::PressKey(KeyCode::W);
    Frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    sdl.Process(e);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
}

TEST_F(InputTest, KeyRepeatsAndSdlsCopiesOfFingersAreIgnored) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    e.key.repeat = 1;
    sdl.Process(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = SDL_TOUCH_MOUSEID;
    sdl.Process(e);
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace ew
