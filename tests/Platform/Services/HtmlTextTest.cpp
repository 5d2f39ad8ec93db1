/*
 * Checks the escaping of text for HTML and the Base64 encoding of raw bytes, each through a table
 * of inputs and exact outputs.
 */
#include "Platform/Services/HtmlText.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlTextTest, EscapesMarkupQuotesAndBytesThatAreNotUtf8) {
    // Each byte that cannot be part of valid UTF-8 becomes its own U+FFFD (EF BF BD), so the
    // three-byte surrogate yields three marks. Text that is already escaped is escaped again.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "plain"},
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"a=\"1\" & b", "a=&quot;1&quot; &amp; b"},
        {"&amp;", "&amp;amp;"},
        {"Sc\xC3\xA9nario termin\xC3\xA9 \xC2\xA4 \xF0\x9F\x94\xA7", "Sc\xC3\xA9nario termin\xC3\xA9 \xC2\xA4 \xF0\x9F\x94\xA7"},
        {"cut \xC3", "cut \xEF\xBF\xBD"},
        {"lone \x80<", "lone \xEF\xBF\xBD&lt;"},
        {"overlong \xC0\xBC", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},  // an overlong '<'
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {std::string("nul \0 byte", 10), "nul \xEF\xBF\xBD byte"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(HtmlEscape(c.text), c.shown);
    }
}

TEST(HtmlTextTest, Base64PadsTheLastGroup) {
    // One leftover byte gives two padding signs and two give one. The explicit length keeps the
    // zero byte inside the string.
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {{"", ""}, {"M", "TQ=="}, {"Ma", "TWE="}, {"Man", "TWFu"}, {"Man!", "TWFuIQ=="}, {std::string("\xFF\x00\xFE", 3), "/wD+"}};
    for (const auto& c : cases)
        EXPECT_EQ(Base64(c.bytes), c.text) << c.bytes;
}

}  // namespace
