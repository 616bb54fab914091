#include "platform/input/input_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ew {
namespace {

KeyCode FromSdlKey(SDL_Keycode k) {
    if (k >= 'a' && k <= 'z') return static_cast<KeyCode>(k);
    if (k >= '0' && k <= '9') return static_cast<KeyCode>(k);
    switch (k) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_QUOTE: return KeyCode::Quote;
        case SDLK_COMMA: return KeyCode::Comma;
        case SDLK_MINUS: return KeyCode::Minus;
        case SDLK_PERIOD: return KeyCode::Period;
        case SDLK_SLASH: return KeyCode::Slash;
        case SDLK_SEMICOLON: return KeyCode::Semicolon;
        case SDLK_EQUALS: return KeyCode::Equals;
        case SDLK_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDLK_BACKSLASH: return KeyCode::Backslash;
        case SDLK_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDLK_BACKQUOTE: return KeyCode::BackQuote;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_KP_0: return KeyCode::Keypad0;
        case SDLK_KP_1: return KeyCode::Keypad1;
        case SDLK_KP_2: return KeyCode::Keypad2;
        case SDLK_KP_3: return KeyCode::Keypad3;
        case SDLK_KP_4: return KeyCode::Keypad4;
        case SDLK_KP_5: return KeyCode::Keypad5;
        case SDLK_KP_6: return KeyCode::Keypad6;
        case SDLK_KP_7: return KeyCode::Keypad7;
        case SDLK_KP_8: return KeyCode::Keypad8;
        case SDLK_KP_9: return KeyCode::Keypad9;
        case SDLK_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDLK_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDLK_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDLK_KP_MINUS: return KeyCode::KeypadMinus;
        case SDLK_KP_PLUS: return KeyCode::KeypadPlus;
        case SDLK_KP_ENTER: return KeyCode::KeypadEnter;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
        default: break;
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    return KeyCode::None;
}

int MouseButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

float MoveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

}  // namespace

InputSystem::InputSystem(World& world) : world_(&world) {
    current_ = this;
    systemId_ = world.AddSystem(Stage::Input, [this] { Sample(); }, kInputSampleOrder);
    touches_.reserve(16);
    queue_.reserve(64);
    deferred_.reserve(64);
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i) OpenJoystick(i);
    }
    OpenSensors();
}

InputSystem::~InputSystem() {
    for (Pad& p : pads_)
        if (p.handle) SDL_JoystickClose(static_cast<SDL_Joystick*>(p.handle));
    if (sensor_) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    if (current_ == this) current_ = nullptr;
    // The world may be tearing down its systems already; removing our hook is harmless then.
    if (world_ && World::Current() == world_) world_->RemoveSystem(systemId_);
}

InputSystem& InputSystem::Install(World& world) {
    if (InputSystem* s = world.GetService<InputSystem>()) {
        current_ = s;
        return *s;
    }
    return world.AddService<InputSystem>(world);
}

void InputSystem::OpenSensors() {
    if (!SDL_WasInit(SDL_INIT_SENSOR)) return;
    for (int i = 0; i < SDL_NumSensors(); ++i) {
        if (SDL_SensorGetDeviceType(i) != SDL_SENSOR_ACCEL) continue;
        if (SDL_Sensor* s = SDL_SensorOpen(i)) {
            sensor_ = s;
            accelPresent_ = true;
            Debug::Log("Input: accelerometer '{}' opened", SDL_SensorGetName(s) ? SDL_SensorGetName(s) : "?");
            return;
        }
    }
}

int InputSystem::PadSlot(int32_t instanceId) const {
    for (int i = 0; i < kMaxJoysticks; ++i)
        if (pads_[i].instanceId == instanceId && pads_[i].handle) return i;
    return -1;
}

void InputSystem::OpenJoystick(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (PadSlot(id) >= 0) return;
    for (int i = 0; i < kMaxJoysticks; ++i) {
        if (pads_[i].handle) continue;
        SDL_Joystick* j = SDL_JoystickOpen(deviceIndex);
        if (!j) {
            Debug::LogWarning("Input: cannot open game pad {}: {}", deviceIndex, SDL_GetError());
            return;
        }
        pads_[i] = Pad{SDL_JoystickInstanceID(j), j, {}};
        Debug::Log("Input: game pad {} is '{}'", i + 1, SDL_JoystickName(j) ? SDL_JoystickName(j) : "?");
        return;
    }
    Debug::LogWarning("Input: more than {} game pads; the extra one is ignored", kMaxJoysticks);
}

void InputSystem::CloseJoystick(int32_t instanceId) {
    int slot = PadSlot(instanceId);
    if (slot < 0) return;
    // Buttons held on a pad that went away are released, so nothing stays pressed.
    for (int b = 0; b < kJoystickButtonsPerPad; ++b) {
        KeyCode k = JoystickButton(slot + 1, b);
        if (Key(k)) {
            Push({EventKind::KeyUp, static_cast<int>(k)});
            Push({EventKind::KeyUp, static_cast<int>(JoystickButton(0, b))});
        }
    }
    SDL_JoystickClose(static_cast<SDL_Joystick*>(pads_[slot].handle));
    pads_[slot] = Pad{};
}

Vector2 InputSystem::FromWindow(int x, int y, unsigned windowId) const {
    float sx = 1, sy = 1;
    if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) sx = float(Screen::width) / ww, sy = float(Screen::height) / wh;
    }
    return {x * sx, float(Screen::height) - 1 - y * sy};
}

Vector2 InputSystem::FromNormalized(float x, float y) const {
    return {x * float(Screen::width), (1.0f - y) * float(Screen::height)};
}

void InputSystem::ProcessSdlEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) return;
            KeyCode k = FromSdlKey(e.key.keysym.sym);
            if (k == KeyCode::None) return;
            Push({e.type == SDL_KEYDOWN ? EventKind::KeyDown : EventKind::KeyUp, static_cast<int>(k)});
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;  // SDL's copy of a finger
            Push({EventKind::MouseMove, 0, FromWindow(e.motion.x, e.motion.y, e.motion.windowID)});
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int b = MouseButtonIndex(e.button.button);
            if (b < 0) return;
            Push({e.type == SDL_MOUSEBUTTONDOWN ? EventKind::MouseDown : EventKind::MouseUp, b,
                  FromWindow(e.button.x, e.button.y, e.button.windowID)});
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Push({EventKind::Scroll, 0, Vector2(e.wheel.preciseX, e.wheel.preciseY) * dir});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            EventKind k = e.type == SDL_FINGERDOWN ? EventKind::TouchDown
                          : e.type == SDL_FINGERUP ? EventKind::TouchUp
                                                   : EventKind::TouchMove;
            Push({k, 0, FromNormalized(e.tfinger.x, e.tfinger.y), true, static_cast<int64_t>(e.tfinger.touchId),
                  static_cast<int64_t>(e.tfinger.fingerId)});
            return;
        }
        case SDL_JOYDEVICEADDED:
            OpenJoystick(e.jdevice.which);
            return;
        case SDL_JOYDEVICEREMOVED:
            CloseJoystick(e.jdevice.which);
            return;
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            int slot = PadSlot(e.jbutton.which);
            if (slot < 0 || e.jbutton.button >= kJoystickButtonsPerPad) return;
            EventKind k = e.type == SDL_JOYBUTTONDOWN ? EventKind::KeyDown : EventKind::KeyUp;
            Push({k, static_cast<int>(JoystickButton(slot + 1, e.jbutton.button))});
            Push({k, static_cast<int>(JoystickButton(0, e.jbutton.button))});
            return;
        }
        case SDL_JOYAXISMOTION: {
            int slot = PadSlot(e.jaxis.which);
            if (slot < 0 || e.jaxis.axis >= pads_[slot].axes.size()) return;
            pads_[slot].axes[e.jaxis.axis] = std::max(-1.0f, e.jaxis.value / 32767.0f);
            return;
        }
        case SDL_SENSORUPDATE:
            if (sensor_ && e.sensor.which == SDL_SensorGetInstanceID(static_cast<SDL_Sensor*>(sensor_))) {
                // SDL reports m/s² pointing away from the earth; the game reads g along gravity.
                sensorG_ = -Vector3(e.sensor.data[0], e.sensor.data[1], e.sensor.data[2]) / SDL_STANDARD_GRAVITY;
            }
            return;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Push({EventKind::FocusLost});
            return;
        default:
            return;
    }
}

// ---------------------------------------------------------------------------------------------

InputSystem::TouchRecord* InputSystem::FindTouch(int fingerId) {
    for (TouchRecord& t : touches_)
        if (t.touch.fingerId == fingerId && !t.endedThisFrame) return &t;
    return nullptr;
}

InputSystem::TouchRecord* InputSystem::FindSdlTouch(int64_t device, int64_t finger) {
    for (TouchRecord& t : touches_)
        if (t.source == TouchSource::Finger && t.sdlDevice == device && t.sdlFinger == finger && !t.endedThisFrame)
            return &t;
    return nullptr;
}

int InputSystem::LowestFreeFinger() const {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const TouchRecord& t : touches_)
            if (t.touch.fingerId == id) used = true;
        if (!used) return id;
    }
}

bool InputSystem::BeginTouch(int fingerId, Vector2 pos, TouchSource src, int64_t dev, int64_t finger) {
    // The same finger lifted earlier in this frame: begin again next frame.
    for (const TouchRecord& t : touches_)
        if (t.touch.fingerId == fingerId && t.endedThisFrame) return false;
    TouchRecord r;
    r.touch.fingerId = fingerId;
    r.touch.position = pos;
    r.touch.phase = TouchPhase::Began;
    r.source = src;
    r.lastChange = Time::unscaledTimeAsDouble;
    r.frameStart = pos;
    r.sdlDevice = dev;
    r.sdlFinger = finger;
    r.beganThisFrame = true;
    touches_.push_back(r);
    return true;
}

bool InputSystem::MoveTouch(TouchRecord* t, Vector2 pos) {
    if (!t) return true;
    t->touch.position = pos;
    t->touch.deltaPosition = pos - t->frameStart;
    if (!t->beganThisFrame && t->touch.phase != TouchPhase::Moved) {
        t->touch.phase = TouchPhase::Moved;
        t->touch.deltaTime = static_cast<float>(Time::unscaledTimeAsDouble - t->lastChange);
        t->lastChange = Time::unscaledTimeAsDouble;
    }
    return true;
}

bool InputSystem::EndTouch(TouchRecord* t, TouchPhase phase) {
    if (!t) return true;
    if (t->beganThisFrame) return false;  // seen as Began first, ended next frame
    t->touch.phase = phase;
    t->touch.deltaTime = static_cast<float>(Time::unscaledTimeAsDouble - t->lastChange);
    t->endedThisFrame = true;
    return true;
}

bool InputSystem::SetKey(KeyCode k, bool pressed) {
    if (!Valid(k)) return true;
    size_t i = Index(k);
    if (pressed) {
        if (held_[i]) return true;
        if (up_[i]) return false;
        held_[i] = true;
        down_[i] = true;
    } else {
        if (!held_[i]) return true;
        if (down_[i]) return false;
        held_[i] = false;
        up_[i] = true;
    }
    return true;
}

void InputSystem::ReleaseAll() {
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i]) {
            held_[i] = false;
            up_[i] = true;
        }
    for (TouchRecord& t : touches_)
        if (!t.endedThisFrame && (t.source == TouchSource::Mouse)) {
            t.touch.phase = TouchPhase::Canceled;
            t.endedThisFrame = true;
        }
    mouseTouchFinger_ = -1;
}

bool InputSystem::Apply(const Event& e) {
    switch (e.kind) {
        case EventKind::KeyDown: return SetKey(static_cast<KeyCode>(e.code), true);
        case EventKind::KeyUp: return SetKey(static_cast<KeyCode>(e.code), false);
        case EventKind::MouseMove:
            mouse_ = e.pos;
            mouseSeen_ = true;
            if (mouseTouchFinger_ >= 0) MoveTouch(FindTouch(mouseTouchFinger_), e.pos);
            return true;
        case EventKind::MouseDown: {
            KeyCode k = MouseKey(e.code);
            if (Key(k)) return true;
            if (!SetKey(k, true)) return false;
            mouse_ = e.pos;
            mouseSeen_ = true;
            if (e.code == 0 && !touchScreen_) {
                int id = LowestFreeFinger();
                if (BeginTouch(id, e.pos, TouchSource::Mouse)) mouseTouchFinger_ = id;
            }
            return true;
        }
        case EventKind::MouseUp: {
            KeyCode k = MouseKey(e.code);
            if (!Key(k)) return true;
            if (KeyDown(k)) return false;
            if (e.code == 0 && mouseTouchFinger_ >= 0) {
                TouchRecord* t = FindTouch(mouseTouchFinger_);
                MoveTouch(t, e.pos);
                EndTouch(t, TouchPhase::Ended);
                mouseTouchFinger_ = -1;
            }
            SetKey(k, false);
            mouse_ = e.pos;
            return true;
        }
        case EventKind::Scroll:
            scroll_ += e.pos;
            return true;
        case EventKind::TouchDown: {
            if (e.realTouch) {
                touchScreen_ = true;
                if (FindSdlTouch(e.sdlDevice, e.sdlFinger)) return true;
                return BeginTouch(LowestFreeFinger(), e.pos, TouchSource::Finger, e.sdlDevice, e.sdlFinger);
            }
            if (FindTouch(e.code)) {
                Debug::LogWarning("Input: finger {} is already down; the injected touch is ignored", e.code);
                return true;
            }
            return BeginTouch(e.code, e.pos, TouchSource::Injected);
        }
        case EventKind::TouchMove: {
            if (e.realTouch) {
                return MoveTouch(FindSdlTouch(e.sdlDevice, e.sdlFinger), e.pos);
            }
            return MoveTouch(FindTouch(e.code), e.pos);
        }
        case EventKind::TouchUp:
        case EventKind::TouchCancel: {
            TouchRecord* t = nullptr;
            if (e.realTouch) {
                t = FindSdlTouch(e.sdlDevice, e.sdlFinger);
            } else {
                t = FindTouch(e.code);
            }
            if (!t) return true;
            if (t->beganThisFrame) return false;
            if (e.kind == EventKind::TouchUp) MoveTouch(t, e.pos);
            return EndTouch(t, e.kind == EventKind::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled);
        }
        case EventKind::FocusLost:
            ReleaseAll();
            return true;
    }
    return true;
}

void InputSystem::AddPinch() {
    // The wheel stands in for a two-finger pinch in the orbit views: two touches either side of
    // the mouse that spread apart when scrolling up (zoom in) and close when scrolling down.
    const float before = 200.0f;
    const float after = std::max(1.0f, before + scroll_.y * kScrollPinchPixels);
    const Vector2 c = mouse_;
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? -0.5f : 0.5f;
        TouchRecord r;
        r.source = TouchSource::Pinch;
        r.touch.fingerId = LowestFreeFinger();
        r.touch.position = c + Vector2(s * after, 0);
        r.touch.deltaPosition = Vector2(s * (after - before), 0);
        r.touch.deltaTime = Time::unscaledDeltaTime;
        r.touch.phase = TouchPhase::Moved;
        r.frameStart = r.touch.position;
        r.endedThisFrame = true;  // gone next frame
        touches_.push_back(r);
    }
}

void InputSystem::Sample() {
    const double now = Time::unscaledTimeAsDouble;
    const float dt = lastSample_ < 0 ? Time::unscaledDeltaTime : static_cast<float>(now - lastSample_);
    lastSample_ = now;

    down_.reset();
    up_.reset();
    scroll_ = {0, 0};
    mouseFrameStart_ = mouse_;
    std::erase_if(touches_, [](const TouchRecord& t) { return t.endedThisFrame; });
    for (TouchRecord& t : touches_) {
        t.beganThisFrame = false;
        t.frameStart = t.touch.position;
        t.touch.deltaPosition = {0, 0};
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaTime = static_cast<float>(now - t.lastChange);
    }

    // The queue holds what was deferred last frame followed by the new events, in order.
    std::swap(queue_, deferred_);
    size_t i = 0;
    for (; i < deferred_.size(); ++i)
        if (!Apply(deferred_[i])) break;
    queue_.assign(deferred_.begin() + static_cast<std::ptrdiff_t>(i), deferred_.end());
    deferred_.clear();

    mouseDelta_ = mouse_ - mouseFrameStart_;
    bool anyTouch = false;
    for (const TouchRecord& t : touches_)
        if (t.source != TouchSource::Pinch) anyTouch = true;
    if (scroll_.y != 0 && !anyTouch) AddPinch();
    UpdateTilt(dt);
    UpdateAxes(dt);
}

void InputSystem::UpdateTilt(float dt) {
    // Desktop tilt: the first pad's left stick, else the left/right arrows and A/D, eased like a
    // phone being turned so a tap steers a little and a hold steers fully.
    float target = 0;
    float stick = PadAxis(1, 0);
    if (stick != 0) {
        keyTiltX_ = stick;
        return;
    }
    if (Key(KeyCode::LeftArrow) || Key(KeyCode::A)) target -= 1;
    if (Key(KeyCode::RightArrow) || Key(KeyCode::D)) target += 1;
    keyTiltX_ = MoveTowards(keyTiltX_, target, 2.5f * dt);
}

Vector3 InputSystem::Acceleration() const {
    if (tiltOverride_) return *tiltOverride_;
    if (accelPresent_) return sensorG_;
    float x = std::clamp(keyTiltX_, -1.0f, 1.0f);
    return {x, 0, -std::sqrt(std::max(0.0f, 1 - x * x))};
}

void InputSystem::UpdateAxes(float dt) {
    // Key axes ease in and out at 3 units/s and snap through zero when reversed.
    auto step = [&](float& v, float target) {
        if (target != 0 && v != 0 && (target > 0) != (v > 0)) v = 0;
        v = MoveTowards(v, target, 3.0f * dt);
    };
    float h = 0, v = 0;
    if (Key(KeyCode::LeftArrow) || Key(KeyCode::A)) h -= 1;
    if (Key(KeyCode::RightArrow) || Key(KeyCode::D)) h += 1;
    if (Key(KeyCode::DownArrow) || Key(KeyCode::S)) v -= 1;
    if (Key(KeyCode::UpArrow) || Key(KeyCode::W)) v += 1;
    step(axisH_, h);
    step(axisV_, v);
}

float InputSystem::PadAxis(int pad, int axis) const {
    if (pad < 1 || pad > kMaxJoysticks || axis < 0 || axis >= 8) return 0;
    float a = pads_[pad - 1].axes[static_cast<size_t>(axis)];
    if (std::fabs(a) < kPadDeadZone) return 0;
    // Rescaled so the stick still reaches ±1 past the dead zone.
    return (a - std::copysign(kPadDeadZone, a)) / (1 - kPadDeadZone);
}

void InputSystem::SetPadAxis(int pad, int axis, float value) {
    if (pad < 1 || pad > kMaxJoysticks || axis < 0 || axis >= 8) return;
    pads_[pad - 1].axes[static_cast<size_t>(axis)] = std::clamp(value, -1.0f, 1.0f);
}

int InputSystem::JoystickCount() const {
    int n = 0;
    for (const Pad& p : pads_)
        if (p.handle) ++n;
    return n;
}

float InputSystem::Axis(std::string_view name, bool raw) const {
    auto padOr = [&](float keys, int axis, float sign) {
        float best = keys;
        for (int p = 1; p <= kMaxJoysticks; ++p) {
            float a = PadAxis(p, axis) * sign;
            if (std::fabs(a) > std::fabs(best)) best = a;
        }
        return best;
    };
    if (name == "Horizontal") {
        float keys = raw ? float((Key(KeyCode::RightArrow) || Key(KeyCode::D)) - (Key(KeyCode::LeftArrow) || Key(KeyCode::A)))
                         : axisH_;
        return padOr(keys, 0, 1);
    }
    if (name == "Vertical") {
        float keys = raw ? float((Key(KeyCode::UpArrow) || Key(KeyCode::W)) - (Key(KeyCode::DownArrow) || Key(KeyCode::S)))
                         : axisV_;
        return padOr(keys, 1, -1);  // pads report down as positive
    }
    if (name == "Mouse X") return mouseDelta_.x * 0.1f;
    if (name == "Mouse Y") return mouseDelta_.y * 0.1f;
    if (name == "Mouse ScrollWheel") return scroll_.y * 0.1f;
    return std::nanf("");  // the facade logs unknown names once
}

}  // namespace ew
