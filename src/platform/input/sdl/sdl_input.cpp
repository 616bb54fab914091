/*
 * Translates SDL events one at a time into pushes on the current InputSystem, with positions
 * converted to Screen pixels counted from the bottom-left. Process handles the arrival and removal
 * of pads first, since that must work without an input system, then fetches the system through
 * Target and drops the event if there is none. Pads sit in a fixed table whose index plus one is
 * the pad number given to the InputSystem; SDL's instance ids serve to find the slot. Target
 * compares serials, so a replaced InputSystem hears about the open devices before it gets its next
 * event.
 */
#include "platform/input/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/input/input_system.h"

namespace ew {

namespace {

// SDL numbers the middle button 2 and the right one 3, so subtracting one would swap them against
// the order used here. Other buttons give -1, and Process drops them.
int MouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// Window size and Screen size can differ, so the position is scaled by their ratio; for an unknown
// window or a zero size the factor stays 1. In an 800 x 600 window with a 1600 x 1200 Screen,
// (100, 0) becomes (200, 1199), since SDL counts y downwards from the top.
Vector2 FromWindow(int x, int y, unsigned windowId) {
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) sx = float(Screen::width) / ww, sy = float(Screen::height) / wh;
    }
    // The extra 1 puts the top row at height - 1; without it the top row would land one pixel
    // above the screen.
    return {x * sx, float(Screen::height) - 1 - y * sy};
}

// SDL gives finger positions as 0 to 1 across the window, so no window size is needed. On a 1000 x
// 500 Screen, (0.5, 0.25) becomes (500, 375).
Vector2 FromNormalized(float x, float y) {
    return {x * float(Screen::width), (1.0f - y) * float(Screen::height)};
}

}  // namespace

// Letters and digits pass straight through because SDL and KeyCode both use ASCII for them. The
// switch is needed for the rest, as SDL gives keys without a character very large codes that do
// not match KeyCode's numbers.
KeyCode SdlInput::KeyFromSdl(int32_t k) {
    if (k >= 'a' && k <= 'z') return static_cast<KeyCode>(k);
    if (k >= '0' && k <= '9') return static_cast<KeyCode>(k);
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_QUOTE:
            return KeyCode::Quote;
        case SDLK_COMMA:
            return KeyCode::Comma;
        case SDLK_MINUS:
            return KeyCode::Minus;
        case SDLK_PERIOD:
            return KeyCode::Period;
        case SDLK_SLASH:
            return KeyCode::Slash;
        case SDLK_SEMICOLON:
            return KeyCode::Semicolon;
        case SDLK_EQUALS:
            return KeyCode::Equals;
        case SDLK_LEFTBRACKET:
            return KeyCode::LeftBracket;
        case SDLK_BACKSLASH:
            return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET:
            return KeyCode::RightBracket;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_KP_0:
            return KeyCode::Keypad0;
        case SDLK_KP_1:
            return KeyCode::Keypad1;
        case SDLK_KP_2:
            return KeyCode::Keypad2;
        case SDLK_KP_3:
            return KeyCode::Keypad3;
        case SDLK_KP_4:
            return KeyCode::Keypad4;
        case SDLK_KP_5:
            return KeyCode::Keypad5;
        case SDLK_KP_6:
            return KeyCode::Keypad6;
        case SDLK_KP_7:
            return KeyCode::Keypad7;
        case SDLK_KP_8:
            return KeyCode::Keypad8;
        case SDLK_KP_9:
            return KeyCode::Keypad9;
        case SDLK_KP_PERIOD:
            return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE:
            return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY:
            return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS:
            return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS:
            return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // a phone's back button
        default:
            break;
    }
    // F1 to F12 are consecutive in both numberings, so the distance from F1 carries over: F5 is 4
    // past it and gives 286. F13 and up fall outside the range and give None.
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    return KeyCode::None;
}

// Pads found here are kept in the table even when no InputSystem exists yet; Target reports them
// to the first one it meets.
SdlInput::SdlInput() {
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenPad(i);
    }
    OpenSensors();
}

// Closes the handles only; no InputSystem is told that the devices are gone.
SdlInput::~SdlInput() {
    for (Pad& p : pads_)
        if (p.handle) SDL_JoystickClose(static_cast<SDL_Joystick*>(p.handle));
    if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
}

// Reports the open devices whenever the serial differs from the last one told, then remembers it,
// so later calls are a plain lookup. Pad numbers start at 1, hence i + 1.
InputSystem* SdlInput::Target() {
    InputSystem* in = InputSystem::Current();
    if (in && in->serial() != told_) {
        for (int i = 0; i < kMaxJoysticks; ++i)
            if (pads_[i].handle) in->SetPadConnected(i + 1, true);
        if (sensor_) in->SetAccelerometerPresent(true);
        told_ = in->serial();
    }
    return in;
}

// Does nothing while SDL's sensor system is not running. Takes the first accelerometer that opens
// and passes over one that fails.
void SdlInput::OpenSensors() {
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            sensor_ = s;
            // Target reports the sensor by itself only to a system it has not met; this call
            // covers the one it already knew.
            if (InputSystem* in = Target()) in->SetAccelerometerPresent(true);
            Debug::Log("Input: accelerometer '{}' opened", SDL_SensorGetName(s) ? SDL_SensorGetName(s) : "?");
            return;
        }
    }
}

// An empty slot has instance id -1, which SDL also returns for a bad device index, so the handle
// must be checked as well.
int SdlInput::PadSlot(int32_t instanceId) const {
    for (int i = 0; i < kMaxJoysticks; ++i)
        if (pads_[i].instanceId == instanceId && pads_[i].handle) return i;
    return -1;
}

// Takes a device index, which shifts as pads come and go, and stores the instance id, which stays
// the same while the pad is connected. The lowest free slot is used: if pad 1 leaves while pad 2
// stays, the next arrival becomes pad 1.
void SdlInput::OpenPad(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also sends an added event for pads present at start, which the constructor may have
    // opened already; without this check such a pad would fill two slots.
    if (PadSlot(id) >= 0) return;
    for (int i = 0; i < kMaxJoysticks; ++i) {
        if (pads_[i].handle) continue;
        SDL_Joystick* j = SDL_JoystickOpen(deviceIndex);
        if (!j) {
            Debug::LogWarning("Input: cannot open game pad {}: {}", deviceIndex, SDL_GetError());
            return;
        }
        pads_[i] = Pad{SDL_JoystickInstanceID(j), j};
        if (InputSystem* in = Target()) in->SetPadConnected(i + 1, true);
        Debug::Log("Input: game pad {} is '{}'", i + 1, SDL_JoystickName(j) ? SDL_JoystickName(j) : "?");
        return;
    }
    Debug::LogWarning("Input: more than {} game pads; the extra one is ignored", kMaxJoysticks);
}

// The InputSystem is told while the slot is still filled, so one that is new to Target hears first
// that the pad is connected and then that it is gone. Ids without a slot, such as a fifth pad's,
// are ignored.
void SdlInput::ClosePad(int32_t instanceId) {
    int slot = PadSlot(instanceId);
    if (slot < 0) return;
    if (InputSystem* in = Target()) in->SetPadConnected(slot + 1, false);
    SDL_JoystickClose(static_cast<SDL_Joystick*>(pads_[slot].handle));
    pads_[slot] = Pad{};
}

void SdlInput::Process(const SDL_Event& e) {
    // Devices come and go even with no input system to tell.
    if (e.type == SDL_JOYDEVICEADDED) return OpenPad(e.jdevice.which);
    // SDL puts a device index in which on arrival but an instance id on removal, so the two values
    // must not be mixed up.
    if (e.type == SDL_JOYDEVICEREMOVED) return ClosePad(e.jdevice.which);
    InputSystem* in = Target();
    if (!in) return;
    using EventKind = InputSystem::EventKind;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL resends key-down while a key is held; dropping the repeats leaves one KeyDown
            // per press.
            if (e.key.repeat) return;
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k == KeyCode::None) return;
            in->Push({e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp, static_cast<int>(k)});
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger
            in->Push({EventKind::MouseMove, 0, FromWindow(e.motion.x, e.motion.y, e.motion.windowID)});
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // The finger events already carry this tap, so letting SDL's copy through would count
            // it twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int b = MouseButtonIndex(e.button.button);
            if (b < 0) return;
            in->Push({e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp, b,
                      FromWindow(e.button.x, e.button.y, e.button.windowID)});
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            // Flipped means the platform has reversed the wheel values; multiplying by -1 gives
            // both settings the same sense.
            float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            in->Push({EventKind::Scroll, 0, Vector2(e.wheel.preciseX, e.wheel.preciseY) * dir});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            EventKind k = e.type == SDL_FINGERDOWN ? EventKind::TouchDown
                          : e.type == SDL_FINGERUP ? EventKind::TouchUp
                                                   : EventKind::TouchMove;
            in->Push({k, 0, FromNormalized(e.tfinger.x, e.tfinger.y), true,
                      static_cast<int64_t>(e.tfinger.touchId), static_cast<int64_t>(e.tfinger.fingerId)});
            return;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            int slot = PadSlot(e.jbutton.which);
            // Each pad has 20 codes. Button 20 of pad 1 would be 370, which is already button 0 of
            // pad 2.
            if (slot < 0 || e.jbutton.button >= kJoystickButtonsPerPad) return;
            EventKind k = e.type == SDL_JOYBUTTONDOWN ? EventKind::KeyDown : EventKind::KeyUp;
            // Pushed twice so that both the pad's own code and the any-pad code react: button 3 of
            // pad 2 is 373 and also 333.
            in->Push({k, static_cast<int>(JoystickButton(slot + 1, e.jbutton.button))});
            in->Push({k, static_cast<int>(JoystickButton(0, e.jbutton.button))});
            return;
        }
        case SDL_JOYAXISMOTION: {
            int slot = PadSlot(e.jaxis.which);
            if (slot < 0) return;
            // The lowest raw value, -32768, divides to just below -1 and is clamped; the highest,
            // 32767, gives exactly 1.
            in->SetPadAxis(slot + 1, e.jaxis.axis, std::max(-1.0f, e.jaxis.value / 32767.0f));
            return;
        }
        case SDL_SENSORUPDATE:
            // Updates can come from other sensors too, so the id must match the opened one. A
            // device lying flat, face up, reads about +9.8 on z and ends as (0, 0, -1).
            if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(sensor_))) {
                // SDL reports m/s² pointing away from the earth; the game reads g along gravity.
                in->SetSensorGravity(-Vector3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) /
                                     SDL_STANDARD_GRAVITY);
            }
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in->Push({EventKind::FocusLost});
            return;
        default:
            return;
    }
}

}  // namespace ew
