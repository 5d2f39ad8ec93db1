/*
 * Runs the client against a real HTTP server on the loopback interface, from the call to the Event
 * or error it raises. A test sets the server's answer, calls an operation, then runs host frames
 * until the recorder has noted an outcome, and compares the recorded lines, the request target or
 * the log. The recorder's two lists are shared by the fixture's helpers and keep growing, so they
 * have to be emptied between cases. Setting a token also records an Event, which is why several
 * tests clear the list straight after it.
 */
#include "MoodleAPI/API/MoodleAPI.h"

#include "MoodleAPI/ClientRecorder.h"
#include "Support/LoopbackServer.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Log/LogCapture.h"
#include "Platform/Net/WebRequestPump.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using Moodle::MoodleAPI;

// Rest() writes this value into the targets it builds, so a test that compares targets has to set
// it on the client first.
constexpr const char* kToken = "0123456789abcdef0123456789abcdef";

/// A client in a simulated-time host, talking to a loopback server.
class MoodleAPITest : public testing::Test {
protected:
    MoodleAPITest() { api->SetHost(server.BaseUrl()); }
    ~MoodleAPITest() override {
        // Left to themselves the members would go in reverse order, the recorder before the host
        // whose client raises into it. Ending the host first avoids that. The pump is not part of
        // the fixture, so its idle connections are closed here while the server still exists.
        host.reset();
        WebRequestPump::Shared().CloseIdleConnections();
    }

    /// Runs frames until `count` Events or errors have come, and a few frames more to show
    /// that nothing else follows.
    void RunUntilAnswered(std::size_t count = 1) {
        // The count is a total over both lists, not the number of new entries: with an old entry
        // left in either, the default wait ends at once. A failed ASSERT leaves this helper but
        // not the test that called it.
        ASSERT_TRUE(host->RunUntil([&] { return events.size() + errors.size() >= count; }, 2000));
        host->RunFrames(3);
    }

    /// Runs `call` against an answer of the server, then checks that exactly the Event line
    /// `event` came, or, when it is empty, exactly one error with this code and text.
    void ExpectOutcome(LoopbackServer::Answer answer, const std::function<void()>& call, const std::string& event,
                       const std::string& errorcode = {}, const std::string& error = {}) {
        // Old outcomes would satisfy the wait below before the new answer has come.
        recorder.Clear();
        server.SetAnswer(std::move(answer));
        call();
        RunUntilAnswered();
        // The recorder's lines start with a word such as "scorms ", so even an Event without
        // content is not empty and can't be mistaken for the error case.
        if (!event.empty()) {
            EXPECT_EQ(events, std::vector<std::string>{event});
            EXPECT_TRUE(errors.empty());
            return;
        }
        EXPECT_TRUE(events.empty());
        // Has to be an ASSERT, since the next lines read the first element.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].ErrorCode(), errorcode);
        EXPECT_EQ(errors[0].Error(), error);
    }

    // Declaration order matters from here on. The server comes first, so it is destroyed last; the
    // host exists before the node is created, and the recorder needs the finished client.
    LoopbackServer server;
    // Optional so that the destructor can end the host ahead of the other members; in_place builds
    // it at once.
    std::optional<Host> host{std::in_place};
    Node* node = Node::Create("Lms");
    MoodleAPI* api = node->AddComponent<MoodleAPI>();
    ClientRecorder recorder{*api};
    // References into the recorder, not copies: clearing one of these empties the recorder's own
    // list.
    std::vector<std::string>& events = recorder.events;
    std::vector<MoodleAPI::ErrorResponse>& errors = recorder.errors;
};

// Builds the request target expected for a REST call, with the operation's own parameters ahead of
// the three common keys. With no parameters the separator is dropped too, giving "?wstoken=" and
// not "?&wstoken=".
std::string Rest(const std::string& parameters, const std::string& function) {
    return "/webservice/rest/server.php?" + parameters + (parameters.empty() ? "" : "&") + "wstoken=" + kToken +
           "&wsfunction=" + function + "&moodlewsrestformat=json";
}

TEST_F(MoodleAPITest, EachOperationSendsItsQueryAndRaisesItsEventWithTheAnswer) {
    struct Case {
        std::function<void(MoodleAPI&)> call;
        std::string target;
        std::string answer;
        std::string event;
    };
    // Several rows pin down the defaults. GetScorms() without ids sends no courseids, while an
    // omitted organization is sent empty, and an omitted attempt or scoid is sent as 0. The
    // attempt in the tracks Event comes from the answer: 0 is asked for and 3 is reported. In
    // "userdata 7:1/0" the sco with id 7 has one userdata entry and no defaultdata. Token requests
    // go to another path and carry no wstoken.
    const Case kCases[] = {
        {[](MoodleAPI& a) { a.GetScorms(); }, Rest("", "mod_scorm_get_scorms_by_courses"),
         R"({"scorms":[{"id":3,"name":"Sample SCORM"},{"id":4,"name":"B"}],"options":[],"warnings":[]})",
         "scorms 3:Sample SCORM,4:B"},
        {[](MoodleAPI& a) { a.GetScorms({2, 7}); }, Rest("courseids[0]=2&courseids[1]=7", "mod_scorm_get_scorms_by_courses"),
         R"({"scorms":[],"warnings":[]})", "scorms "},
        {[](MoodleAPI& a) { a.GetScormAttemptCount(5, 20); },
         Rest("scormid=5&userid=20", "mod_scorm_get_scorm_attempt_count"), R"({"attemptscount":2,"warnings":[]})",
         "attempts 2"},
        {[](MoodleAPI& a) { a.GetScormScoes(3); }, Rest("scormid=3&organization=", "mod_scorm_get_scorm_scoes"),
         R"({"scoes":[{"id":6,"title":"Sample"},{"id":7,"title":"Lesson 1"}],"warnings":[]})", "scoes 6:Sample,7:Lesson 1"},
        {[](MoodleAPI& a) { a.GetScormScoes(3, "ORG 1"); }, Rest("scormid=3&organization=ORG%201", "mod_scorm_get_scorm_scoes"),
         R"({"scoes":[]})", "scoes "},
        {[](MoodleAPI& a) { a.GetScormScoTracks(57, 20); },
         Rest("scoid=57&userid=20&attempt=0", "mod_tamberol_get_tamberol_sco_tracks"),
         R"({"data":{"attempt":3,"tracks":[{"element":"cmi.core.score.raw","value":"50"}]},"warnings":[]})",
         "tracks 3 cmi.core.score.raw=50"},
        {[](MoodleAPI& a) { a.GetScormScoTracks(57, 20, -1); },
         Rest("scoid=57&userid=20&attempt=-1", "mod_tamberol_get_tamberol_sco_tracks"), R"({"data":{"attempt":1}})",
         "tracks 1 "},
        {[](MoodleAPI& a) { a.GetScormUserData(3, 1); }, Rest("scormid=3&attempt=1", "mod_scorm_get_scorm_user_data"),
         R"({"data":[{"scoid":7,"userdata":[{"element":"status","value":""}],"defaultdata":[]}],"warnings":[]})",
         "userdata 7:1/0"},
        {[](MoodleAPI& a) { a.InsertScormTracks(57, 3, {{"cmi.core.score.min", "0"}, {"cmi.core.score.max", "100"}}); },
         Rest("tracks[0][element]=cmi.core.score.min&tracks[0][value]=0&tracks[1][element]=cmi.core.score.max"
              "&tracks[1][value]=100&scoid=57&attempt=3",
              "mod_tamberol_insert_tamberol_tracks"),
         R"({"trackids":[311,312],"warnings":[]})", "inserted 311,312"},
        {[](MoodleAPI& a) { a.ScormLaunchSco(3); }, Rest("scormid=3&scoid=0", "mod_scorm_launch_sco"),
         R"({"status":true,"warnings":[]})", "launched true"},
        {[](MoodleAPI& a) { a.ScormLaunchSco(3, 7); }, Rest("scormid=3&scoid=7", "mod_scorm_launch_sco"),
         R"({"status":false})", "launched false"},
        {[](MoodleAPI& a) { a.ScormView(3); }, Rest("scormid=3", "mod_scorm_view_scorm"), R"({"status":true,"warnings":[]})",
         "viewed true"},
        {[](MoodleAPI& a) { a.ScormGetCourseContent(2); }, Rest("courseid=2", "core_course_get_contents"),
         R"([{"id":11,"name":"General","modules":[]}])", R"(contents [{"id":11,"name":"General","modules":[]}])"},
        {[](MoodleAPI& a) { a.GetUser("id", "20"); }, Rest("field=id&values[0]=20", "core_user_get_users_by_field"),
         R"([{"id":20,"username":"learner","fullname":"Lea Learner"}])", "users Moodle.User -> Id: 20 Username: learner"},
        {[](MoodleAPI& a) { a.GetUser("username", "a&b=c+d#e f\xC3\xA9"); },
         Rest("field=username&values[0]=a%26b%3Dc%2Bd%23e%20f%C3%A9", "core_user_get_users_by_field"), "[]", "users "},
        {[](MoodleAPI& a) { a.GetToken("learner", "p&ss w\xC3\xB6rd"); },
         "/login/token.php?username=learner&password=p%26ss%20w%C3%B6rd&service=moodle_mobile_app",
         R"({"token":"d4f1c7a0e9b2436f8a1c5e7b9d0f2a3c","privatetoken":null})", "token d4f1c7a0e9b2436f8a1c5e7b9d0f2a3c"},
        {[](MoodleAPI& a) { a.GetToken("learner", "pw", "custom_service"); },
         "/login/token.php?username=learner&password=pw&service=custom_service", R"({"token":"e5"})", "token e5"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.target);
        // Set again for each row, because the token rows work on the same client. This raises a
        // token Event itself, so the list must be cleared after it, not before.
        api->SetToken(kToken);
        events.clear();
        server.ClearRequests();
        server.SetAnswer({200, c.answer});

        c.call(*api);
        // No frame has run since the call, so an Event here would mean that the client raised it
        // from inside the operation.
        EXPECT_TRUE(events.empty()) << "answers arrive on a later frame";
        RunUntilAnswered();
        // Exactly one request, so a retry or a duplicate send would fail here as well.
        ASSERT_EQ(server.Requests().size(), 1u);
        EXPECT_EQ(server.Requests()[0].target, c.target);
        EXPECT_EQ(events, std::vector<std::string>{c.event});
        EXPECT_TRUE(errors.empty());
    }
}

TEST_F(MoodleAPITest, ErrorsRaiseOnErrorWithAUsefulRecordAndNeverTheEvent) {
    struct Case {
        int status;
        std::string body;
        std::string event;  // empty: an error with this code and text instead
        std::string errorcode;
        std::string error;
    };
    // The record's text is its error field, or its message when there is no error field. The same
    // body can end differently by status: {"error":"x"} with 200 does not match the error pattern
    // and has no status field, so it gives "viewed false", whereas {"error":"not here"} with 404
    // is an error that takes the code httperror for want of its own.
    const Case kCases[] = {
        {200, R"({"error":"x","errorcode":"y"})", "", "y", "x"},
        {200, R"({"error":"Invalid token - token not found","errorcode":"invalidtoken","stacktrace":null,"debuginfo":null,"reproductionlink":null})",
         "", "invalidtoken", "Invalid token - token not found"},
        // A REST exception answer is an error too: its message becomes the record's text.
        {200, R"({"exception":"moodle_exception","errorcode":"invalidtoken","message":"Invalid token - token not found"})",
         "", "invalidtoken", "Invalid token - token not found"},
        {200, R"({"exception":"e","errorcode":"y","message":"m"})", "", "y", "m"},
        // The error pattern without a readable record.
        {200, R"({"error":"cut short",)", "", "invalidresponse", "Unreadable answer from the LMS"},
        // HTTP error statuses: the LMS's record when the body has one, else the status line.
        {500, R"({"exception":"coding_exception","errorcode":"codingerror","message":"Boom","debuginfo":"at line 3"})",
         "", "codingerror", "Boom"},
        {403, R"({"error":"Access control exception","errorcode":"accessexception","stacktrace":null})",
         "", "accessexception", "Access control exception"},
        {500, "<html><body>Internal error</body></html>", "", "httperror", "HTTP/1.1 500 Internal Server Error"},
        {503, "", "", "httperror", "HTTP/1.1 503 Service Unavailable"},
        {404, R"({"error":"not here"})", "", "httperror", "not here"},
        // Results: the Event comes with what the answer holds.
        {200, R"({"error":"x"})", "viewed false"},
        {200, R"({"status":true})", "viewed true"},
        {200, "not JSON at all", "", "invalidresponse", "The LMS answer is not JSON"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        // ScormView stands in for the other operations here; its result is a single flag, which
        // keeps the expected Event lines short.
        ExpectOutcome({c.status, c.body}, [&] { api->ScormView(3); }, c.event, c.errorcode, c.error);
    }
}

TEST_F(MoodleAPITest, AnHtmlPageWithStatus200RaisesOnErrorForEveryOperationAndNoEvent) {
    // What a proxy or a maintenance page answers in place of the LMS.
    const std::function<void(MoodleAPI&)> kCalls[] = {
        [](MoodleAPI& a) { a.GetScorms(); },
        [](MoodleAPI& a) { a.GetScormAttemptCount(5, 20); },
        [](MoodleAPI& a) { a.GetScormScoes(3); },
        [](MoodleAPI& a) { a.GetScormScoTracks(57, 20); },
        [](MoodleAPI& a) { a.GetScormUserData(3, 1); },
        [](MoodleAPI& a) { a.InsertScormTracks(57, 3, {{"cmi.core.score.raw", "50.00"}}); },
        [](MoodleAPI& a) { a.ScormLaunchSco(3); },
        [](MoodleAPI& a) { a.ScormView(3); },
        [](MoodleAPI& a) { a.ScormGetCourseContent(2); },
        [](MoodleAPI& a) { a.GetUser("id", "20"); },
        [](MoodleAPI& a) { a.GetToken("learner", "pw"); },
    };
    // The token Event this raises is removed by the Clear at the start of the loop.
    api->SetToken(kToken);
    server.SetAnswer({200, "<!DOCTYPE html><html><body><h1>Site under maintenance</h1></body></html>", "text/html"});
    int index = 0;
    for (const auto& call : kCalls) {
        // The trace shows the position in kCalls, counted from 0, since the calls have no names of
        // their own.
        SCOPED_TRACE(index++);
        recorder.Clear();
        call(*api);
        RunUntilAnswered();
        EXPECT_TRUE(events.empty());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].ErrorCode(), "invalidresponse");
        // The wording is left open because it differs between operations: a user lookup speaks of
        // an array of users, ScormView of an answer that is not JSON.
        EXPECT_FALSE(errors[0].Error().empty());
    }
    // GetToken is the last call in the list, so a page wrongly taken for a token would show here.
    EXPECT_EQ(api->Token(), kToken) << "the token call left the token as it was";
}

TEST_F(MoodleAPITest, AnInsertionTellsItsCallerWhenItIsAnswered) {
    struct Case {
        LoopbackServer::Answer answer;
        bool stored;
    };
    // False covers three kinds of failure: an exception record from the LMS, an HTTP error status
    // and a page that is not JSON.
    const Case kCases[] = {
        {{200, R"({"trackids":[4],"warnings":[]})"}, true},
        {{200, R"({"exception":"moodle_exception","errorcode":"wsaccessusersuspended","message":"Refused"})"}, false},
        {{503, ""}, false},
        {{200, "<html></html>", "text/html"}, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.answer.body);
        recorder.Clear();
        server.SetAnswer(c.answer);
        // The callback holds a reference to this local, so the answer must have come before the
        // round ends.
        std::vector<std::string> seen;
        api->InsertScormTracks(57, 3, {{"cmi.core.score.raw", "10.00"}}, [&](bool stored) {
            // After the client's own Event or error.
            seen.push_back(std::string(stored ? "stored" : "refused") + " after " +
                           std::to_string(events.size() + errors.size()));
        });
        RunUntilAnswered();
        // One entry proves that the callback ran once, and the number in it proves the order:
        // "stored after 1" means the Event was already recorded, "after 0" would mean that the
        // callback came first.
        EXPECT_EQ(seen, std::vector<std::string>{std::string(c.stored ? "stored" : "refused") + " after 1"});
        EXPECT_EQ(events.size(), c.stored ? 1u : 0u);
    }
}

TEST_F(MoodleAPITest, ARefusedConnectionRaisesOnErrorWithTheTransportsText) {
    // Replaces the loopback address set by the fixture with a port on which nothing listens, so
    // the failure comes from the transport and there is no HTTP status.
    api->SetHost("http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()));
    api->GetScormScoTracks(57, 20);
    RunUntilAnswered();
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ErrorCode(), "httperror");
    EXPECT_FALSE(errors[0].Error().empty());
    // The parameter's name is searched for, not a token value, so this finds a quoted request URL
    // even though no token is set here.
    EXPECT_EQ(errors[0].Error().find("wstoken"), std::string::npos);
}

TEST_F(MoodleAPITest, WithoutAnOnErrorListenerTheErrorIsLoggedOnceWithoutTheToken) {
    // With the recorder's error listener gone, the errors list stays empty, so RunUntilAnswered
    // can't be used to wait for a failure from here on.
    recorder.StopRecordingErrors();
    api->SetToken(kToken);
    events.clear();
    struct Case {
        std::string body;
        std::string line;
    };
    // In the second row the LMS repeats the token inside its own error text; the logged line must
    // show *** in its place and leave the other words alone.
    const Case kCases[] = {
        {R"({"error":"Invalid token - token not found","errorcode":"invalidtoken","stacktrace":null})",
         "Error: invalidtoken - Invalid token - token not found"},
        {std::string(R"({"error":"Token )") + kToken + R"( has expired","errorcode":"accessexception"})",
         "Error: accessexception - Token *** has expired"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body);
        server.SetAnswer({200, c.body});
        // Created anew in each round, so the count of one below covers this call's lines alone.
        LogCapture log;
        api->GetScormAttemptCount(5, 20);
        host->RunFrames(200);  // nothing to wait for: the answer is only logged
        ASSERT_EQ(log.Lines().size(), 1u) << log.Text();
        EXPECT_EQ(log.Lines()[0].type, LogType::Error);
        EXPECT_EQ(log.Lines()[0].message, c.line);
        EXPECT_FALSE(log.Contains(kToken));
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(MoodleAPITest, ListenersOfDestroyedObjectsDontCountAndTheErrorIsLogged) {
    recorder.StopRecordingErrors();
    Node* screen = Node::Create("Screen");
    int heard = 0;
    // The listener belongs to the screen node, which is destroyed before the call. If it still
    // counted as a listener, the error would be neither heard nor logged.
    api->OnError.AddListener(screen, "error", [&](MoodleAPI*, const MoodleAPI::ErrorResponse&) { ++heard; });
    Object::Destroy(screen);
    server.SetAnswer({200, R"({"exception":"moodle_exception","errorcode":"wsaccessusersuspended","message":"Refused"})"});
    // No frame runs between the destruction and the call, so the listener has to be discounted
    // without waiting for one.
    LogCapture log;
    api->ScormView(3);
    host->RunFrames(200);
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(log.Count("Error: wsaccessusersuspended - Refused"), 1) << log.Text();
}

TEST_F(MoodleAPITest, AUserLookupAnswerThatIsNotAnArrayRaisesOnError) {
    struct Case {
        std::string body;
        std::string event;  // empty: an error with this code and text instead
        std::string errorcode;
        std::string error;
    };
    // An empty array is a valid answer meaning that no user matched, and raises the Event with no
    // users. A single user object is valid JSON but still refused, because the answer must be an
    // array. An exception record keeps its own code instead of being reported as a wrong shape.
    const Case kCases[] = {
        {"[]", "users ", "", ""},
        {R"([{"id":20,"username":"a"},{"id":21,"username":"b"}])",
         "users Moodle.User -> Id: 20 Username: a,Moodle.User -> Id: 21 Username: b", "", ""},
        {R"({"id":20,"username":"a"})", "", "invalidresponse", "The LMS answer is not a JSON array of users"},
        {"<html>maintenance</html>", "", "invalidresponse", "The LMS answer is not a JSON array of users"},
        {R"({"exception":"invalid_parameter_exception","errorcode":"invalidparameter","message":"Invalid parameter value detected"})",
         "", "invalidparameter", "Invalid parameter value detected"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.body);
        ExpectOutcome({200, c.body}, [&] { api->GetUser("id", "20"); }, c.event, c.errorcode, c.error);
    }
}

TEST_F(MoodleAPITest, CallsInFlightAtOnceAreEachAnsweredOnce) {
    server.SetAnswer({200, R"({"status":true})"});
    // All five calls are made before a frame runs, so none can have been answered when the next
    // starts.
    for (int i = 0; i < 5; ++i)
        api->ScormView(static_cast<std::uint32_t>(i));
    EXPECT_TRUE(events.empty());
    RunUntilAnswered(5);
    // Five equal lines, after the extra frames of the wait, rule out both a lost answer and one
    // delivered twice.
    EXPECT_EQ(events, std::vector<std::string>(5, "viewed true"));
    EXPECT_EQ(server.Requests().size(), 5u);
    // Answered exchanges must also be released by the pump, not merely reported.
    EXPECT_EQ(WebRequestPump::Shared().ActiveCount(), 0);
}

TEST_F(MoodleAPITest, SetTokenRaisesBeforeReturningAndAListenerAddedMeanwhileWaits) {
    int late = 0;
    // Adds a second listener while the Event is being raised. The raise in progress must not reach
    // it, so late stays 0 after the first token and becomes 1 after the second.
    api->OnTokenRetrieved.AddListener(this, "adder", [&](MoodleAPI* sender) {
        sender->OnTokenRetrieved.AddListener(this, "late", [&](MoodleAPI*) { ++late; });
    });
    api->SetToken("first");
    // Checked without running a frame: SetToken raises the Event before it returns, unlike the
    // operations that wait for the server.
    EXPECT_EQ(events, std::vector<std::string>{"token first"});
    EXPECT_EQ(late, 0);
    EXPECT_EQ(api->Token(), "first");
    // Removed by the same owner and name it was added with, so the second raise reaches the late
    // listener without adding another.
    api->OnTokenRetrieved.RemoveListener(this, "adder");
    api->SetToken("second");
    EXPECT_EQ(late, 1);
}

TEST_F(MoodleAPITest, AFailedTokenRequestLeavesTheTokenAsItWas) {
    // A known token is needed beforehand, otherwise an unchanged value and a wiped one would look
    // the same at the end.
    api->SetToken(kToken);
    events.clear();
    server.SetAnswer({200, R"({"error":"Invalid login, please try again","errorcode":"invalidlogin","stacktrace":null,"debuginfo":null,"reproductionlink":null})"});
    api->GetToken("learner", "wrong");
    RunUntilAnswered();
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ErrorCode(), "invalidlogin");
    EXPECT_EQ(api->Token(), kToken);
}

TEST_F(MoodleAPITest, DeactivatingTheClientStopsItsExchangesWithoutCallbacks) {
    // The answer stays half-sent until released, so the exchange is surely in flight.
    server.ServeInTwoHalves(1000);
    api->ScormView(3);
    // Waits for the server to see the request, since no Event or error can come while the answer
    // is held back.
    ASSERT_TRUE(host->RunUntil([&] { return !server.Requests().empty(); }, 2000));
    host->RunFrames(3);
    node->SetActive(false);
    // No frame has run since the deactivation, so the exchange must be released within SetActive
    // itself.
    EXPECT_EQ(WebRequestPump::Shared().ActiveCount(), 0) << "the stopped exchange is released";
    // The rest of the answer is let go after the stop, and the frames that follow give a late
    // callback the chance to show itself.
    server.ReleaseSecondHalf();
    host->RunFrames(50);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(errors.empty());

    server.ServeInTwoHalves(0);
    server.SetAnswer({200, R"({"status":true})"});
    // Deactivation is not final: the same client takes a new call once its node is active again,
    // and the single Event shows that the stopped call does not come back.
    node->SetActive(true);
    api->ScormView(3);
    RunUntilAnswered();
    EXPECT_EQ(events, std::vector<std::string>{"viewed true"});
}

TEST_F(MoodleAPITest, InstanceIsTheClientCreatedLast) {
    EXPECT_EQ(MoodleAPI::Instance(), api);
    Node* other = Node::Create("Other");
    auto* second = other->AddComponent<MoodleAPI>();
    EXPECT_EQ(MoodleAPI::Instance(), second);
    Object::Destroy(other);
    host->Frame();
    // The fixture's client is still alive, yet Instance does not fall back to it: destroying the
    // latest client leaves null, so callers must be ready for that.
    EXPECT_EQ(MoodleAPI::Instance(), nullptr);
}

}  // namespace
