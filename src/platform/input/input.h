#pragma once
// Input: keys, mouse, touches, tilt and game pads, sampled once per frame at Stage::Input.
//
// Coordinates: pixels, origin at the bottom-left of the window, y up (SDL's top-left y-down
// events are flipped on arrival). With no touch screen, the left mouse button is touch 0.
//
// The window pump hands every SDL event to SdlInput (sdl/sdl_input.h); tests and scripts use
// the injection calls (PressKey, TouchDown, SetTilt...) which go through the same queue, so a
// scripted press behaves exactly like a real one. State lives in the InputSystem created for
// a World; the static calls below read the current one (see input_system.h).
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/input/key_code.h"
#include "platform/input/touch.h"

namespace ew {

class Input {
public:
    // Keys by code or by name ("space", "left shift", "c", "joystick 1 button 10").
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();

    // Mouse: button 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();     // z is 0
    static Vector2 mouseScrollDelta();  // y > 0 scrolls up / zooms in

    // Touches (mouse as touch 0 when no touch screen is present).
    static int touchCount();
    static Touch GetTouch(int index);  // out of range: an empty Touch, logged
    static bool touchSupported();
    static bool multiTouchEnabled();

    // Device tilt in g: x to the right, y up the screen, z out of the screen; a phone lying
    // flat reads (0, 0, -1). Without an accelerometer it comes from the tilt keys / pad axis.
    static Vector3 acceleration();
    static bool accelerometerPresent();

    // Virtual axes: "Horizontal", "Vertical" (arrows/WASD/left stick), "Mouse X", "Mouse Y",
    // "Mouse ScrollWheel". Unknown names read 0 and log once.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);

    // Game pads.
    static int joystickCount();

    // ---- Injection (tests and the script runner). Queued; applied on the next sample. ----
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    static void PressKey(std::string_view name);  // unknown names log and do nothing
    static void ReleaseKey(std::string_view name);
    static void MouseMove(Vector2 position);
    static void MouseButtonDown(int button, Vector2 position);
    static void MouseButtonUp(int button, Vector2 position);
    static void Scroll(Vector2 delta);
    // Simulated touches; fingerId is the caller's. These mark the device as a touch screen.
    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);
    static void TouchUp(int fingerId, Vector2 position);
    static void TouchCancel(int fingerId);
    // Tilt override in g (see acceleration()); ClearTilt goes back to the device/keys.
    static void SetTilt(Vector3 g);
    static void ClearTilt();
};

}  // namespace ew
