/*
 * Turns numbers into display text under one process-wide number format. The format sits in a
 * lazily filled slot: the first read loads the user's locale unless a format was set before, and
 * later reads reuse it. Whole-number output goes through rounding to digits, then optional zero
 * padding, then grouping, and gets its minus sign last. Composite strings pick an argument for
 * each placeholder and hand it to the same whole-number routines, or to the shortest round-trip
 * text when the placeholder has no pattern. Bad patterns and placeholders are logged and still
 * yield some text, so a caller needs no error path.
 */
#include "platform/core/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>
#include <optional>

#include "platform/core/log.h"

namespace ew {

namespace {

// An empty optional means that no format has been chosen yet, which is what tells Current to read
// the locale.
std::optional<NumberFormat>& Slot() {
    static std::optional<NumberFormat> f;
    return f;
}

// Encodes one code point as one to four bytes. U+202F takes the three-byte branch: 0x202F >> 12 is
// 2, giving E2, then 80 and AF.
std::string Utf8(wchar_t c) {
    std::string out;
    auto u = static_cast<unsigned>(c);  // NOLINT(bugprone-signed-char-misuse): a wide character
    if (u < 0x80)
        out += static_cast<char>(u);
    else if (u < 0x800)
        out += static_cast<char>(0xC0 | (u >> 6)), out += static_cast<char>(0x80 | (u & 0x3F));
    else if (u < 0x10000)
        out += static_cast<char>(0xE0 | (u >> 12)), out += static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
            out += static_cast<char>(0x80 | (u & 0x3F));
    else
        out += static_cast<char>(0xF0 | (u >> 18)), out += static_cast<char>(0x80 | ((u >> 12) & 0x3F)),
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F)), out += static_cast<char>(0x80 | (u & 0x3F));
    return out;
}

NumberFormat FromLocale(const std::locale& loc) {
    NumberFormat f;
    // numpunct supplies separators and group sizes but no minus sign, so negativeSign keeps its
    // default.
    const auto& np = std::use_facet<std::numpunct<wchar_t>>(loc);
    std::string g = np.grouping();
    std::vector<int> groups;
    for (char c : g) {
        // Group sizes are small numbers stored as chars; a value of zero or less, or CHAR_MAX, is
        // not a size and ends the list.
        if (c <= 0 || c == CHAR_MAX) break;
        groups.push_back(c);
    }
    // Without usable sizes the defaults of NumberFormat stand, separator included, so the two are
    // replaced together or not at all.
    if (!groups.empty()) {
        f.grouping = groups;
        f.groupSeparator = Utf8(np.thousands_sep());
    }
    return f;
}

// Digits of a non-negative whole number with group separators.
std::string Group(std::string digits, const NumberFormat& f) {
    if (f.grouping.empty() || f.groupSeparator.empty()) return digits;
    std::string out;
    size_t gi = 0;
    int inGroup = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        // Past the end of the list the last size repeats. With sizes {3, 2}, 1234567 becomes
        // 12,34,567; with {3} it becomes 1,234,567.
        int size = f.grouping[std::min(gi, f.grouping.size() - 1)];
        // The separator goes in only when another digit follows on the left, so 123 gets no
        // leading comma.
        if (inGroup == size) {
            out.insert(0, f.groupSeparator);
            inGroup = 0;
            ++gi;
        }
        out.insert(out.begin(), digits[i]);
        ++inGroup;
    }
    return out;
}

// |value| rounded half away from zero, as decimal digits; `negative` when the rounded value is
// below zero (a value that rounds to 0 shows no minus sign).
std::string WholeDigits(double value, bool& negative) {
    // Rounding the magnitude makes halves go away from zero on both sides: -2.5 gives 3 with the
    // sign set, while -0.4 gives 0 without it.
    double r = std::round(std::fabs(value));
    negative = value < 0 && r != 0;
    // The largest double has 309 digits before the point, and "%.0f" writes them all without an
    // exponent.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

// Takes the shortest round-trip digits and exponent from to_chars, then lays them out again.
// 1234.5 arrives as 1.2345e+03: the digits 12345 with exponent 3 put the point after four digits.
std::string Shortest(double v, bool isFloat) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Catches negative zero too, which would otherwise show a sign.
    if (v == 0) return "0";
    char buf[64];
    // A float must be narrowed back before conversion: 0.1f widened to double would print as
    // 0.10000000149011612 instead of 0.1.
    auto res =
        isFloat ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v), std::chars_format::scientific)
                : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    // Mantissa digits and the decimal exponent.
    size_t e = sci.find('e');
    std::string mant = sci.substr(0, e);
    int exp = std::stoi(sci.substr(e + 1));
    bool neg = mant[0] == '-';
    if (neg) mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.') digits += c;
    // Fixed notation unless the exponent is large (15 digits for doubles, 7 for floats) or
    // below -4, as the default text does.
    int maxDigits = std::max<int>(static_cast<int>(digits.size()), isFloat ? 7 : 15);
    std::string out;
    if (neg) out.push_back('-');
    if (exp >= maxDigits || exp < -4) {
        out.push_back(digits[0]);
        if (digits.size() > 1) out.append(1, '.').append(digits, 1, std::string::npos);
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        return out.append(eb);
    }
    // For 0.00015 the exponent is -4, so three zeros follow the point before the digits 15.
    if (exp < 0) return out.append("0.").append(static_cast<size_t>(-exp - 1), '0').append(digits);
    size_t intDigits = static_cast<size_t>(exp) + 1;
    // Digits that end before the units place are filled up with zeros: 1500 comes as 15 with
    // exponent 3 and gets two.
    if (digits.size() <= intDigits) return out.append(digits).append(intDigits - digits.size(), '0');
    return out.append(digits, 0, intDigits).append(1, '.').append(digits, intDigits, std::string::npos);
}

}  // namespace

const NumberFormat& TextFormat::Current() {
    auto& f = Slot();
    if (!f) {
        try {
            f = FromLocale(std::locale(""));
        } catch (const std::exception&) {
            f = NumberFormat{};  // an unusable LANG: the plain grouping
        }
    }
    return *f;
}

void TextFormat::SetCurrent(NumberFormat f) {
    Slot() = std::move(f);
}

// The locale is built before the slot is assigned, so an unknown name leaves the current format in
// place.
void TextFormat::UseLocale(const std::string& name) {
    try {
        Slot() = FromLocale(std::locale(name.c_str()));
    } catch (const std::exception&) {
        Debug::LogError("TextFormat: the locale '{}' is not available; numbers keep their current format",
                        name);
    }
}

std::string TextFormat::N0(double value) {
    bool neg;
    std::string digits = WholeDigits(value, neg);
    const NumberFormat& f = Current();
    std::string out = neg ? f.negativeSign : std::string();
    return out.append(Group(std::move(digits), f));
}

// The pattern is only scanned for its count of zeros and for a comma after the first digit
// placeholder; where the comma stands does not matter, as group sizes come from the format.
std::string TextFormat::Pattern(double value, std::string_view pattern) {
    size_t zeros = 0;
    bool grouped = false, seenDigit = false;
    for (char c : pattern) {
        if (c == '0')
            zeros++, seenDigit = true;
        else if (c == '#')
            seenDigit = true;
        else if (c == ',' && seenDigit)
            grouped = true;
        else if (c != ',') {
            Debug::LogError("TextFormat: unsupported number pattern '{}'", pattern);
            // An unsupported character gives the default text of the value, unrounded.
            return ToText(value);
        }
    }
    bool neg;
    std::string digits = WholeDigits(value, neg);
    if (digits == "0" && zeros == 0) digits.clear();  // "#" placeholders write nothing for 0
    // Padding comes before grouping so that the added zeros are grouped as well: 5 with "0,000"
    // becomes 0005 and then 0,005. The sign is not counted, so -7 with "000" is -007.
    if (digits.size() < zeros) digits.insert(0, zeros - digits.size(), '0');
    const NumberFormat& f = Current();
    if (grouped) digits = Group(std::move(digits), f);
    std::string out = neg ? f.negativeSign : std::string();
    return out.append(digits);
}

// Scans left to right, copying plain text and replacing items. "{0:00}:{1:00}" with 5 and 7 gives
// 05:07. A single closing brace outside an item is copied as it stands.
std::string TextFormat::Composite(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '{' && i + 1 < format.size() && format[i + 1] == '{') {
            out += '{', ++i;
            continue;
        }
        if (c == '}' && i + 1 < format.size() && format[i + 1] == '}') {
            out += '}', ++i;
            continue;
        }
        if (c != '{') {
            out += c;
            continue;
        }
        size_t close = format.find('}', i);
        if (close == std::string_view::npos) {
            Debug::LogError("TextFormat: unclosed '{{' in '{}'", format);
            return out.append(format.substr(i));
        }
        std::string_view item = format.substr(i + 1, close - i - 1);
        size_t colon = item.find(':');
        std::string_view index = item.substr(0, colon);
        std::string_view pattern =
            colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        size_t n = 0;
        auto [p, ec] = std::from_chars(index.data(), index.data() + index.size(), n);
        // The whole index text must be a number, so trailing characters are refused just like an
        // index past the arguments. Such an item writes nothing and the scan goes on after its
        // brace.
        if (ec != std::errc() || p != index.data() + index.size() || n >= args.size()) {
            Debug::LogError("TextFormat: '{}' names an argument that was not given", format);
            i = close;
            continue;
        }
        const FormatArg& a = args[n];
        // Strings are inserted as they are; a pattern given for one has no effect.
        if (auto* s = std::get_if<std::string>(&a)) {
            out += *s;
        } else {
            double v = std::visit(
                [](auto x) -> double {
                    // visit must compile for each alternative, so the string case needs a branch
                    // although strings were handled above.
                    if constexpr (std::is_same_v<decltype(x), std::string>)
                        return 0.0;
                    else
                        return static_cast<double>(x);
                },
                a);
            // Without a pattern the original type is used instead of v: a float keeps its short
            // text and integers are written exactly.
            if (pattern.empty()) {
                if (auto* f = std::get_if<float>(&a))
                    out += ToText(*f);
                else if (auto* d = std::get_if<double>(&a))
                    out += ToText(*d);
                else
                    out += std::visit(
                        [](auto x) -> std::string {
                            if constexpr (std::is_integral_v<decltype(x)>)
                                return std::to_string(x);
                            else
                                return {};
                        },
                        a);
            } else if (pattern == "N0") {
                out += N0(v);
            } else {
                out += Pattern(v, pattern);
            }
        }
        i = close;
    }
    return out;
}

std::string TextFormat::ToText(float value) {
    return Shortest(value, true);
}
std::string TextFormat::ToText(double value) {
    return Shortest(value, false);
}

}  // namespace ew
