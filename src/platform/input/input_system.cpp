/*
 * Turns a queue of input events into state that stays fixed between samples. Each Sample() clears
 * the one-frame flags, ages the touches and applies events in order until one refuses; that event
 * and everything behind it wait for the next frame. Mouse delta, the simulated pinch, tilt and the
 * smoothed axes are then derived from the result, so they must come after the queue. Keys, mouse
 * buttons and pad buttons share the same three bitsets for held, pressed and released.
 */
#include "platform/input/input_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/screen.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace ew {
namespace {

// Lands exactly on the target once it is within one step, so eased values settle at 0 or 1 without
// overshooting: from 0.9 towards 1 with step 0.25 the result is 1, not 1.15.
float MoveTowards(float v, float target, float step) {
    if (std::fabs(target - v) <= step) return target;
    return v + (target > v ? step : -step);
}

}  // namespace

InputSystem::InputSystem(World& world) : world_(&world) {
    current_ = this;
    // The callback captures this, so the object must stay at its address and the destructor has to
    // unhook it by the stored id.
    systemId_ = world.AddSystem(
        Stage::Input, [this] { Sample(); }, kInputSampleOrder);
    touches_.reserve(16);
    queue_.reserve(64);
    deferred_.reserve(64);
}

InputSystem::~InputSystem() {
    if (current_ == this) current_ = nullptr;
    // The world may be tearing down its systems already; removing our hook is harmless then.
    if (world_ && World::Current() == world_) world_->RemoveSystem(systemId_);
}

// Calling it again for the same world creates nothing; it makes that world's existing system the
// current one again.
InputSystem& InputSystem::Install(World& world) {
    if (InputSystem* s = world.GetService<InputSystem>()) {
        current_ = s;
        return *s;
    }
    return world.AddService<InputSystem>(world);
}

void InputSystem::SetPadConnected(int pad, bool connected) {
    if (pad < 1 || pad > kMaxJoysticks) return;
    Pad& p = pads_[static_cast<size_t>(pad - 1)];
    if (!connected && p.connected) {
        // Buttons held on a pad that went away are released, so nothing stays pressed.
        for (int b = 0; b < kJoystickButtonsPerPad; ++b) {
            KeyCode k = JoystickButton(pad, b);
            if (Key(k)) {
                // The releases go through the queue like any other event, so they show as key-up
                // at the next sample. The second one clears the pad 0 code, which stands for the
                // button without a pad number.
                Push({EventKind::KeyUp, static_cast<int>(k)});
                Push({EventKind::KeyUp, static_cast<int>(JoystickButton(0, b))});
            }
        }
    }
    // Resets the axes on connect as well as on disconnect, so an old stick deflection does not
    // keep steering.
    p = Pad{};
    p.connected = connected;
}

// ---------------------------------------------------------------------------------------------

InputSystem::TouchRecord* InputSystem::FindTouch(int fingerId) {
    // A record that ended this frame stays in the list until the next sample, so it is skipped
    // here to keep it from being moved or ended twice. The returned pointer is good only until
    // touches_ next grows or is erased from.
    for (TouchRecord& t : touches_)
        if (t.touch.fingerId == fingerId && !t.endedThisFrame) return &t;
    return nullptr;
}

InputSystem::TouchRecord* InputSystem::FindSdlTouch(int64_t device, int64_t finger) {
    for (TouchRecord& t : touches_)
        if (t.source == TouchSource::Finger && t.sdlDevice == device && t.sdlFinger == finger &&
            !t.endedThisFrame)
            return &t;
    return nullptr;
}

int InputSystem::LowestFreeFinger() const {
    // Ids of touches that ended this frame still count as used, so a new touch never shares an id
    // with one still being reported. With ids 0 and 2 in the list the result is 1.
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
    // An unknown finger counts as handled; returning false would block the queue behind an event
    // that can never succeed.
    if (!t) return true;
    t->touch.position = pos;
    // Measured from the frame's starting position, so several moves in one frame add up: from x =
    // 10 to 12 and then 15 gives a delta of 5.
    t->touch.deltaPosition = pos - t->frameStart;
    // A touch that began this frame keeps its Began phase even when it moves. For older ones only
    // the first move of the frame sets deltaTime, because Sample() has put the phase back to
    // Stationary beforehand.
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

// Returns false when the change would reverse one already made this frame. Down, up, down queued
// together therefore take three frames: pressed in the first, released in the second, pressed
// again in the third. Repeats of the current state are accepted without setting a flag.
bool InputSystem::SetKey(KeyCode k, bool pressed) {
    // Reported as handled so that a code outside the table is dropped and does not stall the
    // queue.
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

// Writes the bits directly and never defers, so a key pressed earlier in this frame ends up with
// both its down and up flags set. Finger and injected touches are left alone; only the mouse touch
// is canceled.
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
        case EventKind::KeyDown:
            return SetKey(static_cast<KeyCode>(e.code), true);
        case EventKind::KeyUp:
            return SetKey(static_cast<KeyCode>(e.code), false);
        case EventKind::MouseMove:
            mouse_ = e.pos;
            mouseSeen_ = true;
            if (mouseTouchFinger_ >= 0) MoveTouch(FindTouch(mouseTouchFinger_), e.pos);
            return true;
        case EventKind::MouseDown: {
            KeyCode k = MouseKey(e.code);
            if (Key(k)) return true;
            // The key change comes before any other effect because a refused event is applied
            // again from the start next frame.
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
            // Tested before the touch is changed, for the same replay reason. The mouse touch
            // begins in the same event as button 0, so once this passes EndTouch() cannot refuse
            // either.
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
                // A second down for a finger already tracked is ignored. New fingers get a small
                // id of their own, while the device's ids are kept for matching later events.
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
            // The whole event waits, position included, so the Began frame still reports where the
            // finger landed.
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
    // One notch up gives 220: the touches sit 110 pixels either side of the mouse, each with a
    // delta of 10 outwards. The floor of 1 keeps the two sides from crossing on a large scroll
    // down, such as -12 notches, which would give -40.
    const float after = std::max(1.0f, before + scroll_.y * kScrollPinchPixels);
    const Vector2 c = mouse_;
    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? -0.5f : 0.5f;
        TouchRecord r;
        r.source = TouchSource::Pinch;
        // Looked up inside the loop, after the first record is stored, so the two sides get
        // different ids.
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
    // lastSample_ starts at -1, so the first sample has no earlier time to subtract and uses the
    // engine's frame time.
    const float dt = lastSample_ < 0 ? Time::unscaledDeltaTime : static_cast<float>(now - lastSample_);
    lastSample_ = now;

    // Presses, releases and scroll last for one frame; held_ and the mouse position carry over.
    down_.reset();
    up_.reset();
    scroll_ = {0, 0};
    mouseFrameStart_ = mouse_;
    // Ended touches have been visible for one full frame by now. They must go before the queue is
    // applied, or a waiting touch with the same finger id would be refused again.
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
    // Stopping at the first refusal keeps the order intact. If the third of five events refuses, i
    // is 2 and the last three go back to the queue, ahead of anything pushed later.
    queue_.assign(deferred_.begin() + static_cast<std::ptrdiff_t>(i), deferred_.end());
    deferred_.clear();

    mouseDelta_ = mouse_ - mouseFrameStart_;
    bool anyTouch = false;
    for (const TouchRecord& t : touches_)
        if (t.source != TouchSource::Pinch) anyTouch = true;
    // Runs after the queue so that scroll_ holds the frame's total. With another touch present,
    // the two simulated ones would turn it into a three-finger gesture.
    if (scroll_.y != 0 && !anyTouch) AddPinch();
    UpdateTilt(dt);
    UpdateAxes(dt);
}

void InputSystem::UpdateTilt(float dt) {
    // Desktop tilt: the first pad's left stick, else the left/right arrows and A/D, eased like a
    // phone being turned so a tap steers a little and a hold steers fully.
    float target = 0;
    float stick = PadAxis(1, 0);
    // PadAxis() gives exactly 0 inside the dead zone, so this test is reliable. The stick sets the
    // tilt without easing; once it is let go, the value eases back at 2.5 per second, 0.4 s from
    // full tilt.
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
    // Completes a unit vector, so x = 0.6 gives z = -0.8. The max keeps rounding from putting a
    // negative number under the root.
    return {x, 0, -std::sqrt(std::max(0.0f, 1 - x * x))};
}

void InputSystem::UpdateAxes(float dt) {
    // Key axes ease in and out at 3 units/s and snap through zero when reversed.
    auto step = [&](float& v, float target) {
        // Held right at 0.8 and then reversed, the axis drops to 0 and reaches -0.05 in the same
        // 1/60 s frame.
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
    // A raw 0.19 reads 0 and a raw 0.595 reads (0.595 - 0.19) / 0.81 = 0.5, so there is no jump at
    // the edge of the dead zone.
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
        if (p.connected) ++n;
    return n;
}

float InputSystem::Axis(std::string_view name, bool raw) const {
    auto padOr = [&](float keys, int axis, float sign) {
        float best = keys;
        for (int p = 1; p <= kMaxJoysticks; ++p) {
            float a = PadAxis(p, axis) * sign;
            // The largest deflection wins and sources are never summed, so the result stays within
            // -1 to 1. On a tie the keys keep their value.
            if (std::fabs(a) > std::fabs(best)) best = a;
        }
        return best;
    };
    if (name == "Horizontal") {
        // Each side is a bool, so opposite keys held together cancel to 0. raw affects only the
        // keys; pads read the same either way.
        float keys = raw ? float((Key(KeyCode::RightArrow) || Key(KeyCode::D)) -
                                 (Key(KeyCode::LeftArrow) || Key(KeyCode::A)))
                         : axisH_;
        return padOr(keys, 0, 1);
    }
    if (name == "Vertical") {
        float keys = raw ? float((Key(KeyCode::UpArrow) || Key(KeyCode::W)) -
                                 (Key(KeyCode::DownArrow) || Key(KeyCode::S)))
                         : axisV_;
        return padOr(keys, 1, -1);  // pads report down as positive
    }
    // Mouse and wheel axes are scaled but not clamped: 25 pixels in a frame reads 2.5.
    if (name == "Mouse X") return mouseDelta_.x * 0.1f;
    if (name == "Mouse Y") return mouseDelta_.y * 0.1f;
    if (name == "Mouse ScrollWheel") return scroll_.y * 0.1f;
    return std::nanf("");  // the facade logs unknown names once
}

}  // namespace ew
