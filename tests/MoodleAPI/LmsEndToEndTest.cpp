/*
 * Drives the Moodle client over HTTPS against an LMS server that each test starts itself, and
 * compares the text line recorded for every answer. The helpers make a call, run host frames until
 * an event or an error is recorded, and hand that back to the test. The server takes its time from
 * the fixture, so a key can expire without waiting. One log capture spans each test, which lets
 * the tests also check that tokens, keys and passwords stay out of the log.
 */
#include "MoodleAPI/API/MoodleAPI.h"

#include "MoodleAPI/ClientRecorder.h"
#include "Lms/Server.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Net/WebRequest.h"
#include "Platform/Services/Application.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Moodle::MoodleAPI;

// The server is started with this token, and the QR-login request has to carry it: another value
// is answered with invalidtoken.
constexpr const char* kSiteToken = "fedcba9876543210fedcba9876543210";
constexpr const char* kPassword = "Demo-Pass-1";

/// Opens the client's query building to the test, which sends the QR-login call itself as the
/// login screen does.
class QueryProbe : public MoodleAPI {
public:
    using MoodleAPI::BuildQuery;
};

/// The client against the test LMS server on loopback, driven by a simulated-time host; the
/// whole host log is captured.
class LmsEndToEndTest : public testing::Test {
protected:
    // A failed ASSERT in here skips the test body, but TearDown still runs.
    void SetUp() override {
        // Over HTTPS, as the QR login needs; the client trusts the server's own certificate.
        server = std::make_unique<Lms::Server>(Lms::ServerOptions{.webServiceToken = kSiteToken, .tls = true});
        // An empty message means the server started; comparing the text makes a failure print its
        // reason.
        ASSERT_EQ(server->Start().message, "");
        Application::SetSetting("lms.cafile", server->CertificateFile());
        // The site asks this function for the time, so a later change of `now` moves the server's
        // clock. It is set before the demo data is seeded, so both run on the same time.
        server->GetSite().SetClock([this] { return now.load(); });
        demo = server->SeedDemo(kPassword);
        ASSERT_NE(demo.activityId, 0);
        api->SetHost(server->BaseUrl());
    }

    // The host goes first, then the pooled connections, and the server they lead to last. The
    // setting is cleared because it belongs to the process and would otherwise reach the next
    // test. A test may already have stopped the server, so Stop can run twice.
    void TearDown() override {
        host.reset();
        WebRequestPump::Shared().CloseIdleConnections();
        server->Stop();
        Application::SetSetting("lms.cafile", "");
    }

    /// Calls, runs frames until the client answers, and returns the one Event line.
    std::string Answer(const std::function<void()>& call) {
        // Drops what earlier calls recorded; otherwise the wait below would end at once with an
        // old answer.
        recorder.Clear();
        call();
        // An error ends the wait as well, so a failed call is reported by its code and not as a
        // timeout.
        EXPECT_TRUE(host->RunUntil([&] { return !recorder.events.empty() || !recorder.errors.empty(); }, 2000));
        // The streamed text is evaluated only when the expectation fails, so errors[0] is read
        // only when there is one.
        EXPECT_TRUE(recorder.errors.empty()) << recorder.errors[0].ErrorCode() << " - " << recorder.errors[0].Error();
        return recorder.events.empty() ? std::string() : recorder.events[0];
    }
    /// Calls, runs frames until the client answers, and returns the one error record.
    MoodleAPI::ErrorResponse Error(const std::function<void()>& call) {
        recorder.Clear();
        call();
        EXPECT_TRUE(host->RunUntil([&] { return !recorder.events.empty() || !recorder.errors.empty(); }, 2000));
        EXPECT_TRUE(recorder.events.empty()) << recorder.events[0];
        // Without a recorded error the caller gets a default record, and its comparison with the
        // expected code fails instead of reading past the end.
        return recorder.errors.empty() ? MoodleAPI::ErrorResponse() : recorder.errors[0];
    }

    /// The QR-login call of the login screen; returns the answer body.
    std::string QrLogin(const std::string& key, std::int64_t userId, const std::string& userAgent,
                        const std::string& siteToken = kSiteToken) {
        Moodle::ParameterList query;
        query.Add("wsfunction", "tool_mobile_get_tokens_for_qr_login");
        query.Add("wstoken", siteToken);
        query.Add("qrloginkey", key);
        query.Add("userid", std::to_string(userId));
        query.Add("moodlewsrestformat", "json");
        WebRequest request(server->BaseUrl() + "/webservice/rest/server.php?" + QueryProbe::BuildQuery(query));
        // The server looks for MoodleMobile in this header and answers apprequired when it is
        // absent.
        request.SetRequestHeader("User-Agent", userAgent);
        request.Send();
        EXPECT_TRUE(host->RunUntil([&] { return request.IsDone(); }, 2000));
        // A refused login must also arrive as a successful request: its error code stands in the
        // body, which the callers search.
        EXPECT_EQ(request.Result(), WebRequestResult::Success) << request.Error();
        return request.Text();
    }

    /// The token cut from a QR-login answer as the login screen cuts it; empty when none.
    static std::string TokenOf(const std::string& answer) {
        // The opening pattern is 8 characters long. In {"token":"ab","privatetoken":… it is found
        // at 2, so the value starts at 10; the end pattern is found at 12, and the 2 characters
        // between are "ab".
        std::size_t start = answer.find("token\":\"");
        std::size_t end = answer.find("\",\"privatetoken");
        // The last condition covers an answer in which the end pattern comes before the value;
        // without it the unsigned length below would wrap round to a huge number.
        if (start == std::string::npos || end == std::string::npos || end < start + 8)
            return {};
        return answer.substr(start + 8, end - start - 8);
    }

    // Declared first, so it is capturing before the other members are built and is destroyed after
    // them.
    LogCapture log;
    std::atomic<std::int64_t> now{1'750'000'000};
    std::unique_ptr<Lms::Server> server;
    Lms::DemoSite demo;
    // Built at once, before the node below is created; being optional, it can be destroyed in
    // TearDown ahead of the server.
    std::optional<Host> host{std::in_place};
    MoodleAPI* api = Node::Create("Lms")->AddComponent<MoodleAPI>();
    ClientRecorder recorder{*api};
};

// The steps build on each other: the QR login yields the token for the later calls, and the tracks
// stored on the way decide what the later reads return.
TEST_F(LmsEndToEndTest, AQrLoginThenEveryOperationRaisesItsEventWithTheAnswer) {
    std::string key = server->CreateQrLoginKey(demo.userId);
    std::string token = TokenOf(QrLogin(key, demo.userId, "Mozilla/5.0 (Linux; Android 14) MoodleMobile 4.4"));
    ASSERT_EQ(token.size(), 32u);
    api->UserId = std::to_string(demo.userId);

    EXPECT_EQ(Answer([&] { api->SetToken(token); }), "token " + token);
    const auto userId = static_cast<std::uint32_t>(demo.userId);
    const auto scoId = static_cast<std::uint32_t>(demo.scoId);
    const auto scormId = static_cast<std::uint32_t>(demo.scormId);
    const auto courseId = static_cast<std::uint32_t>(demo.courseId);

    EXPECT_EQ(Answer([&] { api->GetUser("id", api->UserId); }),
              "users Moodle.User -> Id: " + api->UserId + " Username: " + demo.username);
    EXPECT_EQ(Answer([&] { api->GetUser("username", demo.username); }),
              "users Moodle.User -> Id: " + api->UserId + " Username: " + demo.username);

    // No attempt yet: the latest is reported as 1, with nothing stored.
    std::string tracks = Answer([&] { api->GetScormScoTracks(scoId, userId); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(tracks.rfind("tracks ", 0), 0u) << tracks;
    // The number follows the 7 characters of "tracks "; with 1 reported, the new attempt is 2.
    const std::uint32_t attempt = static_cast<std::uint32_t>(std::stoul(tracks.substr(7))) + 1;

    std::string inserted = Answer([&] {
        api->InsertScormTracks(scoId, attempt,
                               {{"cmi.core.score.min", "0"}, {"cmi.core.score.max", "100"}, {"cmi.core.score.raw", "0"}});
    });
    ASSERT_EQ(inserted.rfind("inserted ", 0), 0u) << inserted;
    // The new track ids are not known beforehand, so they are only counted: two commas separate
    // three ids.
    EXPECT_EQ(std::count(inserted.begin(), inserted.end(), ','), 2) << inserted;
    // Asks the server directly, past the client. The expected order is by element name (max, min,
    // raw), not the order sent (min, max, raw).
    EXPECT_EQ(server->Tracks(demo.userId, demo.scoId, attempt),
              (std::vector<Lms::Track>{{"cmi.core.score.max", "100"}, {"cmi.core.score.min", "0"}, {"cmi.core.score.raw", "0"}}));

    // The tracks read back once a status is stored, by element name.
    EXPECT_EQ(Answer([&] {
                  // Writes to the same attempt again: the status is new, and the raw score
                  // replaces the stored 0.
                  api->InsertScormTracks(scoId, attempt,
                                         {{"cmi.core.lesson_status", "incomplete"}, {"cmi.core.score.raw", "42.5"}});
              }).rfind("inserted ", 0),
              0u);
    // Both inserts merged: max and min come from the first, status and raw score from the second.
    const std::string stored = "tracks " + std::to_string(attempt) +
                               " cmi.core.lesson_status=incomplete,cmi.core.score.max=100,cmi.core.score.min=0,"
                               "cmi.core.score.raw=42.5";
    EXPECT_EQ(Answer([&] { api->GetScormScoTracks(scoId, userId, static_cast<std::int32_t>(attempt)); }), stored);
    EXPECT_EQ(Answer([&] { api->GetScormScoTracks(scoId, userId); }), stored) << "attempt 0: the latest";
    // Counts the attempts that have tracks, not the highest number: only attempt 2 was stored, so
    // the count is 1.
    EXPECT_EQ(Answer([&] { api->GetScormAttemptCount(scormId, userId); }), "attempts 1");

    const std::string scorm = "scorms " + std::to_string(scormId) + ":" + server->GetSite().FindScorm(demo.scormId)->name;
    // The site has one package, so asking without a course and asking for its course must give the
    // same line.
    EXPECT_EQ(Answer([&] { api->GetScorms(); }), scorm);
    EXPECT_EQ(Answer([&] { api->GetScorms({courseId}); }), scorm);
    std::string scoes = "scoes ";
    // "scoes " has 6 characters, so the comma is put before each row but the first.
    for (const Lms::ScoRecord& row : server->GetSite().Scoes(demo.scormId))
        scoes += (scoes.size() > 6 ? "," : "") + std::to_string(row.id) + ":" + row.title;
    EXPECT_EQ(Answer([&] { api->GetScormScoes(scormId); }), scoes);
    // Only the prefix and the presence of the SCO's id are checked, not the whole line.
    std::string userData = Answer([&] { api->GetScormUserData(scormId, static_cast<std::int32_t>(attempt)); });
    EXPECT_EQ(userData.rfind("userdata ", 0), 0u) << userData;
    EXPECT_NE(userData.find(std::to_string(scoId) + ":"), std::string::npos) << userData;
    EXPECT_EQ(Answer([&] { api->ScormLaunchSco(scormId, scoId); }), "launched true");
    EXPECT_EQ(Answer([&] { api->ScormView(scormId); }), "viewed true");
    std::string contents = Answer([&] { api->ScormGetCourseContent(courseId); });
    EXPECT_EQ(contents.rfind("contents [", 0), 0u) << contents;
    EXPECT_NE(contents.find("\"modules\""), std::string::npos);

    std::string fromPassword = Answer([&] { api->GetToken(demo.username, kPassword); });
    // Token() is read after the answer, so the event and the client's own state must agree; the
    // length check below rules out that both are empty.
    EXPECT_EQ(fromPassword, "token " + api->Token());
    EXPECT_EQ(api->Token().size(), 32u);

    // Nothing secret reached the log on the way.
    for (const std::string& secret : {token, key, api->Token(), std::string(kSiteToken), std::string(kPassword)})
        EXPECT_FALSE(log.Contains(secret)) << log.Text();
}

}  // namespace

namespace {

TEST_F(LmsEndToEndTest, FailedCallsRaiseOnErrorAndNotTheirEvent) {
    // The token event this raises has to come before Error clears the recorder, because Error
    // accepts no event.
    api->SetToken("00000000000000000000000000000000");
    MoodleAPI::ErrorResponse badToken = Error([&] { api->ScormView(static_cast<std::uint32_t>(demo.scormId)); });
    EXPECT_EQ(badToken.ErrorCode(), "invalidtoken");
    EXPECT_FALSE(badToken.Error().empty());

    MoodleAPI::ErrorResponse badPassword = Error([&] { api->GetToken(demo.username, "not the password"); });
    EXPECT_EQ(badPassword.ErrorCode(), "invalidlogin");
    EXPECT_EQ(api->Token(), "00000000000000000000000000000000") << "an error leaves the token";

    // Without a listener the client logs one error line, and nothing else happens; also once
    // the server is gone and the connection is refused.
    recorder.StopRecordingErrors();
    // With no error listener, the log is the only sign that the client has answered. Ten more
    // frames follow the first line so that a second line or a late event would still be noticed.
    auto loggedError = [&](const std::function<void()>& call) {
        recorder.Clear();
        log.Clear();
        call();
        EXPECT_TRUE(host->RunUntil([&] { return !log.Lines().empty(); }, 2000));
        host->RunFrames(10);
        EXPECT_TRUE(recorder.events.empty());
        EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
        // With nothing logged, the returned line has type Log, so the caller's check for Error
        // fails.
        return log.Lines().empty() ? LogCapture::Line{LogType::Log, ""} : log.Lines()[0];
    };
    LogCapture::Line line = loggedError(
        [&] { api->GetScormAttemptCount(static_cast<std::uint32_t>(demo.scormId), static_cast<std::uint32_t>(demo.userId)); });
    EXPECT_EQ(line.type, LogType::Error);
    EXPECT_EQ(line.message.rfind("Error: invalidtoken - ", 0), 0u) << line.message;

    // Closes kept connections first, so the next call has to open a new one and is refused.
    WebRequestPump::Shared().CloseIdleConnections();
    server->Stop();
    line = loggedError([&] { api->ScormView(1); });
    EXPECT_EQ(line.type, LogType::Error);
    EXPECT_EQ(line.message.rfind("Error: httperror - ", 0), 0u) << line.message;
    // The reason after the prefix is not fixed here; it must only not be empty.
    EXPECT_GT(line.message.size(), std::string("Error: httperror - ").size());
    EXPECT_FALSE(log.Contains("00000000000000000000000000000000"));
}

// Every case has a key of its own, all created at the same site time, so that each refusal has a
// single cause.
TEST_F(LmsEndToEndTest, TheQrLoginRefusesExpiredReusedOrForeignKeysAndOtherAgents) {
    const std::string kMobile = "MoodleMobile";
    std::int64_t other = server->GetSite().CreateUser({"other", "Other-Pass-1", "Olga", "Other", "other@vontra.invalid"});
    ASSERT_NE(other, 0);

    std::string reused = server->CreateQrLoginKey(demo.userId);
    // The first use must succeed; it is what uses the key up for the first case.
    ASSERT_EQ(TokenOf(QrLogin(reused, demo.userId, kMobile)).size(), 32u);
    std::string foreign = server->CreateQrLoginKey(other);
    std::string forBrowser = server->CreateQrLoginKey(demo.userId);
    std::string badSite = server->CreateQrLoginKey(other);
    std::string expired = server->CreateQrLoginKey(demo.userId);
    // The login is kept as a function so that it runs inside the loop, in table order. The case
    // that moves the clock must stay last, since it would age the other keys too.
    struct Case {
        const char* what;
        std::function<std::string()> answer;
        const char* errorcode;
    };
    const Case kCases[] = {
        {"a key used before", [&] { return QrLogin(reused, demo.userId, kMobile); }, "invalidkey"},
        {"another user's key", [&] { return QrLogin(foreign, demo.userId, kMobile); }, "invalidkey"},
        {"no MoodleMobile agent", [&] { return QrLogin(forBrowser, demo.userId, "Mozilla/5.0"); }, "apprequired"},
        {"a wrong site token", [&] { return QrLogin(badSite, other, kMobile, "0123456789abcdef0123456789abcdef"); },
         "invalidtoken"},
        {"a key past its 600 s",
         [&] {
             // One second past the lifetime: with 600 s, the clock goes from 1750000000 to
             // 1750000601.
             now += Lms::Site::kQrLoginKeyLifetime + 1;
             return QrLogin(expired, demo.userId, kMobile);
         },
         "expiredkey"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string answer = c.answer();
        // The quotes round the code make the whole code match, not just a part of it.
        EXPECT_NE(answer.find(std::string("\"errorcode\":\"") + c.errorcode + "\""), std::string::npos) << answer;
        // No privatetoken in the answer means that the refusal handed out no login.
        EXPECT_EQ(answer.find("privatetoken"), std::string::npos) << answer;
    }
    for (const std::string& key : {reused, foreign, forBrowser, badSite, expired})
        EXPECT_FALSE(log.Contains(key));
}

}  // namespace
