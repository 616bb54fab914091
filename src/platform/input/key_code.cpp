/*
 * Translates key names to KeyCode values and back, with one table serving both directions. Parsing
 * first normalizes case and spacing, then tries single characters, keypad digits, function keys,
 * the table and finally the joystick patterns. The regular families are computed from their first
 * enum value, which relies on their codes being consecutive. A name that fits nothing gives
 * nullopt, and a code without a name gives "none".
 */
#include "platform/input/key_code.h"

#include <fmt/format.h>

#include <array>
#include <cctype>
#include <charconv>

namespace ew {
namespace {

struct NamedKey {
    const char* name;
    KeyCode code;
};

// Names as the game and the script files write them.
constexpr NamedKey kNames[] = {
    {"backspace", KeyCode::Backspace},
    {"tab", KeyCode::Tab},
    {"return", KeyCode::Return},
    {"enter", KeyCode::Return},
    {"escape", KeyCode::Escape},
    {"space", KeyCode::Space},
    {"delete", KeyCode::Delete},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"right", KeyCode::RightArrow},
    {"left", KeyCode::LeftArrow},
    {"insert", KeyCode::Insert},
    {"home", KeyCode::Home},
    {"end", KeyCode::End},
    {"page up", KeyCode::PageUp},
    {"page down", KeyCode::PageDown},
    {"right shift", KeyCode::RightShift},
    {"left shift", KeyCode::LeftShift},
    {"right ctrl", KeyCode::RightControl},
    {"left ctrl", KeyCode::LeftControl},
    {"right alt", KeyCode::RightAlt},
    {"left alt", KeyCode::LeftAlt},
    {"mouse 0", KeyCode::Mouse0},
    {"mouse 1", KeyCode::Mouse1},
    {"mouse 2", KeyCode::Mouse2},
    {"[.]", KeyCode::KeypadPeriod},
    {"[/]", KeyCode::KeypadDivide},
    {"[*]", KeyCode::KeypadMultiply},
    {"[-]", KeyCode::KeypadMinus},
    {"[+]", KeyCode::KeypadPlus},
};

std::string Lower(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII bytes,
    // hence the unsigned char cast.
    for (char c : s) out.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    return out;
}

// Trims and collapses runs of spaces, so "joystick  1 button 10 " still reads.
std::string Normalize(std::string_view s) {
    std::string out;
    bool space = false;
    for (char c : Lower(s)) {
        if (c == ' ' || c == '\t') {
            // A space is only remembered here and written when another character follows, which
            // drops trailing spaces; while out is empty nothing is remembered, which drops leading
            // ones.
            space = !out.empty();
            continue;
        }
        if (space) out.push_back(' ');
        space = false;
        out.push_back(c);
    }
    return out;
}

// The whole text must be a number: an empty string, "1x" or " 1" fails. out may have been written
// even on failure, so use it only after true.
bool ParseInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

KeyCode JoystickButton(int pad, int button) {
    // Pad 0 is valid and addresses the block of codes without a pad number; the block of pad 1
    // follows directly after it.
    if (button < 0 || button >= kJoystickButtonsPerPad || pad < 0 || pad > kMaxJoysticks)
        return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + pad * kJoystickButtonsPerPad +
                                button);
}

std::optional<KeyCode> KeyCodeFromName(std::string_view raw) {
    std::string name = Normalize(raw);
    if (name.empty()) return std::nullopt;
    if (name.size() == 1) {
        char c = name[0];
        // These codes equal their character values, so a cast is enough. Upper case was already
        // folded.
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<KeyCode>(c);
        switch (c) {
            case '\'':
            case ',':
            case '-':
            case '.':
            case '/':
            case ';':
            case '=':
            case '[':
            case '\\':
            case ']':
            case '`':
                return static_cast<KeyCode>(c);
            default:
                break;
        }
    }
    if (name.size() == 3 && name[0] == '[' && name[2] == ']' && name[1] >= '0' && name[1] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Keypad0) + (name[1] - '0'));
    // A lone "f" was returned above as a letter. "f5" becomes F1 + 4, while "f13" fails the range
    // and falls through to nullopt.
    if (name.size() >= 2 && name[0] == 'f') {
        int n = 0;
        if (ParseInt(std::string_view(name).substr(1), n) && n >= 1 && n <= 12)
            return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    }
    for (const NamedKey& k : kNames)
        if (name == k.name) return k.code;
    // "joystick button M" and "joystick N button M"
    constexpr std::string_view kJoy = "joystick ";
    if (name.rfind(kJoy, 0) == 0) {
        std::string_view rest = std::string_view(name).substr(kJoy.size());
        int pad = 0;
        // Without a number the pad stays 0. For "joystick 2 button 10" the first space splits off
        // "2", leaving "button 10".
        if (rest.rfind("button ", 0) != 0) {
            size_t sp = rest.find(' ');
            if (sp == std::string_view::npos || !ParseInt(rest.substr(0, sp), pad)) return std::nullopt;
            rest = rest.substr(sp + 1);
            // A written pad number starts at 1, so "joystick 0 button 1" is refused although
            // JoystickButton() accepts pad 0.
            if (pad < 1 || pad > kMaxJoysticks || rest.rfind("button ", 0) != 0) return std::nullopt;
        }
        int button = 0;
        // 7 is the length of "button ", which both routes to this line have checked for.
        if (!ParseInt(rest.substr(7), button)) return std::nullopt;
        KeyCode k = JoystickButton(pad, button);
        if (k == KeyCode::None) return std::nullopt;
        return k;
    }
    return std::nullopt;
}

std::string KeyCodeName(KeyCode key) {
    int v = static_cast<int>(key);
    if ((v >= 'a' && v <= 'z') || (v >= '0' && v <= '9')) return std::string(1, static_cast<char>(v));
    if (v >= static_cast<int>(KeyCode::Keypad0) && v <= static_cast<int>(KeyCode::Keypad9))
        return fmt::format("[{}]", v - static_cast<int>(KeyCode::Keypad0));
    if (v >= static_cast<int>(KeyCode::F1) && v <= static_cast<int>(KeyCode::F12))
        return fmt::format("f{}", v - static_cast<int>(KeyCode::F1) + 1);
    if (v >= static_cast<int>(KeyCode::JoystickButton0) && v < static_cast<int>(KeyCode::Last)) {
        int rel = v - static_cast<int>(KeyCode::JoystickButton0);
        // Undoes the sum in JoystickButton(): the quotient is the pad and the remainder the
        // button.
        int pad = rel / kJoystickButtonsPerPad, button = rel % kJoystickButtonsPerPad;
        if (pad == 0) return fmt::format("joystick button {}", button);
        return fmt::format("joystick {} button {}", pad, button);
    }
    // The first match wins, so table order matters: Return is listed as "return" before "enter"
    // and is named "return".
    for (const NamedKey& k : kNames)
        if (k.code == key) return k.name;
    // Covers the remaining printable ASCII codes, mainly punctuation; space is excluded because
    // the table names it.
    if (v > 32 && v < 127) return std::string(1, static_cast<char>(v));
    return "none";
}

}  // namespace ew
