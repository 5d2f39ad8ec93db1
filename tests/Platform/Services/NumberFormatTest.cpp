/*
 * Checks the number texts of NumberFormat against tables of exact strings. General switches
 * between plain and exponent notation, Fixed keeps a set number of decimals, and Padded fills
 * integers with zeros. The last test repeats two of the calls under a different global locale,
 * because the text must not depend on it.
 */
#include "Platform/Services/NumberFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string_view>

namespace {

struct GeneralCase {
    double value;
    std::string_view expected;
};

// Exponent notation starts at 1E+15 and below 0.0001, with at least two exponent digits; between
// those limits the digits are written out.
constexpr GeneralCase kGeneral[] = {
    {0.0, "0"},        {100.0, "100"},      {0.5, "0.5"},     {-2.25, "-2.25"},   {1.0 / 3.0, "0.3333333333333333"},
    {1e15, "1E+15"},   {123456789012345.0, "123456789012345"}, {1e-5, "1E-05"},   {0.0001, "0.0001"},
    {1.5e-7, "1.5E-07"}, {12.5, "12.5"},
};

TEST(NumberFormatTest, GeneralIsTheShortestInvariantText) {
    for (const GeneralCase& c : kGeneral) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(NumberFormat::General(c.value), c.expected);
    }
    // A float keeps its own shortest text. Widened to double first, 0.1f would need many more
    // digits, starting 0.10000000149.
    EXPECT_EQ(NumberFormat::General(0.1f), "0.1");
    EXPECT_EQ(NumberFormat::General(33.333332f), "33.333332");
}

struct DigitsCase {
    double value;
    int digits;
    std::string_view expected;
};

// The default text of a single-precision float is the general format with 7 digits.
constexpr DigitsCase kDigits[] = {
    {12.0f, 7, "12"},          {12.5f, 7, "12.5"},         {33.333332f, 7, "33.33333"}, {0.1f, 7, "0.1"},
    {1.0 / 3.0, 7, "0.3333333"}, {2.0 / 3.0, 7, "0.6666667"}, {9999999.5, 7, "1E+07"},    {1234567.0f, 7, "1234567"},
    {12345678.0f, 7, "1.234568E+07"}, {0.0001f, 7, "0.0001"}, {0.00001f, 7, "1E-05"},     {-318.0f, 7, "-318"},
    {0.0, 7, "0"},             {1.35, 2, "1.4"},           {100.0, 1, "1E+02"},
};

// Rounding comes before the choice of notation: 9999999.5 at 7 digits rounds up to 10000000, which
// has 8 digits, and so becomes 1E+07, while 1234567 still fits.
TEST(NumberFormatTest, GeneralWithDigitsRoundsToThatManySignificantDigits) {
    for (const DigitsCase& c : kDigits) {
        SCOPED_TRACE(testing::Message() << c.expected << " from " << c.digits << " digits");
        EXPECT_EQ(NumberFormat::General(c.value, c.digits), c.expected);
    }
    EXPECT_EQ(NumberFormat::General(12.0, 0), "1E+01") << "fewer than one digit counts as one";
}

struct FixedCase {
    double value;
    int decimals;
    std::string_view expected;
};

// 3.125 is stored exactly, so it is a true tie and goes to 3.13. A negative value that rounds to
// zero loses its sign: -0.001 gives 0.00.
constexpr FixedCase kFixed[] = {
    {0.0, 2, "0.00"},  {100.0, 2, "100.00"}, {33.333333, 2, "33.33"}, {66.666666, 2, "66.67"},
    {3.125, 2, "3.13"}, {-3.125, 2, "-3.13"}, {0.125, 2, "0.13"},     {-0.001, 2, "0.00"},
    {9.995, 2, "9.99"},  // 9.995 is stored just below: the exact value decides
    {99.999, 2, "100.00"}, {2.5, 0, "3"}, {1.0 / 3.0, 4, "0.3333"},
};

TEST(NumberFormatTest, FixedRoundsTheExactValueHalfAwayFromZero) {
    for (const FixedCase& c : kFixed) {
        SCOPED_TRACE(testing::Message() << c.value << " F" << c.decimals);
        EXPECT_EQ(NumberFormat::Fixed(c.value, c.decimals), c.expected);
    }
}

TEST(NumberFormatTest, PaddedAndLocaleIndependence) {
    EXPECT_EQ(NumberFormat::Padded(7, 2), "07");
    EXPECT_EQ(NumberFormat::Padded(7, 4), "0007");
    EXPECT_EQ(NumberFormat::Padded(123, 4), "0123");
    EXPECT_EQ(NumberFormat::Padded(12345, 4), "12345");
    // The minus sign is not counted in the width.
    EXPECT_EQ(NumberFormat::Padded(-5, 2), "-05");

    // A locale whose decimal separator is a comma changes nothing.
    struct Comma : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale takes ownership of the facet, so nothing deletes it here. The previous global
    // locale is put back below, since it is shared by the whole process.
    std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
    EXPECT_EQ(NumberFormat::Fixed(12.5, 2), "12.50");
    EXPECT_EQ(NumberFormat::General(12.5), "12.5");
    std::locale::global(previous);
}

}  // namespace
