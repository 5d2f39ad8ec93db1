/*
 * Checks the parsing of numbers and the comparison of floats, with tables of texts and expected
 * values for the parser. A text that can't be parsed gives -1 and an error logged under Utils. The
 * value alone therefore doesn't tell a failure from a text that says -1, which is why the log has
 * tests of its own.
 */
#include "Vontra/Utils/Compare.h"
#include "Vontra/Utils/Parser.h"

#include "Platform/Log/LogCapture.h"
#include "Vontra/Logging/ALogger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace {

using CorvaneDevTools::Compare;
using CorvaneDevTools::Parser;

struct IntCase {
    std::string_view text;
    int expected;
};

// The limits are tried from both sides: 2147483647 is accepted and 2147483648 gives -1. The lowest
// int is written as a subtraction because 2147483648 doesn't fit an int, so a minus sign would
// apply to another type.
constexpr IntCase kIntCases[] = {
    {" 42 ", 42}, {"-7", -7}, {"+15", 15}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
    {"4.2", -1},  {"", -1},   {"12a", -1}, {"2147483648", -1},          {"- 3", -1},
};

TEST(ParserTest, StringToInt) {
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_EQ(Parser::StringToInt(c.text), c.expected);
    }
}

TEST(ParserTest, IntErrorIsLoggedUnderUtilsEvenWhenItIsOff) {
    LogCapture log;
    ALogger::Utils.Stop();
    EXPECT_EQ(Parser::StringToInt("4.2"), -1);
    // Utils is started again before the checks, since a failing ASSERT leaves the test and the
    // logger would stay off for later ones.
    ALogger::Utils.Start();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, LogType::Error);
    std::string line = log.Lines()[0].message;
    EXPECT_TRUE(line.starts_with("[ERR] [")) << line;
    EXPECT_TRUE(line.ends_with("] Utils: error parsing int in \"4.2\"")) << line;
}

struct FloatCase {
    std::string_view text;
    float expected;
};

// Brackets make a value negative and a sign may follow the digits, so "(2)" and "2-" both give -2.
// A sign inside brackets is refused: "(-2)" gives -1.
const FloatCase kFloatCases[] = {
    {"3.5", 3.5f},        {"1e3", 1000.0f},  {"(2)", -2.0f},      {" -0.25 ", -0.25f}, {"2-", -2.0f},
    {"1,234.5", 1234.5f}, {"\xC2\xA4" "5", 5.0f}, {"7 \xC2\xA4", 7.0f}, {"+.5", 0.5f},   {"1.5E-2", 0.015f},
    {"", -1.0f},          {"3,5e", -1.0f},   {"abc", -1.0f},      {"(-2)", -1.0f},    {"1..2", -1.0f},
};

TEST(ParserTest, StringToFloatAcceptsEveryInvariantNotation) {
    for (const FloatCase& c : kFloatCases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        EXPECT_FLOAT_EQ(Parser::StringToFloat(c.text), c.expected);
    }
    // A value too large for a float becomes infinity and doesn't count as an error.
    EXPECT_TRUE(std::isinf(Parser::StringToFloat("1e60")));
}

TEST(ParserTest, FloatErrorNamesTheText) {
    LogCapture log;
    EXPECT_EQ(Parser::StringToFloat(""), -1.0f);
    EXPECT_TRUE(log.Contains("Utils: error parsing float in \"\""));
}

TEST(CompareTest, FloatNearlyEqual) {
    EXPECT_TRUE(Compare::FloatNearlyEqual(100, 101, 0.01f));  // 1/201
    // By the same measure 4/204 is about 0.02, above the 0.01 allowed.
    EXPECT_FALSE(Compare::FloatNearlyEqual(100, 104, 0.01f));
    EXPECT_TRUE(Compare::FloatNearlyEqual(0, 0, 0));
    EXPECT_FALSE(Compare::FloatNearlyEqual(1, 1.03f, 0.01f));
    // One operand zero: an absolute test.
    EXPECT_TRUE(Compare::FloatNearlyEqual(0, 0.001f, 0.01f));
    // Measured against the sum, zero and any other number would differ by 1, so even 0.001 would
    // fail; here the plain difference of 0.5 is too large.
    EXPECT_FALSE(Compare::FloatNearlyEqual(0, 0.5f, 0.01f));
}

}  // namespace
