#pragma once
// The number formats the game shows: "N0" and "{0:#,0}" (whole numbers with the locale's group
// separator and a minus sign), zero-padded "000", "0" and "00", the grouped pattern
// "###,###,###,###" (which writes nothing for 0), composite "{0:00}:{1:00}", and the default
// text of floats (the shortest text that reads back as the same value: 1.5 → "1.5", 2 → "2").
// Halves round away from zero, as the formats the game was written against do.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ew {

struct NumberFormat {
    std::string groupSeparator = ",";
    std::vector<int> grouping{3};  // group sizes from the right; the last repeats
    std::string negativeSign = "-";
};

using FormatArg = std::variant<int, long long, float, double, std::string>;

class TextFormat {
public:
    // The user's locale (std::locale("")); where it defines no grouping (the C and POSIX
    // locales) groups of three with "," are used, since amounts of money read better grouped.
    static const NumberFormat& Current();
    static void SetCurrent(NumberFormat f);          // tests, settings
    static void UseLocale(const std::string& name);  // "" for the user's; unknown names are reported

    static std::string N0(double value);                                 // "N0", "{0:#,0}"
    static std::string Pattern(double value, std::string_view pattern);  // "000", "0", "#,0", "###,###"
    static std::string Composite(std::string_view format, const std::vector<FormatArg>& args);
    static std::string ToText(float value);  // default float text
    static std::string ToText(double value);
    static std::string ToText(int value) { return std::to_string(value); }
};

}  // namespace ew
