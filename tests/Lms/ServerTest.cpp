/*
 * Runs an Lms::Server inside the test process and talks to it through its own port, comparing
 * status, headers and, where the format matters, the whole body byte for byte. The ServerTest
 * fixture gives a test a fresh TLS server with a seeded demo site and a clock that moves when the
 * test changes it, so expiry and lockout are tested without waiting. Tests usually get a learner
 * token by the QR login, call web service functions with it, and then look at the same data
 * through the server object. The test client's HTTPS setting is shared by the whole process, so
 * the fixture sets it after the start and clears it at the end. The tests outside the fixture
 * build their own servers or site for plain HTTP, lockout defaults, start and stop, and latency.
 */
#include "Lms/Server.h"

#include "Lms/LmsTestClient.h"
#include "Platform/Log/LogCapture.h"

// Must come before the ZXing header: it makes Result::text() return a UTF-8 std::string, which
// QrTextOfPage returns as it is.
#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace LmsTest;
using Json = nlohmann::ordered_json;

// The bad site token case in QrLoginRefusals differs from this in the last digit alone.
constexpr const char* kSiteToken = "0123456789abcdef0123456789abcdef";
// The mixed case matters: the token endpoint test sends the same letters in lower case and expects
// a refusal.
constexpr const char* kPassword = "Demo-Pass-1";
// The QR login tells the app from a browser by the user agent: this one passes, a bare
// "Mozilla/5.0" gets apprequired.
constexpr const char* kMobile = "Mozilla/5.0 (Linux; Android 14) MoodleMobile 4.4";

/// The text of the QR code that an HTML page shows as a PNG data URI; empty when none.
std::string QrTextOfPage(const std::string& html) {
    const std::string marker = "data:image/png;base64,";
    std::size_t start = html.find(marker);
    if (start == std::string::npos)
        return {};
    start += marker.size();
    // The base64 text runs up to the closing quote of the attribute. If there is no quote, the
    // huge length is cut by substr to the end of the page.
    std::string png = Base64Decode(std::string_view(html).substr(start, html.find('"', start) - start));
    int w = 0, h = 0, channels = 0;
    // The last argument asks stb for one grey byte per pixel whatever the PNG holds, which is the
    // layout ImageFormat::Lum reads below; channels receives the file's own count and is not used.
    // The deleter releases the pixels on both ways out.
    std::unique_ptr<unsigned char, void (*)(void*)> pixels(
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), static_cast<int>(png.size()), &w,
                              &h, &channels, 1),
        stbi_image_free);
    if (!pixels)
        return {};
    ZXing::Result result = ZXing::ReadBarcode({pixels.get(), w, h, ZXing::ImageFormat::Lum});
    // An unreadable code gives the same empty text as a page without a picture, so a test that
    // expects a code has to check for a non-empty text or a key of the right length.
    return result.isValid() ? result.text() : std::string();
}

// State shared by the tests below. Each test gets a new object, so stored tracks, keys, lockout
// counts and clock changes do not pass from one test to the next.
class ServerTest : public testing::Test {
protected:
    // A failed assertion here skips the test body, but TearDown still runs; the server is created
    // first so that Stop always has an object to work on.
    void SetUp() override {
        server = std::make_unique<Lms::Server>(
            Lms::ServerOptions{.webServiceToken = kSiteToken, .logRequests = true, .tls = true});
        // Start reports success as an empty message; comparing the text instead of a flag prints
        // the reason when the start fails.
        ASSERT_EQ(server->Start().message, "");
        UseHttps(server->CertificateFile());
        ASSERT_GT(server->Port(), 0);
        // Set before the seeding, so that the seeding and the requests after it run on the test's
        // time.
        server->GetSite().SetClock([this] { return now.load(); });
        demo = server->SeedDemo(kPassword);
        ASSERT_NE(demo.activityId, 0);
        port = server->Port();
    }

    // Puts the client back to plain HTTP, which the tests that start servers without TLS rely on
    // when they run in the same process.
    void TearDown() override {
        UseHttps("");
        server->Stop();
    }

    /// A learner token through the mobile app's QR login, as the application gets it.
    std::string QrLoginToken() {
        // A payload of its own for each call, because a key is used up by the first login with it.
        // A refused login has no token member and so yields an empty string.
        std::string payload = server->LoginPayload(demo.userId, demo.activityId);
        HttpAnswer answer = Call(port, "tool_mobile_get_tokens_for_qr_login",
                                 {{"qrloginkey", Cut(payload, "qrlogin=")}, {"userid", Cut(payload, "userid=")}},
                                 kSiteToken, kMobile);
        return answer.Json().value("token", "");
    }

    // Stores tracks through the tamberol plug-in and returns the raw body, so that callers can
    // compare bytes or parse it. The pair {"cmi.core.score.raw", "33.50"} at index 0 becomes
    // tracks[0][element]=cmi.core.score.raw and tracks[0][value]=33.50. No user id is sent: the
    // function refuses one, and the tracks go to the token's owner.
    std::string Insert(const std::string& token, const Pairs& tracks, std::int64_t sco, const std::string& attempt) {
        Pairs pairs;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            pairs.emplace_back("tracks[" + std::to_string(i) + "][element]", tracks[i].first);
            pairs.emplace_back("tracks[" + std::to_string(i) + "][value]", tracks[i].second);
        }
        pairs.emplace_back("scoid", std::to_string(sco));
        pairs.emplace_back("attempt", attempt);
        return Call(port, "mod_tamberol_insert_tamberol_tracks", pairs, token).body;
    }

    // Declared before the server, so it is destroyed after it and is there for whatever the server
    // logs while it shuts down.
    LogCapture log;
    // The site's time in seconds. It is atomic because the server answers requests on other
    // threads while the test thread moves it, and it stands before the server because the clock
    // callback reads it through this object.
    std::atomic<std::int64_t> now{1'700'000'000};
    std::unique_ptr<Lms::Server> server;
    Lms::DemoSite demo;
    int port = 0;
};

// The exact body of a web service refusal, with its three keys in the order the server writes
// them. The arguments are pasted in without escaping, so they must already be valid inside a JSON
// string.
std::string RestError(std::string_view exception, std::string_view code, std::string_view message) {
    return R"({"exception":")" + std::string(exception) + R"(","errorcode":")" + std::string(code) +
           R"(","message":")" + std::string(message) + R"("})";
}

// Pins the payload's layout, the answer's exact bytes, and that the key works a single time while
// the token it gave goes on working.
TEST_F(ServerTest, QrLoginGivesAUserTokenOnceForAFreshKey) {
    std::string payload = server->LoginPayload(demo.userId, demo.activityId);
    std::string base = server->BaseUrl();
    EXPECT_EQ(base, "https://127.0.0.1:" + std::to_string(port));
    std::string key = Cut(payload, "qrlogin=");
    ASSERT_EQ(key.size(), 32u);
    // The activity link comes last and is not percent-encoded, although it has a question mark of
    // its own. A reader therefore has to take everything after "linktoactivity=" as the link.
    EXPECT_EQ(payload, base + "?qrlogin=" + key + "&userid=" + std::to_string(demo.userId) +
                           "&scoid=" + std::to_string(demo.scoId) + "&linktoactivity=" + base +
                           "/mod/tamberol/resource.php?id=" + std::to_string(demo.activityId));

    // The application's own query order: wsfunction and wstoken first.
    Pairs pairs = {{"wsfunction", "tool_mobile_get_tokens_for_qr_login"}, {"wstoken", kSiteToken},
                   {"qrloginkey", key}, {"userid", std::to_string(demo.userId)}, {"moodlewsrestformat", "json"}};
    // The query is built here instead of by Call, so that the order of the parameters is the one
    // in the list above.
    HttpAnswer answer = Get(port, "/webservice/rest/server.php?" + Query(pairs), kMobile);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, "application/json");
    std::string token = answer.Json().value("token", "");
    ASSERT_EQ(token.size(), 32u);
    std::string privateToken = answer.Json().value("privatetoken", "");
    EXPECT_EQ(privateToken.size(), 64u);
    // Rebuilding the body around the two received tokens checks the key order, the spacing and the
    // empty warnings list, which a comparison of parsed JSON would let pass.
    EXPECT_EQ(answer.body, R"({"token":")" + token + R"(","privatetoken":")" + privateToken + R"(","warnings":[]})");

    // The key is used up; the token works for the learner's own calls.
    EXPECT_EQ(Get(port, "/webservice/rest/server.php?" + Query(pairs), kMobile).body,
              RestError("moodle_exception", "invalidkey", "Incorrect key"));
    Json users = Call(port, "core_user_get_users_by_field", {{"field", "id"}, {"values[0]", std::to_string(demo.userId)}},
                      token)
                     .Json();
    ASSERT_TRUE(users.is_array());
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]["id"], demo.userId);
    EXPECT_EQ(users[0]["fullname"], "Camille Martin");
    // ordered_json keeps the members in the order they arrived, so begin() is the first key the
    // server wrote.
    EXPECT_EQ(users[0].begin().key(), "id");
}

// Each row of the table changes one thing in an otherwise valid login, so the expected error can
// be put down to that one thing.
TEST_F(ServerTest, QrLoginRefusals) {
    // Taken before the clock moves. It is used again at the end, after the expired case has moved
    // the time on by a key's lifetime, and must still be accepted then.
    std::string learnerToken = QrLoginToken();
    ASSERT_FALSE(learnerToken.empty());
    std::int64_t other = server->GetSite().CreateUser({"other", "other-pass", "Other", "User", "o@x.invalid"});
    // The advance is the number of seconds the clock moves between the creation of the key and the
    // call.
    struct Case {
        const char* name;
        std::string token;
        std::string userAgent;
        std::string userid;
        bool extraParameter;
        std::int64_t advance;
        std::string expected;
    };
    std::string self = std::to_string(demo.userId);
    // The expired row advances by exactly the lifetime, so a key whose age equals the lifetime
    // already counts as expired. The row with the leading zero shows that numbers are compared as
    // written: for user 7, "07" is refused although it has the same value.
    const Case kCases[] = {
        {"no app", kSiteToken, "Mozilla/5.0", self, false, 0,
         RestError("moodle_exception", "apprequired",
                   "This functionality is only available when accessed via the Moodle mobile or desktop app.")},
        {"bad site token", "0123456789abcdef0123456789abcdee", kMobile, self, false, 0,
         RestError("moodle_exception", "invalidtoken", "Invalid token - token not found")},
        {"other user", kSiteToken, kMobile, std::to_string(other), false, 0,
         RestError("moodle_exception", "invalidkey", "Incorrect key")},
        {"expired", kSiteToken, kMobile, self, false, Lms::Site::kQrLoginKeyLifetime,
         RestError("moodle_exception", "expiredkey", "Expired key")},
        {"user id not canonical", kSiteToken, kMobile, "0" + self, false, 0,
         RestError("invalid_parameter_exception", "invalidparameter", "Invalid parameter value detected")},
        {"unexpected parameter", kSiteToken, kMobile, self, true, 0,
         RestError("invalid_parameter_exception", "invalidparameter", "Invalid parameter value detected")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Always a new key for the demo user, also in the row that sends another user's id: there
        // the key is good but belongs to someone else, and the answer is the one for a wrong key.
        std::string key = server->CreateQrLoginKey(demo.userId);
        // The clock is not set back afterwards. Later rows are unaffected, because their keys are
        // created at the new time.
        now += c.advance;
        Pairs pairs = {{"qrloginkey", key}, {"userid", c.userid}};
        if (c.extraParameter)
            pairs.emplace_back("scoid", "1");
        HttpAnswer answer = Call(port, "tool_mobile_get_tokens_for_qr_login", pairs, c.token, c.userAgent);
        // Refusals are reported in the body; the HTTP status stays 200.
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, c.expected);
    }
    HttpAnswer missing = Call(port, "tool_mobile_get_tokens_for_qr_login", {{"userid", self}}, kSiteToken, kMobile);
    EXPECT_EQ(missing.Json()["errorcode"], "invalidparameter");
    // Parameters are checked before the app: a bad parameter from a browser is a bad parameter.
    HttpAnswer browserMissing =
        Call(port, "tool_mobile_get_tokens_for_qr_login", {{"userid", self}}, kSiteToken, "Mozilla/5.0");
    EXPECT_EQ(browserMissing.Json()["errorcode"], "invalidparameter");
    // Any learner's mobile token may make the call, as the site's token may.
    HttpAnswer byLearner = Call(port, "tool_mobile_get_tokens_for_qr_login",
                                {{"qrloginkey", server->CreateQrLoginKey(demo.userId)}, {"userid", self}}, learnerToken,
                                kMobile);
    EXPECT_EQ(byLearner.Json().value("token", "").size(), 32u) << byLearner.body;
}

// Goes through the web service's refusals in a table, then through what an unenrolled learner
// sees, and last through an expired token. The expiry has to come last because it makes the token
// useless for the rest of the test.
TEST_F(ServerTest, WebServiceErrorsComeInTheLmsShapeWithStatus200) {
    std::string token = QrLoginToken();
    struct Case {
        const char* name;
        std::string function;
        Pairs parameters;
        std::string token;
        std::string expected;
    };
    std::string sco = std::to_string(demo.scoId);
    // The rows also fix which check wins. An unknown function with a bad token is reported as a
    // bad token, so the token is looked at before the function name. An empty function name is an
    // invalid parameter, while a name that is not known is a missing record. The tracks of user id
    // + 100 rely on the demo site having no user with that number. "Learner" is refused here for
    // its capital letter, although the login endpoint accepts it.
    const Case kCases[] = {
        {"no token", "core_user_get_users_by_field", {{"field", "id"}, {"values[0]", "1"}}, "",
         RestError("moodle_exception", "invalidtoken", "Invalid token - token not found")},
        {"bad token wins over bad function", "no_such_function", {}, "deadbeef",
         RestError("moodle_exception", "invalidtoken", "Invalid token - token not found")},
        {"unknown function", "no_such_function", {}, token,
         RestError("dml_missing_record_exception", "invalidrecord",
                   "Can't find data record in database table external_functions.")},
        {"no function", "", {}, token,
         RestError("invalid_parameter_exception", "invalidparameter", "Invalid parameter value detected")},
        {"site token on a learner function", "core_user_get_users_by_field", {{"field", "id"}, {"values[0]", "1"}},
         kSiteToken, RestError("webservice_access_exception", "accessexception", "Access control exception")},
        {"missing parameter", "mod_tamberol_get_tamberol_sco_tracks", {{"scoid", sco}}, token,
         RestError("invalid_parameter_exception", "invalidparameter", "Invalid parameter value detected")},
        {"userid on insert", "mod_tamberol_insert_tamberol_tracks",
         {{"tracks[0][element]", "a"}, {"tracks[0][value]", "b"}, {"scoid", sco}, {"attempt", "1"}, {"userid", "1"}},
         token, RestError("invalid_parameter_exception", "invalidparameter", "Invalid parameter value detected")},
        {"attempt with a leading zero", "mod_tamberol_insert_tamberol_tracks",
         {{"tracks[0][element]", "a"}, {"tracks[0][value]", "b"}, {"scoid", sco}, {"attempt", "01"}}, token,
         RestError("invalid_parameter_exception", "invalidparameter", "Invalid parameter value detected")},
        {"unknown sco", "mod_tamberol_get_tamberol_sco_tracks", {{"scoid", "999"}, {"userid", "1"}}, token,
         RestError("moodle_exception", "cannotfindsco", "Could not find SCO")},
        {"an unknown user's tracks", "mod_tamberol_get_tamberol_sco_tracks",
         {{"scoid", sco}, {"userid", std::to_string(demo.userId + 100)}}, token,
         RestError("dml_missing_record_exception", "invaliduser", "Invalid user")},
        {"unknown scorm", "mod_scorm_view_scorm", {{"scormid", "999"}}, token,
         RestError("dml_missing_record_exception", "invalidrecord", "Can't find data record in database table scorm.")},
        {"bad user field", "core_user_get_users_by_field", {{"field", "city"}, {"values[0]", "x"}}, token,
         RestError("coding_exception", "codingerror",
                   "Coding error detected, it must be fixed by a programmer: invalid field parameter")},
        {"user name not clean", "core_user_get_users_by_field", {{"field", "username"}, {"values[0]", "Learner"}}, token,
         RestError("invalid_parameter_exception", "invalidparameter", "Invalid parameter value detected")},
    };
    // A row that gets a proper answer instead of a refusal fails on the body, since the status is
    // 200 in both cases.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HttpAnswer answer = Call(port, c.function, c.parameters, c.token);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, c.expected);
    }

    // A learner not enrolled in the course is refused the activity.
    std::int64_t outsider = server->GetSite().CreateUser({"outsider", "out-pass", "Out", "Sider", "x@y.invalid"});
    // Created directly on the site, so this user needs neither a QR key nor a sign-in.
    std::string outsiderToken = server->GetSite().CreateToken(outsider);
    EXPECT_EQ(Call(port, "mod_tamberol_get_tamberol_sco_tracks",
                   {{"scoid", std::to_string(demo.scoId)}, {"userid", std::to_string(outsider)}}, outsiderToken)
                  .body,
              RestError("require_login_exception", "requireloginerror", "Course or activity not accessible."));
    // Others are invisible to a learner, not an error.
    EXPECT_EQ(Call(port, "core_user_get_users_by_field", {{"field", "id"}, {"values[0]", std::to_string(demo.userId)}},
                   outsiderToken)
                  .body,
              "[]");
    // An expired token is refused once as such, then unknown.
    now += Lms::Site::kTokenLifetime;
    Pairs view = {{"scormid", std::to_string(demo.scormId)}};
    // The order of these two calls matters: the refusal of the first one removes the token, so the
    // second finds none. The token's age is exactly the lifetime here, because the clock stood
    // still until now.
    EXPECT_EQ(Call(port, "mod_scorm_view_scorm", view, token).Json()["errorcode"], "accessexception");
    EXPECT_EQ(Call(port, "mod_scorm_view_scorm", view, token).Json()["errorcode"], "invalidtoken");
}

// Two attempts are written and read back through the web service and through the server object, to
// show that they are kept apart and that writing an element again replaces its value.
TEST_F(ServerTest, TracksAreInsertedAndReadBackPerAttempt) {
    std::string token = QrLoginToken();
    // Attempt 0 asks for the latest attempt. The attempt must stay the last pair, because the test
    // changes it later through back().
    Pairs readLatest = {{"scoid", std::to_string(demo.scoId)}, {"userid", std::to_string(demo.userId)}, {"attempt", "0"}};
    // With nothing stored this function answers attempt 0; the standard SCORM function answers
    // attempt 1 with a warning instead.
    EXPECT_EQ(Call(port, "mod_tamberol_get_tamberol_sco_tracks", readLatest, token).body,
              R"({"data":{"attempt":0,"tracks":[]},"warnings":[]})");

    // Sent as min, max, raw, which is not alphabetical, so the order of the returned ids can be
    // told from the order of the stored tracks.
    std::string inserted = Insert(
        token, {{"cmi.core.score.min", "0"}, {"cmi.core.score.max", "100"}, {"cmi.core.score.raw", "0"}}, demo.scoId, "1");
    Json ids = Json::parse(inserted);
    ASSERT_EQ(ids["trackids"].size(), 3u);
    // The ids themselves are not predictable, so the expected text is built around them; what is
    // checked is the layout.
    EXPECT_EQ(inserted, R"({"trackids":[)" + ids["trackids"][0].dump() + "," + ids["trackids"][1].dump() + "," +
                            ids["trackids"][2].dump() + R"(],"warnings":[]})");
    Json again = Json::parse(Insert(token, {{"cmi.core.score.raw", "33.50"}}, demo.scoId, "1"));
    // The raw score was third in the first request, so its id was at index 2. Writing it again in
    // the same attempt keeps that id, which shows an update and not a second row.
    EXPECT_EQ(again["trackids"][0], ids["trackids"][2]);
    // The value has characters that mean something in a form body (&, = and +) and one outside
    // ASCII, so a mistake in encoding or decoding would change it.
    Insert(token, {{"cmi.core.lesson_status", "incomplete"}, {"cmi.suspend_data", "a&b=c+d é"}}, demo.scoId, "2");

    EXPECT_EQ(Call(port, "mod_tamberol_get_tamberol_sco_tracks", readLatest, token).body,
              R"({"data":{"attempt":2,"tracks":[{"element":"cmi.core.lesson_status","value":"incomplete"},)"
              R"({"element":"cmi.suspend_data","value":"a&b=c+d \u00e9"}]},"warnings":[]})");
    // Changes the attempt from 0 to 1, an attempt that is no longer the latest.
    readLatest.back().second = "1";
    Json first = Call(port, "mod_tamberol_get_tamberol_sco_tracks", readLatest, token).Json();
    EXPECT_EQ(first["data"]["attempt"], 1);
    // Three and not four, since the second raw score replaced the first.
    EXPECT_EQ(first["data"]["tracks"].size(), 3u);

    // Tracks come back sorted by element name: max, min, raw, although min was sent first. The
    // score keeps its text "33.50" and is not turned into a number.
    EXPECT_EQ(server->Tracks(demo.userId, demo.scoId, 1),
              (std::vector<Lms::Track>{{"cmi.core.score.max", "100"}, {"cmi.core.score.min", "0"},
                                       {"cmi.core.score.raw", "33.50"}}));
    // Index 1 because "cmi.core.lesson_status" sorts before "cmi.suspend_data".
    EXPECT_EQ(server->Tracks(demo.userId, demo.scoId, 2).at(1).value, "a&b=c+d é");

    Json count = Call(port, "mod_scorm_get_scorm_attempt_count",
                      {{"scormid", std::to_string(demo.scormId)}, {"userid", std::to_string(demo.userId)}}, token)
                     .Json();
    // Two attempts, although three insertions were made: two of them went into attempt 1.
    EXPECT_EQ(count.dump(), R"({"attemptscount":2,"warnings":[]})");
}

// Checks the members a client relies on in the standard SCORM and course functions, for the one
// package of the demo course.
TEST_F(ServerTest, StandardScormFunctionsAnswerWithTheLmsKeys) {
    std::string token = QrLoginToken();
    // Course 999 does not exist. It becomes a warning beside the good course's data and does not
    // fail the whole call.
    Json scorms = Call(port, "mod_scorm_get_scorms_by_courses", {{"courseids[0]", std::to_string(demo.courseId)},
                                                                 {"courseids[1]", "999"}}, token)
                      .Json();
    ASSERT_EQ(scorms["scorms"].size(), 1u);
    // A reference into the parsed answer, so scorms has to live as long as this is used.
    const Json& scorm = scorms["scorms"][0];
    EXPECT_EQ(scorm["id"], demo.scormId);
    EXPECT_EQ(scorm["course"], demo.courseId);
    // The launch member holds the id of the SCO to start, not an address.
    EXPECT_EQ(scorm["launch"], demo.scoId);
    EXPECT_EQ(scorm["auto"], false);
    EXPECT_EQ(scorm["navpositionleft"], -100);
    // Collects the keys in the order they were sent; the first and the last are compared, the ones
    // between are left open.
    std::vector<std::string> keys;
    for (const auto& item : scorm.items())
        keys.push_back(item.key());
    EXPECT_EQ(keys.front(), "id");
    EXPECT_EQ(keys.back(), "protectpackagedownloads");
    EXPECT_EQ(scorms["warnings"].dump(),
              R"([{"item":"course","itemid":999,"warningcode":"1","message":"No access rights in course context"}])");
    // Leaving out the course ids is allowed and still finds the package.
    EXPECT_EQ(Call(port, "mod_scorm_get_scorms_by_courses", {}, token).Json()["scorms"].size(), 1u);

    Json scoes = Call(port, "mod_scorm_get_scorm_scoes", {{"scormid", std::to_string(demo.scormId)}}, token).Json();
    // The list has an entry for the root, whose parent is "/", before the SCO that can be started.
    // That is why the demo SCO is at index 1 here and in the user data below.
    ASSERT_EQ(scoes["scoes"].size(), 2u);
    EXPECT_EQ(scoes["scoes"][0]["parent"], "/");
    EXPECT_EQ(scoes["scoes"][1]["id"], demo.scoId);
    EXPECT_EQ(scoes["scoes"][1]["scormtype"], "sco");

    Pairs scormOnly = {{"scormid", std::to_string(demo.scormId)}};
    EXPECT_EQ(Call(port, "mod_scorm_view_scorm", scormOnly, token).body, R"({"status":true,"warnings":[]})");
    // The scoid is optional for this function: an unknown one is refused, and the call below that
    // leaves it out succeeds.
    EXPECT_EQ(Call(port, "mod_scorm_launch_sco", {{"scormid", std::to_string(demo.scormId)}, {"scoid", "999"}}, token)
                  .Json()["errorcode"],
              "cannotfindsco");
    EXPECT_EQ(Call(port, "mod_scorm_launch_sco", scormOnly, token).body, R"({"status":true,"warnings":[]})");

    // Gives the user data below a score to show.
    Insert(token, {{"cmi.core.score.raw", "80"}}, demo.scoId, "1");
    Json userData = Call(port, "mod_scorm_get_scorm_user_data", {{"scormid", std::to_string(demo.scormId)}, {"attempt", "1"}},
                         token)
                        .Json();
    ASSERT_EQ(userData["data"].size(), 2u);
    const Json& launchable = userData["data"][1];
    EXPECT_EQ(launchable["scoid"], demo.scoId);
    EXPECT_EQ(launchable["userdata"][0].dump(), R"({"element":"student_id","value":"learner"})");
    // Searched for by name, because the position of the score among the default data is not part
    // of what is tested.
    bool scoreFound = false;
    for (const Json& element : launchable["defaultdata"])
        scoreFound = scoreFound || (element["element"] == "cmi.core.score.raw" && element["value"] == "80");
    EXPECT_TRUE(scoreFound);

    Json contents = Call(port, "core_course_get_contents", {{"courseid", std::to_string(demo.courseId)}}, token).Json();
    ASSERT_EQ(contents.size(), 1u);
    // The section holds the SCORM package and the tamberol activity as separate modules, each with
    // an id of its own; the activity is the second.
    ASSERT_EQ(contents[0]["modules"].size(), 2u);
    EXPECT_EQ(contents[0]["modules"][1]["modname"], "tamberol");
    EXPECT_EQ(contents[0]["modules"][1]["id"], demo.activityId);
}

// The standard track functions add computed elements to the stored ones and hide an attempt
// without a lesson status. The test goes from no attempt, to a score alone, to a score with a
// status.
TEST_F(ServerTest, StandardTrackFunctionsKeepTheLmsSemantics) {
    std::string token = QrLoginToken();
    std::string sco = std::to_string(demo.scoId);
    // Sent unchanged after each step, so the differences between the answers come from the stored
    // data.
    Pairs latest = {{"scoid", sco}, {"userid", std::to_string(demo.userId)}, {"attempt", "0"}};
    // No attempt yet: attempt 0 reads as attempt 1, not attempted.
    EXPECT_EQ(Call(port, "mod_scorm_get_scorm_sco_tracks", latest, token).body,
              R"({"data":{"attempt":1,"tracks":[]},"warnings":[{"item":"attempt","itemid":1,)"
              R"("warningcode":"notattempted","message":"Not attempted"}]})");

    // The same parameter layout as the fixture's Insert, but for the standard plug-in's function,
    // always for attempt 1, and with the answer parsed.
    auto insert = [&](const Pairs& tracks) {
        Pairs pairs;
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            pairs.emplace_back("tracks[" + std::to_string(i) + "][element]", tracks[i].first);
            pairs.emplace_back("tracks[" + std::to_string(i) + "][value]", tracks[i].second);
        }
        pairs.emplace_back("scoid", sco);
        pairs.emplace_back("attempt", "1");
        return Call(port, "mod_scorm_insert_scorm_tracks", pairs, token).Json();
    };
    Json first = insert({{"cmi.core.score.raw", "75.00"}});
    ASSERT_EQ(first["trackids"].size(), 1u) << first.dump();
    // Scores without a lesson status stay hidden.
    EXPECT_EQ(Call(port, "mod_scorm_get_scorm_sco_tracks", latest, token).Json()["warnings"][0]["warningcode"],
              "notattempted");
    // The status is sent first, so the score's id is at index 1 of this answer and at index 0 of
    // the first one.
    Json second = insert({{"cmi.core.lesson_status", "completed"}, {"cmi.core.score.raw", "75.00"}});
    EXPECT_EQ(second["trackids"][1], first["trackids"][0]) << "a stored element keeps its id";

    Json tracks = Call(port, "mod_scorm_get_scorm_sco_tracks", latest, token).Json();
    EXPECT_EQ(tracks["data"]["attempt"], 1);
    EXPECT_TRUE(tracks["warnings"].empty());
    // The order is part of the check: five computed elements, then the two stored ones, then the
    // user and SCO ids. The indexes used below depend on it: 0 and 1 are computed, 6 is the stored
    // score, 7 and 8 are the ids.
    std::vector<std::string> elements;
    for (const Json& track : tracks["data"]["tracks"])
        elements.push_back(track["element"]);
    EXPECT_EQ(elements, (std::vector<std::string>{"score_raw", "status", "total_time", "session_time", "timemodified",
                                                  "cmi.core.lesson_status", "cmi.core.score.raw", "userid", "scoid"}));
    const Json& values = tracks["data"]["tracks"];
    // The score appears twice: the computed score_raw is the number 75, while the stored element
    // at index 6 keeps its text "75.00".
    EXPECT_EQ(values[0]["value"], 75) << "a number, as the LMS computes it";
    EXPECT_EQ(values[1]["value"], "completed");
    EXPECT_EQ(values[6]["value"], "75.00");
    EXPECT_EQ(values[7]["value"], demo.userId) << "a number";
    EXPECT_EQ(values[8]["value"], sco) << "a string";
    // Both plug-ins' functions see the same tracks.
    EXPECT_EQ(Call(port, "mod_tamberol_get_tamberol_sco_tracks", latest, token).Json()["data"]["tracks"].size(), 2u);
    // The function refuses a user id as an unexpected parameter, so a caller cannot name the
    // learner whose tracks it writes.
    EXPECT_EQ(Call(port, "mod_scorm_insert_scorm_tracks",
                   {{"scoid", sco}, {"attempt", "1"}, {"userid", "1"}, {"tracks[0][element]", "a"}, {"tracks[0][value]", "b"}},
                   token)
                  .Json()["errorcode"],
              "invalidparameter")
        << "no user id on insertion";
}

// Sends the same attempt numbers to the insert and read functions of both plug-ins, because all
// four have to agree on the limit.
TEST_F(ServerTest, AttemptNumbersStopAtWhatThirtyTwoBitsHold) {
    std::string token = QrLoginToken();
    std::string sco = std::to_string(demo.scoId);
    struct Case {
        const char* attempt;
        bool stored;
    };
    // 4294967295 is 2^32 - 1, the largest value 32 bits hold. One more would become 0 if it were
    // cut to 32 bits, and 2^63 - 1 would become 4294967295, so both must be refused and not
    // shortened. Zero cannot be written, since it stands for the latest attempt when reading.
    const Case kCases[] = {{"4294967295", true}, {"4294967296", false}, {"9223372036854775807", false}, {"0", false}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.attempt);
        for (const char* function : {"mod_tamberol_insert_tamberol_tracks", "mod_scorm_insert_scorm_tracks"}) {
            Json answer = Call(port, function,
                               {{"tracks[0][element]", "cmi.core.score.raw"}, {"tracks[0][value]", "1"}, {"scoid", sco},
                                {"attempt", c.attempt}},
                               token)
                              .Json();
            // A stored insertion is recognised by its track ids; a refusal has none. The whole
            // answer is printed on failure, as it holds the error code.
            EXPECT_EQ(answer.contains("trackids"), c.stored) << function << " " << answer.dump();
        }
        for (const char* function : {"mod_tamberol_get_tamberol_sco_tracks", "mod_scorm_get_scorm_sco_tracks"}) {
            Json answer = Call(port, function, {{"scoid", sco}, {"userid", std::to_string(demo.userId)}, {"attempt", c.attempt}},
                               token)
                              .Json();
            // A good answer has no errorcode, so value() falls back to an empty text and the
            // comparison is false.
            bool refused = answer.value("errorcode", "") == "invalidparameter";
            // Reading differs from writing for zero alone: "0" is accepted here and refused above.
            // The two numbers beyond 32 bits are refused in both.
            EXPECT_EQ(refused, std::string(c.attempt) != "4294967295" && std::string(c.attempt) != "0") << function;
        }
    }
    // Confirms that the largest number was stored without wrapping and that the refused ones left
    // nothing higher behind.
    EXPECT_EQ(server->GetSite().LatestAttempt(demo.userId, demo.scoId), 4294967295);
}

// Uses its own server because the fixture's runs with TLS. It fixes the order of the checks:
// parameters, then the app, then HTTPS, then the key.
TEST(ServerHttpTest, OverPlainHttpTheQrLoginIsRefusedAsHttpsRequired) {
    // TLS is left off by setting no more than the site token.
    Lms::Server server({.webServiceToken = kSiteToken});
    ASSERT_EQ(server.Start().message, "");
    Lms::DemoSite demo = server.SeedDemo(kPassword);
    std::string payload = server.LoginPayload(demo.userId, demo.activityId);
    // The key in this login is a good one, so the refusals below cannot be blamed on it.
    Pairs login = {{"qrloginkey", Cut(payload, "qrlogin=")}, {"userid", std::to_string(demo.userId)}};
    // The app check comes first, then HTTPS, whatever the key; the key is not used up.
    EXPECT_EQ(Call(server.Port(), "tool_mobile_get_tokens_for_qr_login", login, kSiteToken, "Mozilla/5.0").Json()["errorcode"],
              "apprequired");
    // A good key and a wrong one get the same answer over HTTP, so the refusal does not tell
    // whether a key exists.
    for (const Pairs& pairs : {login, Pairs{{"qrloginkey", "wrong"}, {"userid", "1"}}}) {
        EXPECT_EQ(Call(server.Port(), "tool_mobile_get_tokens_for_qr_login", pairs, kSiteToken, kMobile).body,
                  RestError("moodle_exception", "httpsrequired", "HTTPS required"));
    }
    // Parameters come before HTTPS.
    EXPECT_EQ(Call(server.Port(), "tool_mobile_get_tokens_for_qr_login", {{"qrloginkey", "x"}, {"userid", "01"}},
                   kSiteToken, kMobile)
                  .Json()["errorcode"],
              "invalidparameter");
    // Redeems the key on the site itself, past the HTTP layer. Valid shows that none of the
    // refused calls above used it up.
    EXPECT_EQ(server.GetSite().RedeemQrLoginKey(Cut(payload, "qrlogin="), demo.userId), Lms::KeyStatus::Valid);
    // The token endpoint hands out no private token over HTTP.
    EXPECT_EQ(Get(server.Port(), "/login/token.php?" + Query({{"username", "learner"}, {"password", kPassword},
                                                              {"service", "moodle_mobile_app"}}))
                  .Json()["privatetoken"],
              nullptr);
}

// The right password is used as a probe between groups of failures. A success also clears the
// count, so each group that follows starts from zero.
TEST_F(ServerTest, WrongPasswordsLockTheAccountForAWhileAndTheAnswerIsTheWrongPasswordOne) {
    auto login = [&](const std::string& password) {
        return Get(port, "/login/token.php?" +
                             Query({{"username", "learner"}, {"password", password}, {"service", "moodle_mobile_app"}}));
    };
    // The same text is expected for a wrong password and for a locked account, so the answer does
    // not give the lock away.
    const std::string invalid = R"({"error":"Invalid login, please try again","errorcode":"invalidlogin",)"
                                R"("stacktrace":null,"debuginfo":null,"reproductionlink":null})";
    // Three failures within 60 seconds lock the account for 600 seconds.
    server->GetSite().SetLockoutPolicy({.threshold = 3, .windowSeconds = 60, .durationSeconds = 600});
    // Failures further apart than the window start the count over; a right password does too.
    login("wrong-1");
    // 61 seconds is just past the window, so wrong-1 no longer counts and wrong-2 and wrong-3 make
    // two. Without the jump they would make three, and the right password below would be refused.
    now += 61;
    login("wrong-2");
    login("wrong-3");
    EXPECT_TRUE(login(kPassword).Json().contains("token")) << "two failures within the window: not locked";
    login("wrong-4");
    login("wrong-5");
    EXPECT_TRUE(login(kPassword).Json().contains("token")) << "the right password started the count over";
    // Three within the window lock the account: even the right password is refused, as a wrong one.
    for (const char* wrong : {"wrong-6", "wrong-7", "wrong-8"})
        EXPECT_EQ(login(wrong).body, invalid);
    EXPECT_EQ(login(kPassword).body, invalid) << "locked";
    // 599 of the 600 seconds have passed, so the lock still holds. Two more make 601 and it has
    // run out, which also shows that the tries made during the lock did not prolong it.
    now += 599;
    EXPECT_EQ(login(kPassword).body, invalid) << "still locked";
    now += 2;
    EXPECT_TRUE(login(kPassword).Json().contains("token")) << "the lock has run out";
    // The activity page's login form is locked in the same way.
    for (const char* wrong : {"wrong-9", "wrong-10", "wrong-11"})
        login(wrong);
    // Three new failures came from the token endpoint, yet the page's form is locked too: the
    // count belongs to the account and not to the way of signing in.
    HttpAnswer page = PostForm(port, "/mod/tamberol/view.php?id=" + std::to_string(demo.activityId),
                               {{"username", "learner"}, {"password", kPassword}});
    EXPECT_NE(page.body.find("incorrect"), std::string::npos);
    EXPECT_EQ(page.body.find("data:image/png"), std::string::npos) << "no QR code for a locked account";
}

// Works on a Site without a server, since the policy is kept by the site.
TEST(ServerLockoutTest, TheDemoSeedTurnsTheLockoutOnAndASiteHasItOffUntilSet) {
    Lms::Site site;
    ASSERT_FALSE(site.Open(""));
    // A threshold of 0 means that the lockout is off.
    EXPECT_EQ(site.GetLockoutPolicy().threshold, 0);
    site.SeedDemo("pw-12345");
    EXPECT_EQ(site.GetLockoutPolicy().threshold, Lms::Site::kDemoLockout.threshold);
    // Without this, the comparison above would also hold if the demo policy itself were off.
    EXPECT_GT(Lms::Site::kDemoLockout.threshold, 0);
}

// Covers the password login: a good one, the refusals, and what happens to an issued token when
// its owner is suspended.
TEST_F(ServerTest, TokenEndpointAnswersLikeTheLms) {
    auto login = [&](const Pairs& pairs) { return Get(port, "/login/token.php?" + Query(pairs)); };
    // The name is accepted with spaces around it and a capital letter, so the endpoint normalises
    // it before the lookup. The password is taken as it is, as the wrong password row shows.
    HttpAnswer ok = login({{"username", " Learner "}, {"password", kPassword}, {"service", "moodle_mobile_app"}});
    EXPECT_EQ(ok.status, 200);
    std::string token = ok.Json().value("token", "");
    ASSERT_EQ(token.size(), 32u);
    std::string privateToken = ok.Json().value("privatetoken", "");
    EXPECT_EQ(privateToken.size(), 64u) << "over HTTPS, for a learner";
    // Unlike the QR login's answer, this one has no warnings member.
    EXPECT_EQ(ok.body, R"({"token":")" + token + R"(","privatetoken":")" + privateToken + R"("})");
    EXPECT_EQ(Call(port, "mod_scorm_view_scorm", {{"scormid", std::to_string(demo.scormId)}}, token).body,
              R"({"status":true,"warnings":[]})");

    // Errors of the login and file scripts have another shape than RestError: the message is under
    // "error", there is no exception name, and three null members follow.
    auto pageError = [](std::string_view error, std::string_view code) {
        return R"({"error":")" + std::string(error) + R"(","errorcode":")" + std::string(code) +
               R"(","stacktrace":null,"debuginfo":null,"reproductionlink":null})";
    };
    struct Case {
        const char* name;
        Pairs pairs;
        std::string expected;
    };
    // A wrong password and an unknown user get the same text, so the answer does not tell whether
    // an account exists. The last two rows have a right password and fail on the service.
    const Case kCases[] = {
        {"wrong password", {{"username", "learner"}, {"password", "demo-pass-1"}, {"service", "moodle_mobile_app"}},
         pageError("Invalid login, please try again", "invalidlogin")},
        {"unknown user", {{"username", "nobody"}, {"password", kPassword}, {"service", "moodle_mobile_app"}},
         pageError("Invalid login, please try again", "invalidlogin")},
        {"no service", {{"username", "learner"}, {"password", kPassword}},
         pageError("A required parameter (service) was missing", "missingparam")},
        {"other service", {{"username", "learner"}, {"password", kPassword}, {"service", "other"}},
         pageError("Web service is not available. (It doesn't exist or might be disabled.)", "servicenotavailable")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HttpAnswer answer = login(c.pairs);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.body, c.expected);
    }
    // Suspended after the token was issued, to cover both sides: a new sign-in looks like a wrong
    // password, while the existing token is refused with a code that names the suspension.
    server->GetSite().SetSuspended(demo.userId, true);
    EXPECT_EQ(login({{"username", "learner"}, {"password", kPassword}, {"service", "moodle_mobile_app"}}).body,
              pageError("Invalid login, please try again", "invalidlogin"));
    EXPECT_EQ(Call(port, "mod_scorm_view_scorm", {{"scormid", std::to_string(demo.scormId)}}, token).Json()["errorcode"],
              "wsaccessusersuspended");
}

// The bundle is served for an enrolled learner's token; the table goes through the ways to be
// refused and checks that no bundle bytes slip into a refusal.
TEST_F(ServerTest, ActivityLinkServesTheBundleOnlyWithAValidToken) {
    // The length is given because the data has a NUL after the seventh byte, where a plain C
    // string would end. All 20 bytes must come back, including those above 0x7f.
    std::string bytes("UnityFS\0\x01\x02 bundle \xff\xfe", 20);
    ASSERT_TRUE(server->SetActivityBundle(demo.activityId, bytes));
    std::string token = QrLoginToken();
    std::string link = server->ActivityLink(demo.activityId);
    // The client takes a path, so the server's base is cut off the absolute link. The rest already
    // has a query with the id, which is why the parameters below are added with an ampersand.
    std::string path = link.substr(server->BaseUrl().size());

    HttpAnswer ok = Get(port, path + "&forcedownload=1&token=" + token);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.body, bytes);
    EXPECT_EQ(ok.contentType, "application/octet-stream");

    std::int64_t outsider = server->GetSite().CreateUser({"outsider", "out-pass", "Out", "Sider", "x@y.invalid"});
    struct Case {
        const char* name;
        std::string query;
        int status;
        std::string errorcode;
    };
    // The bad token is the good one shifted by a character and filled up with a zero, so it keeps
    // the right length. The site's token is valid for the web service but not for files. The two
    // file script rows ask for the same missing file: with a bad token the answer is about the
    // token, so that check comes before the file is looked for.
    const Case kCases[] = {
        // Refusals come with status 200 and a JSON body, as from the LMS's file script.
        {"no token", path + "&forcedownload=1", 200, "missingparam"},
        {"bad token", path + "&forcedownload=1&token=" + token.substr(1) + "0", 200, "invalidtoken"},
        {"site token", path + "&forcedownload=1&token=" + kSiteToken, 200, "invalidtoken"},
        {"not enrolled", path + "&forcedownload=1&token=" + server->GetSite().CreateToken(outsider), 200,
         "requireloginerror"},
        {"unknown activity", "/mod/tamberol/resource.php?id=999&forcedownload=1&token=" + token, 404, "filenotfound"},
        {"file script, bad token", "/webservice/pluginfile.php/14/mod_scorm/package/0/demo.zip?token=bad", 200,
         "invalidtoken"},
        {"file script, missing file", "/webservice/pluginfile.php/14/mod_scorm/package/0/demo.zip?token=" + token, 404,
         "filenotfound"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        HttpAnswer answer = Get(port, c.query);
        EXPECT_EQ(answer.status, c.status);
        // The charset sets these answers apart from the web service's, which are sent as plain
        // application/json.
        EXPECT_EQ(answer.contentType, "application/json; charset=utf-8");
        EXPECT_EQ(answer.Json()["errorcode"], c.errorcode) << answer.body;
        // Looks for the start of the bundle, so that a refusal followed by the data would be
        // noticed.
        EXPECT_EQ(answer.body.find("UnityFS"), std::string::npos);
    }
    // An activity page takes no token: it sends the visitor to the login page.
    HttpAnswer view = Get(port, "/mod/scorm/view.php?id=2&token=" + token);
    // The client reports the redirect itself and does not follow it, so the target can be
    // compared.
    EXPECT_EQ(view.status, 303);
    EXPECT_EQ(view.location, server->BaseUrl() + "/login/index.php");
}

// Follows a visitor through the page: the empty form, a wrong password, a sign-in with one stored
// attempt, and then a login with the code read from the picture.
TEST_F(ServerTest, ActivityPageSignsInAndShowsAWorkingLoginCodeAndTheAttempts) {
    std::string pagePath = server->ActivityPage(demo.activityId).substr(server->BaseUrl().size());
    HttpAnswer form = Get(port, pagePath);
    EXPECT_EQ(form.status, 200);
    EXPECT_EQ(form.contentType, "text/html; charset=utf-8");
    EXPECT_NE(form.body.find("name=\"password\" type=\"password\""), std::string::npos);
    // Before the sign-in the page must not hold a code, since a code logs in whoever scans it.
    EXPECT_EQ(QrTextOfPage(form.body), "");

    HttpAnswer refused = PostForm(port, pagePath, {{"username", "learner"}, {"password", "wrong"}});
    EXPECT_NE(refused.body.find("incorrect"), std::string::npos);
    EXPECT_EQ(refused.body.find("data:image/png"), std::string::npos);

    std::string token = server->GetSite().CreateToken(demo.userId);
    // The value is markup on purpose: the page prints stored tracks, and they come from the
    // client.
    Insert(token, {{"cmi.core.score.raw", "75"}, {"cmi.suspend_data", "<script>alert(1)</script>"}}, demo.scoId, "1");

    HttpAnswer page = PostForm(port, pagePath, {{"username", "learner"}, {"password", kPassword}});
    ASSERT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("Bienvenue Camille Martin"), std::string::npos);
    EXPECT_NE(page.body.find("Tentative 1"), std::string::npos);
    EXPECT_NE(page.body.find("<td>cmi.core.score.raw</td><td>75</td>"), std::string::npos);
    // The value has to be shown escaped. The check below holds for the whole page, so it also
    // requires that the page has no plain script tag of its own.
    EXPECT_NE(page.body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
    EXPECT_EQ(page.body.find("<script>"), std::string::npos);

    // The code holds a login payload whose key logs the learner in once.
    std::string payload = QrTextOfPage(page.body);
    ASSERT_FALSE(payload.empty());
    // rfind with position 0 tries no other place than the start, so a result of 0 means that the
    // payload begins with this text.
    EXPECT_EQ(payload.rfind(server->BaseUrl() + "?qrlogin=", 0), 0u);
    EXPECT_EQ(Cut(payload, "userid="), std::to_string(demo.userId));
    EXPECT_EQ(Cut(payload, "scoid="), std::to_string(demo.scoId));
    // 15 is the length of "linktoactivity=". The link is the last part of the payload, so it runs
    // to the end.
    EXPECT_EQ(payload.substr(payload.find("linktoactivity=") + 15), server->ActivityLink(demo.activityId));
    // User id and key are both taken from the scanned text, as a phone would have them.
    Pairs login = {{"qrloginkey", Cut(payload, "qrlogin=")}, {"userid", Cut(payload, "userid=")}};
    EXPECT_EQ(Call(port, "tool_mobile_get_tokens_for_qr_login", login, kSiteToken, kMobile).Json().value("token", "").size(),
              32u);
    // The same login again: the first call used the key up.
    EXPECT_EQ(Call(port, "tool_mobile_get_tokens_for_qr_login", login, kSiteToken, kMobile).Json()["errorcode"],
              "invalidkey");

    EXPECT_EQ(Get(port, "/mod/tamberol/view.php?id=999").status, 404);
}

// The key shown on the page is never used to log in here, so the refusal at the end can come from
// nothing but the sign-out.
TEST_F(ServerTest, SigningOutOfTheActivityPageUsesUpTheKeyOfItsCode) {
    std::string pagePath = server->ActivityPage(demo.activityId).substr(server->BaseUrl().size());
    HttpAnswer page = PostForm(port, pagePath, {{"username", "learner"}, {"password", kPassword}});
    std::string key = Cut(QrTextOfPage(page.body), "qrlogin=");
    ASSERT_EQ(key.size(), 32u);
    // The page carries the key in a hidden field, which is how the sign-out form can hand it back
    // to be used up.
    EXPECT_NE(page.body.find("<input type=\"hidden\" name=\"qrlogin\" value=\"" + key + "\">"), std::string::npos);

    // Signing out sends the browser to the page afresh, with or without a key to use up.
    for (const Pairs& form : {Pairs{{"signout", "1"}, {"qrlogin", key}}, Pairs{{"signout", "1"}}}) {
        HttpAnswer out = PostForm(port, pagePath, form);
        // A 303 makes the browser load the page with GET, so a reload does not send the form
        // again.
        EXPECT_EQ(out.status, 303);
        EXPECT_EQ(out.location, server->ActivityPage(demo.activityId));
    }
    Pairs login = {{"qrloginkey", key}, {"userid", std::to_string(demo.userId)}};
    EXPECT_EQ(Call(port, "tool_mobile_get_tokens_for_qr_login", login, kSiteToken, kMobile).Json()["errorcode"],
              "invalidkey");
}

// Sends passwords, tokens and a key by the different routes and then searches the captured log for
// them. It depends on the fixture having request logging on.
TEST_F(ServerTest, NoSecretReachesTheLog) {
    std::string payload = server->LoginPayload(demo.userId, demo.activityId);
    std::string key = Cut(payload, "qrlogin=");
    std::string token = QrLoginToken();
    Get(port, "/login/token.php?" + Query({{"username", "learner"}, {"password", kPassword}, {"service", "moodle_mobile_app"}}));
    PostForm(port, "/mod/tamberol/view.php?id=" + std::to_string(demo.activityId),
             {{"username", "learner"}, {"password", kPassword}});
    // Here the token is part of the address, where logging the request line as it came would show
    // it.
    Get(port, "/mod/tamberol/resource.php?id=" + std::to_string(demo.activityId) + "&token=" + token);
    Insert(token, {{"cmi.core.score.raw", "10"}}, demo.scoId, "1");
    // TearDown stops the server again, so Stop has to bear a second call.
    server->Stop();  // a request's line is logged after its answer is sent: wait for all of them

    // Shows that requests were logged at all; with an empty log the checks below would pass
    // without proving anything.
    EXPECT_TRUE(log.Contains("mod_tamberol_insert_tamberol_tracks")) << log.Text();
    for (const std::string& secret : {key, token, std::string(kPassword), std::string(kSiteToken)}) {
        SCOPED_TRACE(secret);
        EXPECT_FALSE(log.Contains(secret)) << log.Text();
    }
}

// Two servers run side by side, so that one can be stopped while the other goes on holding its
// port.
TEST(ServerLifecycleTest, StartsOnAFreePortAndStopsListening) {
    // No port is given, so each server picks a free one.
    Lms::Server first;
    Lms::Server second;
    ASSERT_EQ(first.Start().message, "");
    ASSERT_EQ(second.Start().message, "");
    EXPECT_NE(first.Port(), second.Port());
    // Kept in a variable because Port() is 0 once the server has stopped.
    int port = first.Port();
    // The token is wrong, but being told so shows that the server is listening and answering.
    EXPECT_EQ(Call(port, "mod_scorm_view_scorm", {{"scormid", "1"}}, "x").Json()["errorcode"], "invalidtoken");
    first.Stop();
    EXPECT_FALSE(first.IsRunning());
    // Status 0 is the client's sign that no answer came.
    EXPECT_EQ(Get(port, "/login/token.php").status, 0);
    EXPECT_EQ(first.Port(), 0);

    // Without a site token the QR login is refused whatever is sent.
    Lms::DemoSite demo = second.SeedDemo("pw-12345");
    std::string key = second.CreateQrLoginKey(demo.userId);
    EXPECT_EQ(Call(second.Port(), "tool_mobile_get_tokens_for_qr_login",
                   {{"qrloginkey", key}, {"userid", std::to_string(demo.userId)}}, "", kMobile)
                  .Json()["errorcode"],
              "invalidtoken");

    // The second server is still running, so its port is taken and this start has to fail.
    Lms::Server busy({.port = second.Port()});
    Error error = busy.Start();
    EXPECT_TRUE(error);
    // The message must name the port, so that a user can see which one is in use.
    EXPECT_NE(error.message.find(std::to_string(second.Port())), std::string::npos);
}

// The delay must apply to every route, whatever the answer is. The paths cover the login script,
// the web service and a page, on a server without demo data.
TEST(ServerLifecycleTest, WithALatencyEveryRequestIsHeldAtLeastTheLeastDelay) {
    Lms::Server slow({.latencyMinMs = 40, .latencyMaxMs = 60});
    ASSERT_EQ(slow.Start().message, "");
    for (const char* path : {"/login/token.php", "/webservice/rest/server.php?wsfunction=x", "/mod/tamberol/view.php?id=1"}) {
        SCOPED_TRACE(path);
        // A steady clock, because a change of the system time during the request would falsify the
        // measurement.
        auto start = std::chrono::steady_clock::now();
        HttpAnswer answer = Get(slow.Port(), path);
        auto held = std::chrono::steady_clock::now() - start;
        // A failed connection must not pass as a held request.
        EXPECT_NE(answer.status, 0);
        // The lower bound alone is checked: connection and scheduling time are added to the delay,
        // so the 60 ms is no limit for what is measured here.
        EXPECT_GE(held, std::chrono::milliseconds(40));
    }
}

}  // namespace
