/*
 * Answers the static input queries from whichever InputSystem is current, and falls back to a
 * neutral value when there is none: false, zero, or a flat-lying tilt. The polled state changes
 * only when that system samples, so a key, mouse or touch call made here is queued as an event and
 * shows up in the queries after the next sample. Tilt overrides skip the queue. The overloads
 * taking a key name resolve it first and then call the KeyCode overload, so both forms read the
 * same state.
 */
#include "platform/input/input.h"

#include <cmath>
#include <mutex>
#include <set>

#include "platform/core/log.h"
#include "platform/input/input_system.h"

namespace ew {
namespace {

InputSystem* Sys() {
    return InputSystem::Current();
}

void Inject(const InputSystem::Event& e) {
    if (InputSystem* s = Sys())
        s->Push(e);
    else
        Debug::LogWarning("Input: no input system exists; the injected event is dropped");
}

// Logs on every failed lookup, so a bad name polled each frame logs each frame; GetAxis limits
// itself to one entry per name.
std::optional<KeyCode> Named(std::string_view name) {
    auto k = KeyCodeFromName(name);
    if (!k) Debug::LogError("Input: unknown key name '{}'", name);
    return k;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return Sys() && Sys()->Key(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Sys() && Sys()->KeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Sys() && Sys()->KeyUp(key);
}
bool Input::GetKey(std::string_view name) {
    auto k = Named(name);
    return k && GetKey(*k);
}
bool Input::GetKeyDown(std::string_view name) {
    auto k = Named(name);
    return k && GetKeyDown(*k);
}
bool Input::GetKeyUp(std::string_view name) {
    auto k = Named(name);
    return k && GetKeyUp(*k);
}
bool Input::anyKey() {
    return Sys() && Sys()->AnyKey();
}
bool Input::anyKeyDown() {
    return Sys() && Sys()->AnyKeyDown();
}

bool Input::GetMouseButton(int b) {
    return Sys() && Sys()->MouseButton(b);
}
bool Input::GetMouseButtonDown(int b) {
    return Sys() && Sys()->MouseButtonDown(b);
}
bool Input::GetMouseButtonUp(int b) {
    return Sys() && Sys()->MouseButtonUp(b);
}
Vector3 Input::mousePosition() {
    if (!Sys()) return {0, 0, 0};
    Vector2 p = Sys()->MousePosition();
    return {p.x, p.y, 0};
}
Vector2 Input::mouseScrollDelta() {
    return Sys() ? Sys()->ScrollDelta() : Vector2(0, 0);
}

int Input::touchCount() {
    return Sys() ? static_cast<int>(Sys()->Touches().size()) : 0;
}
Touch Input::GetTouch(int index) {
    // With no system touchCount() is 0, so every index is rejected here and the Sys() dereference
    // below is never reached with null.
    if (index < 0 || index >= touchCount()) {
        Debug::LogError("Input.GetTouch: index {} out of range ({} touches)", index, touchCount());
        return {};
    }
    return Sys()->Touches()[static_cast<size_t>(index)].touch;
}
bool Input::touchSupported() {
    return Sys() && Sys()->TouchScreen();
}
bool Input::multiTouchEnabled() {
    return true;
}

Vector3 Input::acceleration() {
    return Sys() ? Sys()->Acceleration() : Vector3(0, 0, -1);
}
bool Input::accelerometerPresent() {
    return Sys() && Sys()->AccelerometerPresent();
}

float Input::GetAxis(std::string_view name) {
    if (!Sys()) return 0;
    float v = Sys()->Axis(name, false);
    // InputSystem::Axis returns NaN for a name it does not know, which keeps that case apart from
    // a known axis resting at 0.
    if (std::isnan(v)) {
        // Logged once per name: game code asks every frame.
        static std::mutex m;
        static std::set<std::string, std::less<>> logged;
        std::lock_guard lock(m);
        // insert().second is true only when the name was not in the set yet, so later calls with
        // the same name stay quiet.
        if (logged.insert(std::string(name)).second) Debug::LogError("Input: axis '{}' is not set up", name);
        return 0;
    }
    return v;
}
float Input::GetAxisRaw(std::string_view name) {
    float v = Sys() ? Sys()->Axis(name, true) : 0;
    // NaN is turned into 0 so it cannot spread through the caller's arithmetic.
    return std::isnan(v) ? 0.0f : v;
}

int Input::joystickCount() {
    return Sys() ? Sys()->JoystickCount() : 0;
}

using K = InputSystem::EventKind;
void Input::PressKey(KeyCode key) {
    Inject({K::KeyDown, static_cast<int>(key)});
}
void Input::ReleaseKey(KeyCode key) {
    Inject({K::KeyUp, static_cast<int>(key)});
}
void Input::PressKey(std::string_view name) {
    if (auto k = Named(name)) PressKey(*k);
}
void Input::ReleaseKey(std::string_view name) {
    if (auto k = Named(name)) ReleaseKey(*k);
}
void Input::MouseMove(Vector2 p) {
    Inject({K::MouseMove, 0, p});
}
void Input::MouseButtonDown(int b, Vector2 p) {
    Inject({K::MouseDown, b, p});
}
void Input::MouseButtonUp(int b, Vector2 p) {
    Inject({K::MouseUp, b, p});
}
void Input::Scroll(Vector2 d) {
    Inject({K::Scroll, 0, d});
}
void Input::TouchDown(int id, Vector2 p) {
    Inject({K::TouchDown, id, p});
}
void Input::TouchMove(int id, Vector2 p) {
    Inject({K::TouchMove, id, p});
}
void Input::TouchUp(int id, Vector2 p) {
    Inject({K::TouchUp, id, p});
}
void Input::TouchCancel(int id) {
    Inject({K::TouchCancel, id});
}
void Input::SetTilt(Vector3 g) {
    // Applied at once, not at the next sample: Acceleration() returns the override from this call
    // on, ahead of key or button events still waiting in the queue.
    if (InputSystem* s = Sys()) s->SetTilt(g);
}
void Input::ClearTilt() {
    if (InputSystem* s = Sys()) s->SetTilt(std::nullopt);
}

}  // namespace ew
