/*
 * Checks the map from JSON pointers to line numbers, including escaped keys, the fallback for
 * pointers the text lacks and a text that breaks off.
 */
#include "Platform/Serialization/JsonLines.h"

#include <gtest/gtest.h>

namespace {

TEST(JsonLinesTest, EachValueHasTheLineItStartsOnAndAMemberItsKeys) {
    const std::string text = "{\n"
                             "  \"nodes\": [\n"
                             "    {\"name\": \"A\",\n"
                             "     \"a/b~c\": [1,\n"
                             "       \"x\\\"y\"]},\n"
                             "    2\n"
                             "  ]\n"
                             "}\n";
    // In a JSON pointer "~" is written "~0" and "/" is written "~1", so the key a/b~c appears as
    // a~1b~0c.
    const std::map<std::string, int> lines = JsonPointerLines(text);
    const std::pair<const char*, int> kCases[] = {
        {"", 1}, {"/nodes", 2}, {"/nodes/0", 3}, {"/nodes/0/name", 3}, {"/nodes/0/a~1b~0c", 4},
        {"/nodes/0/a~1b~0c/0", 4}, {"/nodes/0/a~1b~0c/1", 5}, {"/nodes/1", 6},
    };
    for (const auto& [pointer, line] : kCases) {
        SCOPED_TRACE(pointer);
        ASSERT_TRUE(lines.contains(pointer));
        EXPECT_EQ(lines.at(pointer), line);
    }
    // A pointer the text lacks takes the line of the nearest value around it.
    EXPECT_EQ(LineOf(lines, "/nodes/0/components/3/type"), 3);
    // The nearest value around a missing top-level key is the root, whose pointer is the empty
    // text.
    EXPECT_EQ(LineOf(lines, "/missing"), 1);
}

TEST(JsonLinesTest, ATextThatIsNoJsonGivesTheLinesBeforeItsFault) {
    const std::map<std::string, int> lines = JsonPointerLines("{\"a\": 1,\n\"b\": [\n");
    EXPECT_EQ(lines.at("/a"), 1);
    EXPECT_EQ(lines.at("/b"), 2);
    EXPECT_TRUE(JsonPointerLines("").empty());
}

}  // namespace
