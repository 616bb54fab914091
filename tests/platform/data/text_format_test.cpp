// The number formats the HUD and the menus show.
#include "platform/core/text_format.h"

#include <gtest/gtest.h>

namespace ew {
namespace {

// The number format is global state, so SetUp gives each test commas, groups of three and "-" as
// its start. TearDown puts back a default NumberFormat, so a test that switches the format does
// not affect the next one.
class Formats : public ::testing::Test {
public:
    void SetUp() override { TextFormat::SetCurrent(NumberFormat{",", {3}, "-"}); }
    void TearDown() override { TextFormat::SetCurrent(NumberFormat{}); }
};

// Halves round away from zero: 2.5 gives "3" and -2.5 gives "-3". The sign is decided after
// rounding, so -0.4 becomes "0" and not "-0".
TEST_F(Formats, WholeNumbersWithGroupSeparators) {
    struct Case {
        double v;
        const char* n0;
    } cases[] = {
        {0, "0"},
        {50, "50"},
        {999, "999"},
        {1000, "1,000"},
        {3000, "3,000"},
        {-50, "-50"},
        {-1234567, "-1,234,567"},
        {2147483647, "2,147,483,647"},
        {2.5, "3"},
        {-2.5, "-3"},
        {1499.4, "1,499"},
        {-0.4, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(TextFormat::N0(c.v), c.n0);
        // The same row goes through the pattern path too: "#,0" inside a composite item must agree
        // with N0 on grouping, rounding and sign.
        EXPECT_EQ(TextFormat::Composite("{0:#,0}", {c.v}), c.n0);
    }
}

TEST_F(Formats, SeparatorAndGroupingComeFromTheLocale) {
    TextFormat::SetCurrent(NumberFormat{".", {3}, "-"});
    EXPECT_EQ(TextFormat::N0(-3000), "-3.000");
    TextFormat::SetCurrent(NumberFormat{"\u202f", {3}, "-"});
    EXPECT_EQ(TextFormat::N0(1234567), "1\u202f234\u202f567");
    TextFormat::SetCurrent(NumberFormat{",", {3, 2}, "-"});  // lakh grouping
    // Groups are taken from the right and the last size repeats: 678 uses the 3, then 45 and 23
    // use the 2, and the 1 is left over.
    EXPECT_EQ(TextFormat::N0(12345678), "1,23,45,678");
    // The C locale defines no grouping; the game still groups by three.
    TextFormat::UseLocale("C");
    EXPECT_EQ(TextFormat::N0(3000), "3,000");
}

// Zeros in a pattern set a minimum number of digits and never cut any off: "000" pads 5 to "005"
// but leaves 1500 whole and without a separator. Digits are grouped only where the pattern has a
// comma.
TEST_F(Formats, CustomPatterns) {
    struct Case {
        double v;
        const char* pattern;
        const char* text;
    } cases[] = {
        {5, "000", "005"},
        {149.6f, "000", "150"},
        {1500, "000", "1500"},
        {0, "000", "000"},
        {0.5, "0", "1"},
        {-0.2, "0", "0"},
        {12.49, "0", "12"},
        {3000, "###,###,###,###", "3,000"},
        {51, "###,###,###,###", "51"},
        {0, "###,###,###,###", ""},  // "#" writes nothing for 0
        {-1234, "#,0", "-1,234"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(c.v));
        EXPECT_EQ(TextFormat::Pattern(c.v, c.pattern), c.text);
    }
}

TEST_F(Formats, ClockAndCompositeItems) {
    EXPECT_EQ(TextFormat::Composite("{0:00}:{1:00}", {29, 59}), "29:59");
    EXPECT_EQ(TextFormat::Composite("{0:00}:{1:00}", {0, 1}), "00:01");
    // The minus sign does not count towards the two digits, so -1 becomes "-01". Each item carries
    // its own sign.
    EXPECT_EQ(TextFormat::Composite("{0:00}:{1:00}", {-1, -5}), "-01:-05");
    // Doubled braces come out as single ones, and a string argument is inserted as it stands.
    EXPECT_EQ(TextFormat::Composite("{0} $ {{x}}", {std::string("3,000")}), "3,000 $ {x}");
    EXPECT_EQ(TextFormat::Composite("{0:N0} / {1}", {1500.0, 2.5f}), "1,500 / 2.5");
}

TEST_F(Formats, DefaultFloatTextIsTheShortestThatReadsBack) {
    struct Case {
        double v;
        bool isFloat;
        const char* text;
    } cases[] = {
        {1.5, true, "1.5"},
        {2, true, "2"},
        {0.1f, true, "0.1"},
        {-750.25, true, "-750.25"},
        {1e7, true, "1E+07"},
        {12345678, true, "12345678"},
        {0.0001f, true, "0.0001"},
        {1e-5f, true, "1E-05"},
        {0.1, false, "0.1"},
        {1e15, false, "1E+15"},
        {123456789012345., false, "123456789012345"},
        {0, true, "0"},
        {1.0 / 3.0, false, "0.3333333333333333"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The cast picks the float overload. 0.1f held as a double is slightly off 0.1, and only
        // as a float is "0.1" enough to read back the same value.
        EXPECT_EQ(c.isFloat ? TextFormat::ToText(static_cast<float>(c.v)) : TextFormat::ToText(c.v), c.text);
    }
}

}  // namespace
}  // namespace ew
