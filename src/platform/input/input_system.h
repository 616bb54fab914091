#pragma once
// The per-world input state behind the static Input calls. Create one after the World
// (InputSystem::Install(world)); it samples at Stage::Input before the UI handles pointers.
//
// Events (from the window's SDL translation, sdl/sdl_input.h, or injected) wait in a queue and
// are applied at the next sample, in order. Nothing here knows SDL: devices are announced by the
// translation (pads, the accelerometer), so the state builds and is tested without it.
// A release that would cancel a press made in the same frame waits for the next frame, so a
// quick tap is always seen as down in one frame and up in a later one.
#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace ew {

class World;

inline constexpr int kInputSampleOrder = -1000;  // Stage::Input: before the UI (order 0)

class InputSystem {
public:
    enum class EventKind {
        KeyDown,
        KeyUp,
        MouseMove,
        MouseDown,
        MouseUp,
        Scroll,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        FocusLost
    };
    struct Event {
        EventKind kind;
        int code = 0;       // key code, mouse button or finger id
        Vector2 pos{0, 0};  // pixels, y up; the scroll delta for Scroll
        bool realTouch = false;
        int64_t sdlDevice = 0, sdlFinger = 0;  // real fingers are matched by the device's ids
    };

    // What the UI reads: every touch with where it came from.
    enum class TouchSource { Finger, Mouse, Injected, Pinch };
    struct TouchRecord {
        Touch touch;
        TouchSource source = TouchSource::Finger;
        double lastChange = 0;     // unscaled time of the last Began/Moved
        Vector2 frameStart{0, 0};  // position at the start of this frame
        int64_t sdlFinger = 0;
        int64_t sdlDevice = 0;
        bool beganThisFrame = false;
        bool endedThisFrame = false;
    };

    explicit InputSystem(World& world);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The system of the current world, made on first use.
    static InputSystem& Install(World& world);
    // The newest live system, or null.
    static InputSystem* Current() { return current_; }
    // Tells one system from a later one made at the same address.
    uint64_t serial() const { return serial_; }

    void Push(const Event& e) { queue_.push_back(e); }
    // Applies the queued events; the world calls it at Stage::Input.
    void Sample();

    // ---- state of this frame ----
    bool Key(KeyCode k) const { return Valid(k) && held_[Index(k)]; }
    bool KeyDown(KeyCode k) const { return Valid(k) && down_[Index(k)]; }
    bool KeyUp(KeyCode k) const { return Valid(k) && up_[Index(k)]; }
    bool AnyKey() const { return held_.any(); }
    bool AnyKeyDown() const { return down_.any(); }
    bool MouseButton(int b) const { return b >= 0 && b < 3 && Key(MouseKey(b)); }
    bool MouseButtonDown(int b) const { return b >= 0 && b < 3 && KeyDown(MouseKey(b)); }
    bool MouseButtonUp(int b) const { return b >= 0 && b < 3 && KeyUp(MouseKey(b)); }
    Vector2 MousePosition() const { return mouse_; }
    bool MouseSeen() const { return mouseSeen_; }
    Vector2 MouseDelta() const { return mouseDelta_; }
    Vector2 ScrollDelta() const { return scroll_; }
    const std::vector<TouchRecord>& Touches() const { return touches_; }
    bool TouchScreen() const { return touchScreen_; }
    Vector3 Acceleration() const;
    bool AccelerometerPresent() const { return accelPresent_; }
    float Axis(std::string_view name, bool raw) const;
    int JoystickCount() const;
    float PadAxis(int pad, int axis) const;  // pad 1-based, -1..1 after the dead zone

    void SetTilt(std::optional<Vector3> g) { tiltOverride_ = g; }

    // ---- devices, announced by the translation (and by tests) ----
    // A pad (1-based) came or went; a pad that goes releases the buttons held on it.
    void SetPadConnected(int pad, bool connected);
    void SetPadAxis(int pad, int axis, float value);  // raw -1..1
    // The device's accelerometer: present or not, and its reading in g along gravity.
    void SetAccelerometerPresent(bool present) { accelPresent_ = present; }
    void SetSensorGravity(Vector3 g) { sensorG_ = g; }

    static constexpr float kPadDeadZone = 0.19f;
    static constexpr float kScrollPinchPixels = 20.0f;  // spread per wheel notch

private:
    static bool Valid(KeyCode k) { return static_cast<int>(k) > 0 && static_cast<int>(k) < kKeyCodeCount; }
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    static KeyCode MouseKey(int b) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + b); }

    bool Apply(const Event& e);  // false: defer this and later events to the next frame
    bool SetKey(KeyCode k, bool pressed);
    TouchRecord* FindTouch(int fingerId);
    TouchRecord* FindSdlTouch(int64_t device, int64_t finger);
    int LowestFreeFinger() const;
    bool BeginTouch(int fingerId, Vector2 pos, TouchSource src, int64_t sdlDevice = 0, int64_t sdlFinger = 0);
    bool MoveTouch(TouchRecord* t, Vector2 pos);
    bool EndTouch(TouchRecord* t, TouchPhase phase);
    void ReleaseAll();
    void UpdateTilt(float dt);
    void UpdateAxes(float dt);
    void AddPinch();

    static inline InputSystem* current_ = nullptr;
    static inline uint64_t lastSerial_ = 0;
    uint64_t serial_ = ++lastSerial_;
    World* world_;
    int systemId_ = 0;

    std::vector<Event> queue_, deferred_;
    std::bitset<kKeyCodeCount> held_, down_, up_;
    std::vector<TouchRecord> touches_;
    Vector2 mouse_{0, 0}, mouseFrameStart_{0, 0}, mouseDelta_{0, 0}, scroll_{0, 0};
    bool mouseSeen_ = false;
    bool touchScreen_ = false;
    int mouseTouchFinger_ = -1;  // finger id of the mouse-as-touch while the left button is down

    std::optional<Vector3> tiltOverride_;
    bool accelPresent_ = false;
    Vector3 sensorG_{0, 0, -1};
    float keyTiltX_ = 0;
    float axisH_ = 0, axisV_ = 0;  // smoothed key axes

    struct Pad {
        bool connected = false;
        std::array<float, 8> axes{};
    };
    std::array<Pad, kMaxJoysticks> pads_{};
    double lastSample_ = -1;
};

}  // namespace ew
