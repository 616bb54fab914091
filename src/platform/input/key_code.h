#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace ew {

// Key codes: printable keys use their lower-case ASCII code, the rest follow.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,
    Space = 32,
    Quote = 39,
    Comma = 44,
    Minus = 45,
    Period = 46,
    Slash = 47,
    Alpha0 = 48, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Semicolon = 59,
    Equals = 61,
    LeftBracket = 91,
    Backslash = 92,
    RightBracket = 93,
    BackQuote = 96,
    A = 97, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Delete = 127,
    Keypad0 = 256, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8,
    Keypad9, KeypadPeriod, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
    UpArrow = 273, DownArrow, RightArrow, LeftArrow, Insert, Home, End, PageUp, PageDown,
    F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    RightShift = 303, LeftShift, RightControl, LeftControl, RightAlt, LeftAlt,
    Mouse0 = 323, Mouse1, Mouse2,
    // Game-pad buttons: JoystickButton0..19 for any pad, then 20 per pad for pads 1..4.
    JoystickButton0 = 330,
    Joystick1Button0 = 350,
    Joystick2Button0 = 370,
    Joystick3Button0 = 390,
    Joystick4Button0 = 410,
    Last = 430,
};

inline constexpr int kJoystickButtonsPerPad = 20;
inline constexpr int kMaxJoysticks = 4;
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Last);

// "space", "left shift", "c", "up", "[1]", "joystick button 3", "joystick 1 button 10" ...
// Case-insensitive; nullopt for an unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::string KeyCodeName(KeyCode key);
// Pad button code for pad (1-based; 0 = any pad) and button index, None if out of range.
KeyCode JoystickButton(int pad, int button);

}  // namespace ew
