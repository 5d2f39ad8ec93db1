/*
 * Checks how request parameters travel from form text to typed JSON. ParseForm() splits and
 * decodes the text into ordered pairs, NestForm() turns bracketed names into nested objects, and
 * ParamSpec::Validate() checks such a value against a description and writes the converted result.
 * The tests take these steps in that order and compare dumped text where key order matters.
 */
#include "Lms/Parameters.h"

#include <gtest/gtest.h>

namespace {

using namespace Lms;
using Json = nlohmann::ordered_json;

TEST(ParametersTest, ParseFormDecodesInOrder) {
    // A "d" without "=" gets an empty value, the gap in "&&" and the pair without a name are
    // dropped, broken escapes stay as text, and both "a" pairs survive.
    FormPairs pairs = ParseForm("a=1&b=x%26y%3Dz&c=two+words&d&&e=%C3%A9&f=%zz%4&a=2&=orphan");
    FormPairs expected = {{"a", "1"}, {"b", "x&y=z"}, {"c", "two words"}, {"d", ""},
                          {"e", "\xC3\xA9"}, {"f", "%zz%4"}, {"a", "2"}};
    EXPECT_EQ(pairs, expected);
    EXPECT_TRUE(ParseForm("").empty());
    EXPECT_EQ(ParseForm("tracks%5B0%5D%5Belement%5D=x"), (FormPairs{{"tracks[0][element]", "x"}}));
}

TEST(ParametersTest, NestFormKeepsFirstAppearanceOrderAndIgnoresIndexes) {
    // The second scoid replaces the value but keeps the first one's place, "list[]" numbers its
    // items from 0, and wstoken is left out because the second argument names it.
    Json nested = NestForm({{"tracks[3][element]", "a"},
                            {"tracks[9][element]", "b"},
                            {"tracks[3][value]", "1"},
                            {"tracks[9][value]", "2"},
                            {"scoid", "5"},
                            {"scoid", "6"},
                            {"list[]", "x"},
                            {"list[]", "y"},
                            {"wstoken", "secret"}},
                           {"wstoken"});
    EXPECT_EQ(nested.dump(),
              R"({"tracks":{"3":{"element":"a","value":"1"},"9":{"element":"b","value":"2"}},"scoid":"6",)"
              R"("list":{"0":"x","1":"y"}})");
    Json tracks;
    // As a list, the object's keys 3 and 9 vanish and just the order of the items counts.
    ASSERT_TRUE(ParamSpec::List(ParamSpec::Struct({{"element", ParamSpec::Text()}, {"value", ParamSpec::Text()}}))
                    .Validate(nested["tracks"], tracks));
    EXPECT_EQ(tracks.dump(), R"([{"element":"a","value":"1"},{"element":"b","value":"2"}])");
}

TEST(ParametersTest, IntegersMustBeCanonicalDecimalText) {
    struct Case {
        std::string_view text;
        bool accepted;
        std::int64_t value;
    };
    // Accepted texts are those that printing the number would give back, so "05", "+5" and "-0"
    // fail. 9223372036854775808 is one more than 64 signed bits hold.
    const Case kCases[] = {
        {"0", true, 0},       {"20", true, 20},   {"-3", true, -3}, {"9223372036854775807", true, INT64_MAX},
        {"05", false, 0},     {"", false, 0},     {"5a", false, 0}, {"-0", false, 0},
        {"+5", false, 0},     {" 5", false, 0},   {"-", false, 0},  {"9223372036854775808", false, 0},
        {"1.0", false, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        Json out;
        EXPECT_EQ(ParamSpec::Int().Validate(Json(std::string(c.text)), out), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(out, c.value);
        }
    }
    Json out;
    // An object is refused where a single value is expected.
    EXPECT_FALSE(ParamSpec::Int().Validate(Json::object(), out));
    EXPECT_TRUE(ParamSpec::Bool().Validate("1", out));
    EXPECT_EQ(out, true);
    EXPECT_FALSE(ParamSpec::Bool().Validate("true", out));
    EXPECT_TRUE(ParamSpec::AlphaNumExt().Validate("ab_C-9", out));
    EXPECT_FALSE(ParamSpec::AlphaNumExt().Validate("ab c", out));
    EXPECT_FALSE(ParamSpec::AlphaNumExt().Validate("ab%", out));
}

TEST(ParametersTest, StructsRefuseMissingAndUnexpectedKeysAndFillDefaults) {
    // Optional() with an argument fills in that default when the key is absent; without one the
    // key stays out of the output.
    ParamSpec spec = ParamSpec::Struct({{"scormid", ParamSpec::Int()},
                                        {"organization", ParamSpec::Text().Optional("")},
                                        {"courseids", ParamSpec::List(ParamSpec::Int()).Optional(Json::array())},
                                        {"extra", ParamSpec::Int().Optional()}});
    struct Case {
        Json input;
        bool accepted;
        std::string_view output;
    };
    // The output follows the order of the description: in the second case "extra" is sent before
    // "courseids" but comes out after it.
    const Case kCases[] = {
        {{{"scormid", "5"}}, true, R"({"scormid":5,"organization":"","courseids":[]})"},
        {{{"scormid", "5"}, {"extra", "1"}, {"courseids", {{"0", "2"}}}}, true,
         R"({"scormid":5,"organization":"","courseids":[2],"extra":1})"},
        {Json::object(), false, ""},
        {{{"scormid", "5"}, {"userid", "2"}}, false, ""},
        {{{"scormid", {{"0", "5"}}}}, false, ""},
        {{{"scormid", "5"}, {"courseids", "2"}}, false, ""},
        {{{"scormid", "5"}, {"courseids", {{"0", "x"}}}}, false, ""},
        {Json("scormid"), false, ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.input.dump());
        Json out;
        ASSERT_EQ(spec.Validate(c.input, out), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(out.dump(), c.output);
        }
    }
}

}  // namespace
