/*
 * Checks, without a server, how the client turns parameter lists into query strings and complete
 * URLs, and how it tells an error answer by its text. The probe class republishes the inherited
 * helpers, so the tests call them directly; those that need the host or token go through an
 * instance. Expected strings are compared whole, so a change in order, encoding or separators
 * shows up as a failure.
 */
#include "MoodleAPI/API/MoodleAPI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Moodle::ParameterList;

/// Opens the client's URL building to the tests.
class UrlProbe : public Moodle::MoodleAPI {
public:
    using MoodleAPI::ApiPath;
    using MoodleAPI::BuildAuthUrl;
    using MoodleAPI::BuildQuery;
    using MoodleAPI::BuildUrl;
    using MoodleAPI::Create;
    using MoodleAPI::IsError;
};

// Goes through ParameterList::Add pair by pair, so a repeated name is grouped by the list itself
// and not by this helper.
ParameterList List(std::vector<std::pair<std::string, std::string>> pairs) {
    ParameterList list;
    for (auto& [name, value] : pairs)
        list.Add(name, value);
    return list;
}

TEST(MoodleAPIQueryTest, BuildsQueriesInListOrderWithEncodedValues) {
    struct Case {
        const char* what;
        ParameterList list;
        std::string query;
    };
    // Names match without regard to case: adding a=1, b=2, A=3 gives a=1&a=3&b=2, with the first
    // spelling and the first position kept. Encoding works on bytes, so the two UTF-8 bytes of the
    // accented letter become %C3%A9, and a blank becomes %20 while a literal plus becomes %2B.
    const Case kCases[] = {
        {"empty", {}, ""},
        {"pairs in order", List({{"scormid", "5"}, {"userid", "20"}}), "scormid=5&userid=20"},
        {"a repeated name at its first place", List({{"a", "1"}, {"b", "2"}, {"A", "3"}}), "a=1&a=3&b=2"},
        {"an empty value", List({{"organization", ""}}), "organization="},
        {"reserved characters, a blank and a non-ASCII letter",
         List({{"values[0]", "a&b=c+d#e f\xC3\xA9/?%"}}), "values[0]=a%26b%3Dc%2Bd%23e%20f%C3%A9%2F%3F%25"},
        {"unreserved characters stay", List({{"v", "AZaz09-._~"}}), "v=AZaz09-._~"},
        {"brackets in names stay, in values not", List({{"tracks[0][element]", "cmi[0]"}}),
         "tracks[0][element]=cmi%5B0%5D"},
        {"other characters in names are encoded", List({{"a b&c", "1"}}), "a%20b%26c=1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(UrlProbe::BuildQuery(c.list), c.query);
    }
}

TEST(MoodleAPIQueryTest, AuthenticatedUrlsPutTheThreeKeysLastAndLeaveTheCallersListAlone) {
    UrlProbe probe;
    probe.SetHost("https://lms.test/moodle");
    EXPECT_EQ(probe.ApiPath(), "https://lms.test/moodle/webservice/rest/server.php");
    // With no token set, wstoken is still sent, with an empty value.
    EXPECT_EQ(probe.BuildAuthUrl("core_course_get_contents", {}),
              "https://lms.test/moodle/webservice/rest/server.php"
              "?wstoken=&wsfunction=core_course_get_contents&moodlewsrestformat=json");

    probe.SetToken("0123456789abcdef0123456789abcdef");
    ParameterList list = List({{"scormid", "5"}, {"userid", "20"}});
    EXPECT_EQ(probe.BuildAuthUrl("mod_scorm_get_scorm_attempt_count", list),
              "https://lms.test/moodle/webservice/rest/server.php?scormid=5&userid=20"
              "&wstoken=0123456789abcdef0123456789abcdef&wsfunction=mod_scorm_get_scorm_attempt_count"
              "&moodlewsrestformat=json");
    // The three added keys must not end up in the caller's list, or a second call with it would
    // send them twice.
    EXPECT_EQ(list.Count(), 2u);

    // The question mark stays even when no parameters follow it.
    EXPECT_EQ(UrlProbe::BuildUrl("https://lms.test/login/token.php", {}), "https://lms.test/login/token.php?");
    EXPECT_EQ(UrlProbe::BuildUrl("https://lms.test/login/token.php", List({{"username", "learner"}})),
              "https://lms.test/login/token.php?username=learner");
}

TEST(MoodleAPIQueryTest, CollectionsBecomeIndexedNames) {
    // The last id is the largest 32-bit unsigned value; passing through a signed type would print
    // it as a negative number.
    EXPECT_EQ(UrlProbe::BuildQuery(UrlProbe::Create("courseids", {2, 7, 4294967295u})),
              "courseids[0]=2&courseids[1]=7&courseids[2]=4294967295");
    // An empty collection adds no parameter at all, not an empty courseids.
    EXPECT_TRUE(UrlProbe::Create("courseids", {}).Empty());
    // Each element takes two parameters that share one index, so two elements give four.
    EXPECT_EQ(UrlProbe::BuildQuery(UrlProbe::Create({{"cmi.core.score.min", "0"}, {"cmi.core.score.max", "100"}})),
              "tracks[0][element]=cmi.core.score.min&tracks[0][value]=0"
              "&tracks[1][element]=cmi.core.score.max&tracks[1][value]=100");
    // A repeated element is sent twice, each time with its own index.
    EXPECT_EQ(UrlProbe::BuildQuery(UrlProbe::Create({{"cmi.core.score.raw", "50"}, {"cmi.core.score.raw", "75"}})),
              "tracks[0][element]=cmi.core.score.raw&tracks[0][value]=50"
              "&tracks[1][element]=cmi.core.score.raw&tracks[1][value]=75");
}

TEST(MoodleAPIQueryTest, AnErrorAnswerIsAnErrorStringFollowedByMoreOnItsLine) {
    struct Case {
        const char* body;
        bool isError;
    };
    // A string value and something after it are both needed: {"error":"x"} ends too early, and
    // true is not a string. An empty string still counts. A line break inside the value spoils the
    // match, one before the name does not. REST exceptions don't match here, though ScormView
    // still reports them through OnError.
    const Case kCases[] = {
        {R"({"error":"x","errorcode":"y"})", true},
        {R"({"error":"x"})", false},
        {R"({"exception":"e","errorcode":"y","message":"m"})", false},
        {R"({"error":"Invalid login, please try again","errorcode":"invalidlogin","stacktrace":null})", true},
        {R"({"error":"","errorcode":"y"})", true},
        {"{\"error\":\"x\n\",\"errorcode\":\"y\"}", false},
        {"{\"a\":1,\n\"error\":\"x\",\"errorcode\":\"y\"}", true},
        {R"({"error":true,"exception":{"errorcode":"invalidkey"}})", false},
        {R"({"token":"abc","privatetoken":null})", false},
        {"", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(UrlProbe::IsError(c.body), c.isError);
    }
}

}  // namespace
