// The scenario activity plug-in on a real Moodle 4.4 site: one site installed at the start of
// the program (moodle/site/moodle-site), every case over HTTPS against it, the site stopped at
// the end. Without PHP, PostgreSQL, nginx or the Moodle source archive the program prints
// "Moodle site tests skipped: " and the reason, and skips every case.
#include "Lms/HeadlessBrowser.h"
#include "Lms/LmsTestClient.h"
#include "Lms/Moodle/MoodleSite.h"
#include "Lms/Server.h"
#include "Platform/Content/ContentBundle.h"
#include "Platform/Rendering/Texture.h"
#include "QrScan/QrScanner.h"
#include "Support/TempFolder.h"
#include "Support/ZipBuilder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <thread>

namespace {

using namespace LmsTest;
using Json = nlohmann::ordered_json;

// Moodle's QR login function answers its mobile app only and knows it by "MoodleMobile" in the
// user agent, so QrLogin sends this string with its call.
constexpr const char* kMobile = "Mozilla/5.0 (Linux; Android 14) MoodleMobile 4.4";
/// True once a Moodle page's scripts have all run (Moodle counts the ones pending).
constexpr const char* kScriptsDone =
    "document.readyState === 'complete' && window.M && M.util && M.util.pending_js && M.util.pending_js.length === 0";

// This has to be a macro: GTEST_SKIP and ASSERT_TRUE return from the function they stand in, which
// must be the test body or SetUp itself. Skipped() is asked first, so a missing package skips the
// case, while a site that could run but didn't start fails it. The do/while makes the two checks
// one statement.
#define REQUIRE_SITE()                                             \
    do {                                                           \
        if (!MoodleSite::Skipped().empty())                        \
            GTEST_SKIP() << MoodleSite::Skipped();                 \
        ASSERT_TRUE(MoodleSite::Get()) << MoodleSite::Failure();   \
    } while (false)

// Dereferences Get() unchecked, so it may be called only once REQUIRE_SITE() has passed, in the
// case itself or in the fixture's SetUp.
const MoodleSite& Site() { return *MoodleSite::Get(); }

std::string Scoid() { return std::to_string(Site().scoId); }

// Attempt "0" asks for the latest attempt; the answer then names the one it read, or 0 with an
// empty list when the user has none. Numbers travel as text, which lets cases send values such as
// "-1".
HttpAnswer Tracks(const std::string& token, const std::string& userId, const std::string& attempt = "0") {
    return Call(Site().port, "mod_tamberol_get_tamberol_sco_tracks",
                {{"scoid", Scoid()}, {"userid", userId}, {"attempt", attempt}}, token);
}

// Flattens the element/value pairs into the indexed names Moodle's REST protocol uses for nested
// parameters: {{"cmi.core.score.raw", "33.33"}} becomes tracks[0][element]=cmi.core.score.raw and
// tracks[0][value]=33.33. The indexes follow the order of `tracks`, and the ids in the answer are
// matched to the elements by that order.
HttpAnswer Insert(const std::string& token, const std::string& attempt, const Pairs& tracks,
                  const std::string& scoid = "") {
    Pairs pairs;
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        pairs.emplace_back("tracks[" + std::to_string(i) + "][element]", tracks[i].first);
        pairs.emplace_back("tracks[" + std::to_string(i) + "][value]", tracks[i].second);
    }
    // An empty `scoid` stands for the site's own SCO, so this helper can't send an empty one; a
    // case that needs a wrong SCO passes another number.
    pairs.emplace_back("scoid", scoid.empty() ? Scoid() : scoid);
    pairs.emplace_back("attempt", attempt);
    return Call(Site().port, "mod_tamberol_insert_tamberol_tracks", pairs, token);
}

/// The error code of a REST answer ("" for a result), with the exception's class after a "/".
std::string Refusal(const HttpAnswer& answer) {
    // Whatever isn't an object with an errorcode gives "", so "" says only that the answer names
    // no error. A case that depends on the result also compares the body.
    Json body = answer.Json();
    if (!body.is_object() || !body.contains("errorcode"))
        return "";
    // The class comes before the slash and the code after it. A web-service refusal has an
    // "exception" key and gives, say, "moodle_exception/invalidtoken"; a page's refusal has an
    // "error" key in its place and gives "page/missingparam".
    return body.value("exception", body.contains("error") ? "page" : "") + "/" + body["errorcode"].get<std::string>();
}

// at() throws for a name the site doesn't have, so a misspelt user stops the case instead of
// sending id 0.
std::string Id(const std::string& user) { return std::to_string(Site().users.at(user).id); }

// --- the web-service functions ---------------------------------------------------------------

TEST(MoodleSite, LearnerStoresAndReadsTheirOwnTracksAttemptByAttempt) {
    // The cases share one site and its database, so a case that stores tracks takes a learner
    // whose attempts no other case counts on: learner3 here, learner4 for the grades, learner5 for
    // the contract's calls and learner6 for the report. learner2 must stay without any attempt.
    REQUIRE_SITE();
    std::string token = Site().Token("learner3");
    ASSERT_FALSE(token.empty());

    // No attempt yet: attempt 0, no tracks.
    EXPECT_EQ(Tracks(token, Id("learner3")).body, R"({"data":{"attempt":0,"tracks":[]},"warnings":[]})");

    // The login opens attempt 1 with its initial scores.
    HttpAnswer opened =
        Insert(token, "1", {{"cmi.core.score.min", "0"}, {"cmi.core.score.max", "100"}, {"cmi.core.score.raw", "0"}});
    Json ids = opened.Json();
    ASSERT_TRUE(ids.is_object()) << opened.body;
    // One id comes back for each element sent, in the order sent, so index 2 below is the row of
    // cmi.core.score.raw.
    ASSERT_EQ(ids["trackids"].size(), 3u) << opened.body;
    EXPECT_EQ(ids["warnings"], Json::array());

    // A later score replaces the stored one: the same row, a new value.
    HttpAnswer raised = Insert(token, "1", {{"cmi.core.score.raw", "33.33"}});
    // The same id as before shows that the row was updated; an added row would have a new id and
    // leave two raw scores in the attempt.
    ASSERT_EQ(raised.Json()["trackids"], Json::array({ids["trackids"][2]})) << raised.body;

    // The whole body is compared as text, so the order of keys and tracks counts too. The call
    // asks for attempt 0 and the answer says 1, the latest so far.
    EXPECT_EQ(Tracks(token, Id("learner3")).body,
              R"({"data":{"attempt":1,"tracks":[{"element":"cmi.core.score.min","value":"0"},)"
              R"({"element":"cmi.core.score.max","value":"100"},{"element":"cmi.core.score.raw","value":"33.33"}]},)"
              R"("warnings":[]})");

    // The next attempt opens; attempt 0 then reads it, attempt 1 stays as it was.
    ASSERT_EQ(Refusal(Insert(token, "2", {{"cmi.core.score.raw", "50.00"}})), "");
    // With attempt 2 stored, the same call for attempt 0 moves on to it, while asking for "1"
    // still finds the raw score third in the list.
    EXPECT_EQ(Tracks(token, Id("learner3")).Json()["data"]["attempt"], 2);
    EXPECT_EQ(Tracks(token, Id("learner3"), "1").Json()["data"]["tracks"][2]["value"], "33.33");
}

TEST(MoodleSite, CallsAreRefusedAsMoodleRefusesThem) {
    REQUIRE_SITE();
    std::string learner = Site().Token("learner2");
    std::string teacher = Site().Token("teacher");
    std::string outsider = Site().Token("outsider");
    // The outsider gets a token as well: they have an account on the site and lack only the
    // enrolment, so their calls fail on course access and not on the token.
    ASSERT_FALSE(learner.empty() || teacher.empty() || outsider.empty());
    int port = Site().port;
    const std::string scoid = Scoid();

    struct Case {
        const char* what;
        HttpAnswer answer;
        const char* refusal;
    };
    // The calls are sent while this table is built, in the order written; the loop below only
    // compares the answers. learner2 has no attempt, so 1 is the one number an insertion may use:
    // 0 is too low and 2 is past the next one. The other insertions send attempt 1, which leaves
    // the fault named in `what` as the reason for the refusal.
    const Case cases[] = {
        {"another learner's tracks", Tracks(learner, Id("learner3")), "required_capability_exception/nopermissions"},
        {"a learner not enrolled", Tracks(outsider, Id("outsider")), "require_login_exception/requireloginerror"},
        {"a teacher storing tracks", Insert(teacher, "1", {{"cmi.core.score.raw", "10"}}),
         "required_capability_exception/nopermissions"},
        {"a learner not enrolled storing tracks", Insert(outsider, "1", {{"cmi.core.score.raw", "10"}}),
         "require_login_exception/requireloginerror"},
        {"attempt 0", Insert(learner, "0", {{"cmi.core.score.raw", "10"}}),
         "invalid_parameter_exception/invalidparameter"},
        {"an attempt past the next one", Insert(learner, "2", {{"cmi.core.score.raw", "10"}}),
         "invalid_parameter_exception/invalidparameter"},
        {"a negative attempt read", Tracks(learner, Id("learner2"), "-1"),
         "invalid_parameter_exception/invalidparameter"},
        {"an empty element", Insert(learner, "1", {{"", "10"}}), "invalid_parameter_exception/invalidparameter"},
        {"an unknown SCO", Insert(learner, "1", {{"cmi.core.score.raw", "10"}}, "999"), "moodle_exception/cannotfindsco"},
        {"an unknown user", Tracks(learner, "999"), "moodle_exception/invaliduser"},
        {"a missing parameter",
         Call(port, "mod_tamberol_get_tamberol_sco_tracks", {{"scoid", scoid}}, learner),
         "invalid_parameter_exception/invalidparameter"},
        {"an extra parameter",
         Call(port, "mod_tamberol_insert_tamberol_tracks",
              {{"tracks[0][element]", "cmi.core.score.raw"}, {"tracks[0][value]", "1"}, {"scoid", scoid},
               {"attempt", "1"}, {"userid", Id("learner2")}},
              learner),
         "invalid_parameter_exception/invalidparameter"},
        {"a number with a leading zero",
         Call(port, "mod_tamberol_get_tamberol_sco_tracks", {{"scoid", "0" + scoid}, {"userid", Id("learner2")}},
              learner),
         "invalid_parameter_exception/invalidparameter"},
        {"an unknown token", Tracks("0123456789abcdef0123456789abcdef", Id("learner2")),
         "moodle_exception/invalidtoken"},
    };
    // `what` and the raw body go into the message because the cases share one expectation, and the
    // line number alone wouldn't tell which of them failed.
    for (const Case& c : cases)
        EXPECT_EQ(Refusal(c.answer), c.refusal) << c.what << ": " << c.answer.body;
    // Nothing of the refused insertions was stored.
    EXPECT_EQ(Tracks(learner, Id("learner2")).body, R"({"data":{"attempt":0,"tracks":[]},"warnings":[]})");
    // A teacher reads a learner's tracks: the report's capability.
    EXPECT_EQ(Refusal(Tracks(teacher, Id("learner3"))), "");
}

// --- the bundle --------------------------------------------------------------------------------

TEST(MoodleSite, BundleIsServedForAValidTokenOfAUserWhoMayViewTheActivity) {
    REQUIRE_SITE();
    // The link has its own query already, so the token is appended with "&"; the table below
    // reuses the link without a token for the first refusal.
    std::string link = "/mod/tamberol/resource.php?id=" + std::to_string(Site().cmId) + "&forcedownload=1";
    std::string learner = Site().Token("learner2");
    HttpAnswer bundle = Get(Site().port, link + "&token=" + learner);
    EXPECT_EQ(bundle.status, 200);
    EXPECT_EQ(bundle.contentType, "application/zip");
    // Compares the download byte for byte with the bundle the activity holds, so a truncated or
    // altered file fails even with the right status and content type.
    EXPECT_EQ(bundle.body, Site().BundleBytes());

    struct Case {
        const char* what;
        std::string query;
        int status;
        const char* refusal;
    };
    // These refusals come with status 200 like a good download, so the status can't tell them
    // apart; the JSON body does, and a client has to look at it.
    const Case cases[] = {
        {"no token", link, 200, "page/missingparam"},
        {"an unknown token", link + "&token=0123456789abcdef0123456789abcdef", 200, "page/invalidtoken"},
        {"a learner not enrolled", link + "&token=" + Site().Token("outsider"), 200, "page/requireloginerror"},
        {"an unknown activity",
         "/mod/tamberol/resource.php?id=999&forcedownload=1&token=" + learner, 200, "page/invalidrecordunknown"},
    };
    for (const Case& c : cases) {
        HttpAnswer answer = Get(Site().port, c.query);
        EXPECT_EQ(answer.status, c.status) << c.what;
        EXPECT_EQ(Refusal(answer), c.refusal) << c.what << ": " << answer.body;
        Json body = answer.Json();
        // A body that isn't an object has already failed the comparison above, as "" matches none
        // of the expected refusals; the check only keeps items() off other kinds of value.
        if (body.is_object()) {
            std::vector<std::string> keys;
            for (const auto& [key, value] : body.items())
                keys.push_back(key);
            // Json is the ordered variant, which keeps keys as they were sent, so this comparison
            // catches a missing, added or moved key.
            EXPECT_EQ(keys, (std::vector<std::string>{"error", "errorcode", "stacktrace", "debuginfo", "reproductionlink"}))
                << c.what;
        }
    }
}

TEST(MoodleSite, UploadRefusesTheBundlesTheApplicationRefusesWithTheSameReason) {
    REQUIRE_SITE();
    using namespace ZipTesting;
    TempFolder folder;
    // The size is passed along because a zip holds zero bytes, at which a string built from the
    // pointer alone would end.
    auto bytesOf = [](const std::vector<std::byte>& zip) {
        return std::string(reinterpret_cast<const char*>(zip.data()), zip.size());
    };
    // The reason is the application's, up to the JSON parser's own words.
    struct Case {
        const char* what;
        std::string bytes;
        std::size_t compared = std::string::npos;
    };
    // `compared` is how many leading characters of the two reasons must agree; npos compares them
    // whole. Only the case of broken JSON shortens it, to the length of the fixed words up to "not
    // valid JSON: ", since the plug-in and the application use different parsers and each adds its
    // own message after that.
    const Case cases[] = {
        {"not a zip archive", "these are not the bytes of an archive"},
        {"no project.json", bytesOf(BuildZip({StoredEntry("a.scene.json", "{}")}))},
        {"project.json is not JSON", bytesOf(BuildZip({StoredEntry("project.json", "{\"scenes\": [")})),
         std::string_view("the bundle's project.json is not valid JSON: ").size()},
        {"no list of scenes", bytesOf(BuildZip({StoredEntry("project.json", "{\"name\": \"x\"}")}))},
        {"a scene that is not a path", bytesOf(BuildZip({StoredEntry("project.json", "{\"scenes\": [3]}")}))},
        {"a listed scene missing",
         bytesOf(BuildZip({StoredEntry("project.json", "{\"scenes\": [\"missing.scene.json\"]}")}))},
        {"an entry leaving the bundle", bytesOf(BuildZip(MinimalBundle({StoredEntry("../escape.txt", "x")})))},
        {"an entry named twice",
         bytesOf(BuildZip(MinimalBundle({StoredEntry("twice.txt", "a"), StoredEntry("twice.txt", "b")})))},
    };
    // Both sides judge the same file on disk: the application opens it first, then the plug-in's
    // check reads it, and their reasons are compared.
    for (const Case& c : cases) {
        folder.Write("bundle.zip", c.bytes);
        auto opened = ContentBundle::OpenFile(folder / "bundle.zip");
        // Has to be an ASSERT: the next line reads opened.error(), which is there only when
        // opening failed.
        ASSERT_FALSE(opened) << c.what << ": the application opens it";
        EXPECT_EQ(Site().BundleRefusal(folder / "bundle.zip").substr(0, c.compared), opened.error().message.substr(0, c.compared))
            << c.what;
    }
    // The counterpart to the refusals: the bundle the site already serves must pass the same
    // check.
    folder.Write("bundle.zip", Site().BundleBytes());
    EXPECT_EQ(Site().BundleRefusal(folder / "bundle.zip"), "accepted");
}

TEST(MoodleSite, TeachersActivityFormRefusesABundleTheApplicationRefusesAndTakesAGoodOne) {
    REQUIRE_SITE();
    // The form shows the application's reason after a sentence of its own, so the expected text is
    // the two joined.
    EXPECT_EQ(Site().AddActivityWithBundle("teacher", "these are not the bytes of an archive"),
              "The application would refuse this bundle: not a content bundle (not a zip archive)");
    // Adds a further activity to the course. Other cases address the first one through cmId and
    // scoId, so they don't notice it.
    EXPECT_EQ(Site().AddActivityWithBundle("teacher", Site().BundleBytes()), "added");
    // A learner can't add one.
    EXPECT_EQ(Site().AddActivityWithBundle("learner2", Site().BundleBytes()), "no activity form");
}

// --- grades and privacy ----------------------------------------------------------------------

TEST(MoodleSite, GradebookHoldsTheHighestAttemptAndPrivacyExportsAndDeletesTheTracks) {
    REQUIRE_SITE();
    std::string token = Site().Token("learner4");
    // The attempts are stored in turn because a new one may only be the latest plus one. The
    // highest score sits in the middle, so a gradebook that took the first attempt (40), the last
    // (20) or the average (about 45.17) would fail the check for 75.5.
    ASSERT_EQ(Refusal(Insert(token, "1", {{"cmi.core.score.raw", "40.00"}})), "");
    ASSERT_EQ(Refusal(Insert(token, "2", {{"cmi.core.score.raw", "75.50"}})), "");
    ASSERT_EQ(Refusal(Insert(token, "3", {{"cmi.core.score.raw", "20.00"}})), "");
    // 75.5 has an exact binary form, so comparing the doubles for equality is sound.
    EXPECT_EQ(Site().Grade(token, "learner4"), 75.5);

    // The export must run before the deletion; afterwards the same call returns the empty list
    // checked at the end.
    std::string exported = Site().Privacy("learner4", "--export");
    EXPECT_NE(exported.find("Attempt 2"), std::string::npos) << exported;
    EXPECT_NE(exported.find("75.50"), std::string::npos) << exported;
    EXPECT_EQ(Site().Privacy("learner4", "--delete"), "deleted");
    // With the rows gone the learner is back to attempt 0, the same answer as for someone who
    // never played.
    EXPECT_EQ(Tracks(token, Id("learner4")).body, R"({"data":{"attempt":0,"tracks":[]},"warnings":[]})");
    EXPECT_EQ(Site().Privacy("learner4", "--export"), "[]");
}

// --- the activity page and the QR login --------------------------------------------------------

class ActivityPage : public testing::Test {
protected:
    // googletest doesn't run a case's body when SetUp skips or fails fatally, so the cases may use
    // `browser` and Site() without checking them. A missing browser skips the case; one that is
    // installed but doesn't start fails it.
    void SetUp() override {
        REQUIRE_SITE();
        BrowserPrograms programs = BrowserPrograms::Find();
        if (!programs.found())
            GTEST_SKIP() << "headless Chromium is not there: install chromium and chromium-driver (./dev deps)";
        browser = std::make_unique<HeadlessBrowser>(programs, folder.path(), Site().certificate, 1000, 1600);
        ASSERT_TRUE(browser->ok()) << browser->error();
    }

    /// Signs in on the site's login page and opens the activity page; true once its code is there.
    bool OpenAsLearner(const std::string& user) {
        // The steps run in this order and stop at the first that fails, leaving its error in
        // browser->error(). Finding the element doesn't mean that a readable code is drawn in it
        // yet; WaitForCode sees to that.
        return SignIn(user) &&
               browser->Navigate(Site().wwwroot + "/mod/tamberol/view.php?id=" + std::to_string(Site().cmId)) &&
               !browser->WaitForElement("#tamberol-qrcode").empty();
    }

    /// Types `text` into the form field `css` finds, until the field holds it: the page's scripts
    /// may replace a field between its lookup and the typing (the element is then stale) or just
    /// after it (the text is then gone), so the field is looked up and typed into again.
    bool Fill(const std::string& css, const std::string& text) {
        // dump() turns the selector and the text into quoted, escaped JavaScript strings, so a
        // quote or backslash in a password can't break the script.
        const std::string holds =
            "document.querySelector(" + nlohmann::json(css).dump() + ").value === " + nlohmann::json(text).dump();
        for (int attempt = 1;; ++attempt) {
            const std::string field = browser->WaitForElement(css);
            if (field.empty())
                return false;
            // Clearing comes first, so that a retry replaces what an earlier try left instead of
            // adding to it. The value is then read back from the page for up to two seconds, as
            // typing can succeed on a field that is replaced right after.
            if (browser->Clear(field) && browser->Type(field, text) && browser->WaitUntil(holds, std::chrono::seconds(2)))
                return true;
            if (attempt == 5)
                return false;  // the last failure stays in error()
            // Drops the failed try's error before the next one, so that a fill which succeeds
            // later doesn't leave browser->ok() false for the code that follows.
            browser->ClearError();
        }
    }

    /// Signs in on the site's login page.
    bool SignIn(const std::string& user) {
        // The first page sets the session cookie; the login page shown after it keeps its form.
        if (!browser->Navigate(Site().wwwroot + "/") || !browser->Navigate(Site().wwwroot + "/login/index.php") ||
            !browser->WaitUntil(kScriptsDone))
            return false;
        if (!Fill("#username", user) || !Fill("#password", Site().users.at(user).password))
            return false;
        std::string send = browser->WaitForElement("#loginbtn");
        if (send.empty() || !browser->Click(send))
            return false;
        // Where Moodle lands after a login depends on its settings; the body id of the dashboard,
        // the front page or a course page each counts as signed in. The login page has none of
        // them, so a refused password ends in false.
        return !browser->WaitForElement("#page-my-index, #page-site-index, #page-course-view-topics").empty();
    }

    /// The code on screen once the scanner reads one other than `other`.
    std::optional<std::string> WaitForCode(const std::string& other = "") {
        if (!browser->WaitUntilLoaded())
            return std::nullopt;
        // The loop has no condition of its own: the deadline is checked after a scan, so at least
        // one screenshot is examined however late it is. It also ends once the browser reports an
        // error, since further screenshots would be of no use.
        for (auto deadline = std::chrono::steady_clock::now() + HeadlessBrowser::kPatience;;) {
            std::string png = browser->Screenshot();
            folder.Write("screen.png", png);
            Texture2D screen(1, 1);
            // LoadImage's result converts to false on success, hence the negation. The 1 by 1 size
            // above is only a start; the scanner gets the width and height the texture has after
            // loading.
            if (!png.empty() && !screen.LoadImage(folder / "screen.png")) {
                auto result = QrScan::QrScanner::ScanThorough(screen.GetPixels32(), screen.width(), screen.height(), true);
                // An empty `other` accepts the first code with any content. Given the previous
                // code, the loop goes on past screenshots that still show it until the new one is
                // drawn.
                if (result && result->content != other)
                    return result->content;
            }
            if (std::chrono::steady_clock::now() >= deadline || !browser->ok())
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }

    // Does the application's part of the login: it takes the key and the user id from the scanned
    // text and sends them with the application's token, because the user has no token until this
    // call returns one.
    HttpAnswer QrLogin(const std::string& payload) {
        return Call(Site().port, "tool_mobile_get_tokens_for_qr_login",
                    {{"qrloginkey", Cut(payload, "qrlogin=")}, {"userid", Cut(payload, "userid=")}}, Site().appToken,
                    kMobile);
    }

    // Declared before `browser` so that it is destroyed after it: the browser is given this
    // folder's path and must be gone before the folder is.
    TempFolder folder;
    std::unique_ptr<HeadlessBrowser> browser;
};

TEST_F(ActivityPage, LearnerSeesALoginCodeThatSignsTheApplicationInAndDownloadsTheBundle) {
    ASSERT_TRUE(OpenAsLearner("learner")) << browser->error();
    EXPECT_EQ(browser->CountElements("#tamberol-qrcode-validity"), 1);
    std::optional<std::string> payload = WaitForCode();
    ASSERT_TRUE(payload) << "no code read on the activity page";

    std::string link = Site().wwwroot + "/mod/tamberol/resource.php?id=" + std::to_string(Site().cmId);
    std::regex form(std::regex_replace(Site().wwwroot, std::regex(R"([.])"), R"(\.)") +
                    R"(\?qrlogin=[A-Za-z0-9]+&userid=)" + Id("learner") + "&scoid=" + Scoid() +
                    "&linktoactivity=" + std::regex_replace(link, std::regex(R"([.?])"), R"(\$&)"));
    EXPECT_TRUE(std::regex_match(*payload, form)) << *payload;

    HttpAnswer login = QrLogin(*payload);
    std::string token = login.Json().value("token", "");
    // A Moodle token has 32 characters. A refusal has no "token" key, so value() gives "" and the
    // case stops here with the answer's body in the message.
    ASSERT_EQ(token.size(), 32u) << login.body;
    EXPECT_EQ(login.Json()["warnings"], Json::array());
    // The key is good once only.
    EXPECT_EQ(Refusal(QrLogin(*payload)), "moodle_exception/invalidkey");

    // 15 is the length of "linktoactivity=". The link is the payload's last field, so the rest of
    // the string belongs to it, its own "?id=" included.
    std::string activity = payload->substr(payload->find("linktoactivity=") + 15);
    // Get takes a path on the port, so the site's address is cut from the front of the link. What
    // remains already has a query, which is why the parameters start with "&".
    HttpAnswer bundle = Get(Site().port, activity.substr(Site().wwwroot.size()) + "&forcedownload=1&token=" + token);
    EXPECT_EQ(bundle.body, Site().BundleBytes());
    // The token is the learner's: their own tracks, nobody else's.
    EXPECT_EQ(Refusal(Tracks(token, Id("learner"))), "");
    EXPECT_EQ(Refusal(Tracks(token, Id("learner3"))), "required_capability_exception/nopermissions");
}

TEST_F(ActivityPage, CodeIsRenewedWithoutReloadingThePageAndTheOldOneNoLongerSignsIn) {
    ASSERT_TRUE(OpenAsLearner("learner2")) << browser->error();
    std::optional<std::string> first = WaitForCode();
    ASSERT_TRUE(first);
    std::string url = browser->CurrentUrl();
    ASSERT_TRUE(browser->Click(browser->WaitForElement("#tamberol-qrcode-renew")));
    // The first code may still be on screen after the click, so it is passed as the one to ignore.
    std::optional<std::string> second = WaitForCode(*first);
    ASSERT_TRUE(second) << "the code didn't change";
    EXPECT_EQ(browser->CurrentUrl(), url);
    // The first key was never used for a login, so its refusal comes from the renewal and not from
    // the rule that a key works once.
    EXPECT_EQ(Refusal(QrLogin(*first)), "moodle_exception/invalidkey");
    EXPECT_EQ(QrLogin(*second).Json().value("token", "").size(), 32u);
}

TEST_F(ActivityPage, TeacherSeesNoCodeButTheReportOfEachLearnersAttempts) {
    std::string token = Site().Token("learner6");
    // Stored through the web service before the teacher signs in, so the report has a row to show.
    // Both elements go into the same attempt.
    ASSERT_EQ(Refusal(Insert(token, "1", {{"cmi.core.score.raw", "62.50"}, {"cmi.core.lesson_status", "completed"}})), "");
    // Uses SignIn and not OpenAsLearner, which would wait for the code that a teacher's page
    // doesn't have.
    ASSERT_TRUE(SignIn("teacher")) << browser->error();
    ASSERT_TRUE(browser->Navigate(Site().wwwroot + "/mod/tamberol/view.php?id=" + std::to_string(Site().cmId)));
    // Counting zero elements proves something only once the page's scripts have finished; before
    // that, the code could merely not be there yet.
    ASSERT_TRUE(browser->WaitUntil(kScriptsDone));
    EXPECT_EQ(browser->CountElements("#tamberol-qrcode"), 0) << "a teacher plays no attempt";
    EXPECT_EQ(browser->CountElements("a[href*=\"/mod/tamberol/report.php\"]"), 1);

    ASSERT_TRUE(browser->Navigate(Site().wwwroot + "/mod/tamberol/report.php?id=" + std::to_string(Site().cmId)));
    ASSERT_FALSE(browser->WaitForElement("#tamberol-report").empty());
    // The learner's attempt, its score and status, in one row of the table.
    EXPECT_TRUE(browser->WaitUntil(
        "Array.from(document.querySelectorAll('#tamberol-report tr')).some(r => r.textContent.includes('Noah Faure') && "
        "r.textContent.includes('62.50') && r.textContent.includes('completed'))",
        std::chrono::seconds(5)))
        << browser->error();
}

TEST_F(ActivityPage, TheWholeRoadStoresTheFullScoreWhichTheGradebookShows) {
    ASSERT_TRUE(OpenAsLearner("learner")) << browser->error();
    std::optional<std::string> payload = WaitForCode();
    ASSERT_TRUE(payload);
    // The application, from the login scene's QR login to the scenario's last task.
    CommandResult road = RunCommand("VONTRA_DATA_DIR=" + (folder / "data").string() + " VONTRA_LMS_WSTOKEN=" +
                                    Site().appToken + " VONTRA_LMS_CAFILE=" + Site().certificate + " " VONTRA_PROGRAM +
                                    " demo --lms " + Site().wwwroot + " --payload '" + *payload + "'");
    // The payload is in single quotes on the command line because its "&" characters would
    // otherwise split the command. The variables in front of the program apply to that one run. A
    // status other than 0 fails the case with the program's full output.
    ASSERT_EQ(road.status, 0) << road.output;
    EXPECT_TRUE(std::regex_search(road.output, std::regex(R"(cmi\.core\.score\.raw +100\.00)"))) << road.output;
    // The score reached the gradebook through the application's own calls; this reads it back with
    // the learner's mobile token as a second, independent way in.
    EXPECT_EQ(Site().Grade(Site().Token("learner"), "learner"), 100.0);
}

// --- the test LMS answers as the plug-in ---------------------------------------------------------

/// The shape of a JSON answer: each object's keys in order with their values' shapes, an
/// array's first element, a scalar's JSON type.
Json Shape(const Json& value) {
    // An object becomes a list of pairs, so the order of its keys is part of the shape:
    // {"attempt":0,"tracks":[]} gives [["attempt","number"],["tracks","empty array"]].
    if (value.is_object()) {
        Json shape = Json::array();
        for (const auto& [key, item] : value.items())
            shape.push_back({key, Shape(item)});
        return shape;
    }
    // An empty array has a shape of its own, so it differs from one with elements. Only the first
    // element is described, which takes the others to be alike.
    if (value.is_array())
        return value.empty() ? Json("empty array") : Json::array({"array of", Shape(value.front())});
    // type_name() is "number" for whole and fractional numbers alike, so 0 and 33.33 have the same
    // shape.
    return value.type_name();
}

/// A REST refusal's body.
std::string Refused(const std::string& exception) {
    // Shape keeps only the keys and the type of each value, so the placeholder texts "x" and "y"
    // do as well as real ones.
    return R"({"exception":")" + exception + R"(","errorcode":"x","message":"y"})";
}

/// One LMS as the contract's calls see it: where it answers, a learner's token, the learner,
/// another learner, the SCO and the activity link's path.
struct Endpoint {
    // The learner must have no attempt yet, as the calls open their first. `linkPath` starts after
    // the host and port and must already contain a "?", since further parameters are added with
    // "&".
    int port;
    std::string certificate;  // empty for plain HTTP
    std::string token, userId, otherUserId, scoId, linkPath;
};

/// The contract's calls on one LMS, each answer's shape by call.
std::vector<std::pair<std::string, Json>> ContractShapes(const Endpoint& lms) {
    // The choice of HTTPS or plain HTTP is shared by the Call and Get helpers, so it is made
    // before the first call and set back to the Moodle site's certificate at the end; the cases
    // that follow talk to that site.
    UseHttps(lms.certificate);
    auto call = [&](std::string_view function, const Pairs& pairs, const std::string& token) {
        return Shape(Call(lms.port, function, pairs, token).Json());
    };
    Pairs opening = {{"tracks[0][element]", "cmi.core.score.min"}, {"tracks[0][value]", "0"},
                     {"tracks[1][element]", "cmi.core.score.raw"}, {"tracks[1][value]", "0"},
                     {"scoid", lms.scoId}, {"attempt", "1"}};
    // A braced list is evaluated from left to right, and the calls depend on it: the first must
    // find no attempt, the second opens attempt 1 and the third reads it. Moving an entry would
    // change the answers' shapes.
    std::vector<std::pair<std::string, Json>> shapes = {
        {"tracks before any attempt",
         call("mod_tamberol_get_tamberol_sco_tracks", {{"scoid", lms.scoId}, {"userid", lms.userId}, {"attempt", "0"}},
              lms.token)},
        {"opening attempt 1", call("mod_tamberol_insert_tamberol_tracks", opening, lms.token)},
        {"tracks of attempt 1",
         call("mod_tamberol_get_tamberol_sco_tracks", {{"scoid", lms.scoId}, {"userid", lms.userId}, {"attempt", "0"}},
              lms.token)},
        {"an attempt too far",
         call("mod_tamberol_insert_tamberol_tracks",
              {{"tracks[0][element]", "cmi.core.score.raw"}, {"tracks[0][value]", "1"}, {"scoid", lms.scoId},
               {"attempt", "9"}},
              lms.token)},
        {"another learner's tracks",
         call("mod_tamberol_get_tamberol_sco_tracks", {{"scoid", lms.scoId}, {"userid", lms.otherUserId}}, lms.token)},
        {"an unknown SCO", call("mod_tamberol_get_tamberol_sco_tracks", {{"scoid", "999"}, {"userid", lms.userId}}, lms.token)},
        {"a bad token", call("mod_tamberol_get_tamberol_sco_tracks", {{"scoid", lms.scoId}, {"userid", lms.userId}}, "x")},
        {"the bundle without a token", Shape(Get(lms.port, lms.linkPath + "&forcedownload=1").Json())},
        {"the bundle with a bad token", Shape(Get(lms.port, lms.linkPath + "&forcedownload=1&token=x").Json())},
    };
    UseHttps(Site().certificate);
    return shapes;
}

TEST(MoodleSite, TestLmsAnswersTheContractsCallsInThePluginsShapes) {
    REQUIRE_SITE();
    Lms::Server server({.webServiceToken = "0123456789abcdef0123456789abcdef"});
    ASSERT_EQ(server.Start().message, "");
    Lms::DemoSite demo = server.SeedDemo("Demo-Pass-1");
    // A second account is needed for the call that asks for another learner's tracks; the demo's
    // own user is the one signed in.
    std::int64_t other = server.GetSite().CreateUser({"other", "other-pass", "Other", "User", "o@x.invalid"});
    // Cutting the base address from the activity link leaves the path, the form in which the
    // Moodle endpoint below gives its link. The empty certificate selects plain HTTP.
    Endpoint testLms{server.Port(), "", server.GetSite().CreateToken(demo.userId), std::to_string(demo.userId),
                     std::to_string(other), std::to_string(demo.scoId),
                     server.ActivityLink(demo.activityId).substr(server.BaseUrl().size())};
    Endpoint moodle{Site().port, Site().certificate, Site().Token("learner5"), Id("learner5"), Id("learner2"), Scoid(),
                    "/mod/tamberol/resource.php?id=" + std::to_string(Site().cmId)};

    auto expected = ContractShapes(moodle);
    auto actual = ContractShapes(testLms);
    // An ASSERT, because the loop uses one index for both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Here the plug-in's answer is held against a refusal's shape instead of the test LMS's
        // answer: attempt 9 with only attempt 1 stored is past the plug-in's limit of 2.
        if (expected[i].first == "an attempt too far") {
            // The one difference kept: the test LMS takes any attempt up to 2^32 - 1, which the
            // client's tests of large attempt numbers rely on; the plug-in takes 1 to latest + 1.
            EXPECT_EQ(expected[i].second.dump(), Shape(Json::parse(Refused("invalid_parameter_exception"))).dump());
            continue;
        }
        EXPECT_EQ(actual[i].second.dump(), expected[i].second.dump()) << expected[i].first;
    }
    server.Stop();
}

// --- install and upgrade (last: it changes the site's copy of the plug-in) ------------------

TEST(MoodleSite, PluginIsInstalledAtItsVersionAndUpgradesToANewerOne) {
    REQUIRE_SITE();
    long version = Site().SourceVersion();
    // Stops before a version that wasn't read properly could match another failed reading or be
    // used for the upgrade.
    ASSERT_GT(version, 0);
    EXPECT_EQ(Site().InstalledVersion(), version);
    // Moodle upgrades a plug-in only when its version number is higher than the installed one, so
    // one more is the smallest step that makes it run.
    ASSERT_TRUE(Site().Upgrade(version + 1)) << "the upgrade failed";
    EXPECT_EQ(Site().InstalledVersion(), version + 1);
    // The functions answer as before.
    EXPECT_EQ(Refusal(Tracks(Site().Token("learner3"), Id("learner3"))), "");
}

}  // namespace

// The environment has to be registered before RUN_ALL_TESTS, which calls its SetUp ahead of the
// first case and its TearDown after the last. googletest takes ownership of the pointer and
// deletes it. InitGoogleTest comes first, as it takes options such as --gtest_filter out of argv.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new MoodleSiteEnvironment());
    return RUN_ALL_TESTS();
}
