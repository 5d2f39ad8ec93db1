// Replays the calls answered by a real Moodle 4.4 site (data/moodle-4.4-answers.json: status,
// content type and body of each, secrets blanked) against the test LMS, over plain HTTP as that
// site was reached, and compares the answers' shapes: status, content type, keys in order, JSON
// types, and the error codes and exception names of refusals.
#include "Lms/Server.h"

#include "Lms/LmsTestClient.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace LmsTest;
using Json = nlohmann::ordered_json;

// Given to the server as its site-wide token and sent as wstoken by most QR login calls. The calls
// made through Rest carry the learner's own token instead.
constexpr const char* kSiteToken = "0123456789abcdef0123456789abcdef";
constexpr const char* kPassword = "Replay-Pass-1";
// Sent where the recorded call names the app's user agent; the "no app UA" call sends a plain
// browser one to get the other answer.
constexpr const char* kMobile = "Mozilla/5.0 (Linux; Android 14) MoodleMobile 4.4";

/// Where the test LMS answers otherwise on purpose, and why.
const std::map<std::string, std::string> kIntendedDifferences = {
    {"core_user_get_users_by_field other user",
     "a learner sees only their own record here; that site showed a course mate's public profile"},
    {"mod_tamberol_get_tamberol_sco_tracks (custom)", "this site has the scenario plug-in; that one had not"},
    {"mod_tamberol_insert_tamberol_tracks (custom)", "this site has the scenario plug-in; that one had not"},
    {"mod_tamberol_get_tamberol_sco_tracks after insert (custom)", "this site has the scenario plug-in; that one had not"},
};

// Integers and fractions count as one type, so 75 against 75.5 is no difference. Null is a type of
// its own: null where the LMS has a string is reported.
std::string TypeOf(const Json& value) {
    if (value.is_number())
        return "number";
    return value.type_name();
}

/// Why `ours` does not have the shape of `theirs`; empty when it has. Objects: the same keys in
/// the same order; arrays: each element of ours like one of theirs (any, when theirs is empty);
/// refusals: the same exception and error code.
std::string ShapeDifference(const Json& ours, const Json& theirs, const std::string& path) {
    // Comes first because the code below looks only at the kind of `ours` and then treats `theirs`
    // as the same kind.
    if (TypeOf(ours) != TypeOf(theirs))
        return path + ": " + TypeOf(ours) + " where the LMS has " + TypeOf(theirs);
    if (ours.is_object()) {
        // ordered_json keeps the keys in the order they were written, so comparing the two lists
        // checks names and order at once: b, a against a, b is a difference.
        std::vector<std::string> ourKeys, theirKeys;
        for (const auto& item : ours.items())
            ourKeys.push_back(item.key());
        for (const auto& item : theirs.items())
            theirKeys.push_back(item.key());
        if (ourKeys != theirKeys) {
            std::string text = path + ": keys";
            for (const std::string& key : ourKeys)
                text += " " + key;
            text += " where the LMS has";
            for (const std::string& key : theirKeys)
                text += " " + key;
            return text;
        }
        // These two are the only members compared by value. Others, such as the message of a
        // refusal, need only the same type, since wording and ids differ from site to site.
        for (const char* key : {"exception", "errorcode"}) {
            if (ours.contains(key) && ours[key] != theirs[key])
                return path + "." + key + ": " + ours[key].dump() + " where the LMS has " + theirs[key].dump();
        }
        // The key lists are equal at this point, so each key exists in `theirs`. Indexing a const
        // object with a missing key would be undefined behaviour, which is why the key check has
        // to stay ahead of this loop.
        for (const auto& [key, value] : ours.items()) {
            std::string difference = ShapeDifference(value, theirs[key], path + "." + key);
            if (!difference.empty())
                return difference;
        }
    } else if (ours.is_array() && !theirs.empty()) {
        // Neither the number of elements nor their order matters. An empty array of ours passes
        // against any array, and two of our elements may match the same one of theirs.
        for (std::size_t i = 0; i < ours.size(); ++i) {
            // Keeps the first difference found for this element. When nothing matches, that is the
            // difference from their first element: [{"v":true}] against [{"v":"y"},{"v":2}]
            // reports "body[0].v: boolean where the LMS has string".
            std::string first;
            bool matched = false;
            for (const Json& element : theirs) {
                std::string difference = ShapeDifference(ours[i], element, path + "[" + std::to_string(i) + "]");
                matched = matched || difference.empty();
                if (first.empty())
                    first = difference;
            }
            if (!matched)
                return first;
        }
    }
    // Plain values end up here once their types agree; what they hold is not compared.
    return {};
}

// Starts a server of its own for each test, with the demo learner, a second learner in the same
// course and a token for the first. Preparation goes straight to the Site behind the server, so
// that only the replayed calls travel over HTTP.
class WebServicesReplayTest : public testing::Test {
protected:
    void SetUp() override {
        server = std::make_unique<Lms::Server>(Lms::ServerOptions{.webServiceToken = kSiteToken});
        ASSERT_EQ(server->Start().message, "");
        // Asked of the server once it has started, so no fixed port is written into the tests.
        port = server->Port();
        demo = server->SeedDemo(kPassword);
        other = server->GetSite().CreateUser({"other", "Other-Pass-1", "Other", "Learner", "other@example.invalid"});
        // With the second learner in the same course, the "other user" call names someone who
        // exists and shares the course, unlike the "unknown user 999" call.
        server->GetSite().Enrol(other, demo.courseId);
        token = server->GetSite().CreateToken(demo.userId);
    }
    // GoogleTest also runs this after a SetUp that failed, so Stop may meet a server whose Start
    // reported an error.
    void TearDown() override { server->Stop(); }

    // Speaks as the demo learner. Calls that need another token, or none, use Call directly.
    HttpAnswer Rest(std::string_view function, const Pairs& parameters, const std::string& userAgent = "") {
        return Call(port, function, parameters, token, userAgent);
    }
    HttpAnswer TokenCall(const Pairs& pairs) { return Get(port, "/login/token.php?" + Query(pairs)); }

    /// The test LMS's answer to each recorded call, by the call's name.
    std::map<std::string, std::function<HttpAnswer()>> Calls() {
        // These are the ids of the test LMS, not those in the recording. They may differ, because
        // the comparison looks at the type of an id and not at its number.
        std::string self = std::to_string(demo.userId);
        std::string scorm = std::to_string(demo.scormId);
        std::string sco = std::to_string(demo.scoId);
        std::string course = std::to_string(demo.courseId);
        Pairs score = {{"scoid", sco}, {"attempt", "1"}, {"tracks[0][element]", "cmi.core.score.raw"},
                       {"tracks[0][value]", "75.00"}};
        // Writes to the same attempt as `score`, so the raw score is stored again and only the
        // lesson status is new. The read that follows in the recording then shows both elements.
        Pairs status = {{"scoid", sco},
                        {"attempt", "1"},
                        {"tracks[0][element]", "cmi.core.lesson_status"},
                        {"tracks[0][value]", "completed"},
                        {"tracks[1][element]", "cmi.core.score.raw"},
                        {"tracks[1][value]", "75.00"}};
        // Used by the read after the first insertion and by the one after the second: the same
        // request, answered from a different state.
        Pairs tracks = {{"scoid", sco}, {"userid", self}, {"attempt", "1"}};
        // Names the demo learner whatever key it gets, so that the calls built on it vary only in
        // key, user agent and wstoken.
        auto qrLogin = [this](const std::string& key, const std::string& userAgent, const std::string& wstoken) {
            return Call(port, "tool_mobile_get_tokens_for_qr_login", {{"qrloginkey", key}, {"userid", std::to_string(demo.userId)}},
                        wstoken, userAgent);
        };
        // Makes the key when the call runs, not when the map is built. A new key voids the user's
        // earlier one, so with keys made up front only the last would still be valid.
        auto key = [this] { return server->CreateQrLoginKey(demo.userId); };
        // The functions run after Calls has returned, so they hold copies of the local strings,
        // pairs and helper lambdas; captured by reference, these would dangle. They also hold the
        // fixture pointer and must not outlive the fixture.
        return {
            {"token: good password",
             [=, this] { return TokenCall({{"username", "learner"}, {"password", kPassword}, {"service", "moodle_mobile_app"}}); }},
            {"token: bad password",
             [=, this] { return TokenCall({{"username", "learner"}, {"password", "wrong"}, {"service", "moodle_mobile_app"}}); }},
            {"token: unknown user",
             [=, this] { return TokenCall({{"username", "nobody"}, {"password", kPassword}, {"service", "moodle_mobile_app"}}); }},
            {"token: unknown service",
             [=, this] { return TokenCall({{"username", "learner"}, {"password", kPassword}, {"service", "other"}}); }},
            {"token: no service param", [=, this] { return TokenCall({{"username", "learner"}, {"password", kPassword}}); }},
            {"token: no password param",
             [=, this] { return TokenCall({{"username", "learner"}, {"service", "moodle_mobile_app"}}); }},
            {"error: token.php GET without any parameter", [=, this] { return TokenCall({}); }},
            {"core_user_get_users_by_field username",
             [=, this] { return Rest("core_user_get_users_by_field", {{"field", "username"}, {"values[0]", "learner"}}); }},
            {"core_user_get_users_by_field id",
             [=, this] { return Rest("core_user_get_users_by_field", {{"field", "id"}, {"values[0]", self}}); }},
            {"core_user_get_users_by_field unknown",
             [=, this] { return Rest("core_user_get_users_by_field", {{"field", "id"}, {"values[0]", "999"}}); }},
            {"core_user_get_users_by_field bad field",
             [=, this] { return Rest("core_user_get_users_by_field", {{"field", "city"}, {"values[0]", "x"}}); }},
            {"mod_scorm_get_scorms_by_courses (no courseids)", [=, this] { return Rest("mod_scorm_get_scorms_by_courses", {}); }},
            {"mod_scorm_get_scorms_by_courses courseids[0]",
             [=, this] { return Rest("mod_scorm_get_scorms_by_courses", {{"courseids[0]", course}}); }},
            {"mod_scorm_get_scorms_by_courses unknown course",
             [=, this] { return Rest("mod_scorm_get_scorms_by_courses", {{"courseids[0]", "999"}}); }},
            {"mod_scorm_get_scorm_attempt_count",
             [=, this] { return Rest("mod_scorm_get_scorm_attempt_count", {{"scormid", scorm}, {"userid", self}}); }},
            {"mod_scorm_get_scorm_attempt_count other user",
             [=, this] {
                 // Asks about the second learner while Rest still sends the first learner's token.
                 return Rest("mod_scorm_get_scorm_attempt_count", {{"scormid", scorm}, {"userid", std::to_string(other)}});
             }},
            {"mod_scorm_get_scorm_attempt_count unknown scorm",
             [=, this] { return Rest("mod_scorm_get_scorm_attempt_count", {{"scormid", "999"}, {"userid", self}}); }},
            {"mod_scorm_get_scorm_attempt_count unknown user 999",
             [=, this] { return Rest("mod_scorm_get_scorm_attempt_count", {{"scormid", scorm}, {"userid", "999"}}); }},
            {"mod_scorm_get_scorm_attempt_count after tracks",
             [=, this] { return Rest("mod_scorm_get_scorm_attempt_count", {{"scormid", scorm}, {"userid", self}}); }},
            {"mod_scorm_get_scorm_scoes organization=\"\"",
             [=, this] { return Rest("mod_scorm_get_scorm_scoes", {{"scormid", scorm}, {"organization", ""}}); }},
            {"mod_scorm_get_scorm_user_data attempt 1",
             [=, this] { return Rest("mod_scorm_get_scorm_user_data", {{"scormid", scorm}, {"attempt", "1"}}); }},
            {"mod_scorm_get_scorm_user_data attempt 0",
             [=, this] { return Rest("mod_scorm_get_scorm_user_data", {{"scormid", scorm}, {"attempt", "0"}}); }},
            {"mod_scorm_get_scorm_user_data attempt 1 after tracks",
             [=, this] { return Rest("mod_scorm_get_scorm_user_data", {{"scormid", scorm}, {"attempt", "1"}}); }},
            {"mod_scorm_launch_sco scoid", [=, this] { return Rest("mod_scorm_launch_sco", {{"scormid", scorm}, {"scoid", sco}}); }},
            {"mod_scorm_launch_sco scoid=0", [=, this] { return Rest("mod_scorm_launch_sco", {{"scormid", scorm}, {"scoid", "0"}}); }},
            {"error: scorm of a course the user is not enrolled in / unknown sco launch",
             [=, this] { return Rest("mod_scorm_launch_sco", {{"scormid", scorm}, {"scoid", "999"}}); }},
            {"mod_scorm_view_scorm", [=, this] { return Rest("mod_scorm_view_scorm", {{"scormid", scorm}}); }},
            {"core_course_get_contents", [=, this] { return Rest("core_course_get_contents", {{"courseid", course}}); }},
            {"mod_scorm_insert_scorm_tracks (standard)", [=, this] { return Rest("mod_scorm_insert_scorm_tracks", score); }},
            {"mod_scorm_get_scorm_sco_tracks (standard)", [=, this] { return Rest("mod_scorm_get_scorm_sco_tracks", tracks); }},
            {"mod_scorm_insert_scorm_tracks lesson_status (standard)",
             [=, this] { return Rest("mod_scorm_insert_scorm_tracks", status); }},
            {"mod_scorm_get_scorm_sco_tracks after status (standard)",
             [=, this] { return Rest("mod_scorm_get_scorm_sco_tracks", tracks); }},
            {"tool_mobile_get_tokens_for_qr_login (site token, UA MoodleMobile)", [=] { return qrLogin(key(), kMobile, kSiteToken); }},
            {"tool_mobile_get_tokens_for_qr_login (site token, no app UA)",
             [=] { return qrLogin(key(), "Mozilla/5.0", kSiteToken); }},
            {"tool_mobile_get_tokens_for_qr_login (wrong key, UA MoodleMobile)",
             [=] { return qrLogin("0123456789abcdef0123456789abcdef", kMobile, kSiteToken); }},
            {"error: user token on site-token-only function? (QR with learner token)",
             [=, this] { return qrLogin(key(), kMobile, token); }},
            {"QR login without wstoken (UA MoodleMobile)", [=] { return qrLogin(key(), kMobile, ""); }},
            {"error: bad token", [=, this] { return Call(port, "mod_scorm_view_scorm", {{"scormid", scorm}}, "deadbeef"); }},
            {"error: empty token", [=, this] { return Call(port, "mod_scorm_view_scorm", {{"scormid", scorm}}, ""); }},
            {"error: unknown function", [=, this] { return Rest("no_such_function", {}); }},
            {"error: missing parameter (scormid)", [=, this] { return Rest("mod_scorm_get_scorm_attempt_count", {{"userid", self}}); }},
            {"error: wrong parameter type (scormid=abc)",
             [=, this] { return Rest("mod_scorm_get_scorm_attempt_count", {{"scormid", "abc"}, {"userid", self}}); }},
            {"error: unexpected extra parameter",
             [=, this] { return Rest("mod_scorm_view_scorm", {{"scormid", scorm}, {"userid", self}}); }},
            {"error: missing wsfunction",
             [=, this] {
                 // Rest requires a function name, so this query is put together by hand to leave
                 // wsfunction out.
                 return Get(port, "/webservice/rest/server.php?" + Query({{"wstoken", token}, {"moodlewsrestformat", "json"}}));
             }},
        };
    }

    std::unique_ptr<Lms::Server> server;
    Lms::DemoSite demo;
    std::int64_t other = 0;
    std::string token;
    int port = 0;
};

TEST_F(WebServicesReplayTest, EveryRecordedCallIsAnsweredInTheShapeTheRealSiteGave) {
    // LMS_TEST_DATA_DIR is a macro set by the build that holds the folder's path as a string.
    std::ifstream file(std::string(LMS_TEST_DATA_DIR) + "/moodle-4.4-answers.json");
    ASSERT_TRUE(file) << "no recorded answers";
    // With exceptions off, a malformed file gives a discarded value. That is not an array, so the
    // next assertion reports it instead of the parser throwing.
    Json recorded = Json::parse(file, nullptr, /*allow_exceptions=*/false);
    ASSERT_TRUE(recorded.is_array());
    // Pins the size of the recording, so that a shortened file cannot pass by checking less.
    ASSERT_EQ(recorded.size(), 48u);

    std::map<std::string, std::function<HttpAnswer()>> calls = Calls();
    std::set<std::string> replayed;
    // In the recorded order: the insertions come before the reads that show them.
    for (const Json& entry : recorded) {
        std::string name = entry["call"];
        // Adds the call's name to any failure reported in this round of the loop.
        SCOPED_TRACE(name);
        if (kIntendedDifferences.count(name))
            continue;
        auto call = calls.find(name);
        // Fatal, because the iterator is dereferenced below. A new recorded call therefore needs
        // an entry in Calls or a reason in kIntendedDifferences.
        ASSERT_NE(call, calls.end()) << "a recorded call without a replay";
        replayed.insert(name);
        // The request goes out only here, so the server's state builds up call by call. Run in map
        // order, by name, the reads could come before the insertions they are meant to show.
        HttpAnswer answer = call->second();
        EXPECT_EQ(answer.status, entry["status"].get<int>());
        EXPECT_EQ(answer.contentType, entry["content_type"].get<std::string>());
        Json ours = answer.Json();
        // Stops at a body that is not JSON, such as an HTML error page, and prints it, since it
        // has no shape to compare.
        ASSERT_FALSE(ours.is_discarded()) << answer.body;
        EXPECT_EQ(ShapeDifference(ours, entry["body"], "body"), "") << answer.body;
    }
    // 44 replayed calls and 4 intended differences make up the 48. The sum also fails when a
    // listed difference is missing from the recording, or when a call name occurs twice, since the
    // set counts it once.
    EXPECT_EQ(replayed.size() + kIntendedDifferences.size(), recorded.size());
}

// Tests the comparison itself: if it overlooked differences, the replay above would pass whatever
// the server answered.
TEST(WebServicesShapeTest, TheComparisonSeesKeysTypesAndCodes) {
    struct Case {
        const char* ours;
        const char* theirs;
        bool same;
    };
    // In the fourth row 1 fits the 2 and "x" fits the "y", so order in an array does not matter.
    // In the fifth a boolean fits neither element. The sixth passes because an empty array tells
    // nothing about its elements. In the last only the error code counts, as differing messages
    // are allowed.
    const Case kCases[] = {
        {R"({"a":1,"b":"x"})", R"({"a":2,"b":"y"})", true},
        {R"({"b":"x","a":1})", R"({"a":2,"b":"y"})", false},
        {R"({"a":"1"})", R"({"a":1})", false},
        {R"([{"v":1},{"v":"x"}])", R"([{"v":"y"},{"v":2}])", true},
        {R"([{"v":true}])", R"([{"v":"y"},{"v":2}])", false},
        {R"([{"v":true}])", R"([])", true},
        {R"({"exception":"moodle_exception","errorcode":"invalidkey","message":"x"})",
         R"({"exception":"moodle_exception","errorcode":"httpsrequired","message":"y"})", false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.ours) + " / " + c.theirs);
        // Checks only whether a difference is reported, not its wording, so the texts can change
        // without touching the table.
        EXPECT_EQ(ShapeDifference(Json::parse(c.ours), Json::parse(c.theirs), "body").empty(), c.same);
    }
}

}  // namespace
