/*
 * Sends real HTTP requests to a server on the loopback address and checks the result, error text,
 * status, body and progress that a request reports. A request makes no progress by itself: Send
 * registers it with a pump, and repeated calls to Pump drive it to its end. Most tests own their
 * pump and turn it by hand, while the last leaves that to the host's frames and the shared pump.
 * ActiveCount shows whether finished, aborted and destroyed requests have let go of the pump.
 */
#include "Platform/Net/WebRequest.h"

#include "Support/LoopbackServer.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Routines/Awaitables.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

// Bounds every waiting loop, so a request that never ends fails its test instead of blocking the
// run.
constexpr int kMaxPumps = 2000;

/// Pumps (waiting for network activity) until the request ends; false if it never does.
bool PumpUntilDone(WebRequestPump& pump, const WebRequest& request) {
    for (int i = 0; i < kMaxPumps && !request.IsDone(); ++i)
        pump.Pump(10);
    return request.IsDone();
}

TEST(WebRequestTest, ReturnsTheBodyAsTextAndBytesAndSendsItsHeaders) {
    LoopbackServer server;
    // The literal is split after A9 because a hex escape takes in every hex digit that follows,
    // and the a of the next part is one.
    const std::string body = "{\"name\":\"S\xC3\xA9" "ance\"}";
    server.SetAnswer({200, body});
    WebRequestPump pump;
    WebRequest request(server.BaseUrl() + "/webservice/rest/server.php?wsfunction=f&values[0]=20");
    request.SetRequestHeader("User-Agent", "MoodleMobile");
    request.SetRequestHeader("X-Probe", "1");
    EXPECT_EQ(request.DownloadProgress(), 0.0f);
    request.Send(pump);
    ASSERT_TRUE(PumpUntilDone(pump, request));

    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.ResponseCode(), 200);
    EXPECT_EQ(request.Text(), body);
    ASSERT_EQ(request.Data().size(), body.size());
    // Ten bytes come before it, from the opening brace to the S, so index 10 is the first byte of
    // the é.
    EXPECT_EQ(static_cast<unsigned char>(request.Data()[10]), 0xC3u);
    EXPECT_EQ(request.DownloadProgress(), 1.0f);
    EXPECT_EQ(pump.ActiveCount(), 0) << "released when the exchange ends";

    ASSERT_EQ(server.Requests().size(), 1u);
    const LoopbackServer::Request received = server.Requests()[0];
    // The square brackets reach the server as written, not percent-encoded.
    EXPECT_EQ(received.target, "/webservice/rest/server.php?wsfunction=f&values[0]=20");
    EXPECT_EQ(received.headers.at("User-Agent"), "MoodleMobile");
    EXPECT_EQ(received.headers.at("X-Probe"), "1");
}

TEST(WebRequestTest, ABodyPastItsCapEndsTheExchangeAsAFailureAndIsDropped) {
    LoopbackServer server;
    const struct {
        std::size_t body, cap;
        bool kept;
    } kCases[] = {{5000, 1000, false}, {1000, 1000, true}, {5000, 0, true}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.body) + " bytes, cap " + std::to_string(c.cap));
        server.SetAnswer({200, std::string(c.body, 'x'), "application/octet-stream"});
        WebRequestPump pump;
        WebRequest request(server.BaseUrl() + "/bundle");
        request.SetMaxBodySize(c.cap);
        request.Send(pump);
        ASSERT_TRUE(PumpUntilDone(pump, request));
        if (c.kept) {
            EXPECT_EQ(request.Result(), WebRequestResult::Success);
            EXPECT_EQ(request.Text().size(), c.body);
        } else {
            EXPECT_EQ(request.Result(), WebRequestResult::ConnectionError);
            // The size is spelled out because only the first case, with its cap of 1000, gets
            // here.
            EXPECT_EQ(request.Error(), "the answer is larger than 1000 bytes");
            EXPECT_TRUE(request.Text().empty());
        }
    }
}

TEST(WebRequestTest, ReportsFailuresWithTheTransportsText) {
    LoopbackServer server;
    server.SetHandler([](const LoopbackServer::Request& request) {
        if (request.path == "/missing")
            return LoopbackServer::Answer{404, "", "text/plain"};
        return LoopbackServer::Answer{500, R"({"error":"Boom","errorcode":"servererror"})"};
    });
    // Nothing listens on this port, so the connection fails before there is any answer and the
    // status stays 0.
    const std::string refused = "http://127.0.0.1:" + std::to_string(LoopbackServer::ClosedPort()) + "/x";
    struct Case {
        std::string url;
        WebRequestResult result;
        long status;
        std::string error;  // exact, or empty to only ask for some text
        std::string body;
    };
    const Case kCases[] = {
        {server.BaseUrl() + "/fails", WebRequestResult::ProtocolError, 500, "HTTP/1.1 500 Internal Server Error",
         R"({"error":"Boom","errorcode":"servererror"})"},
        {server.BaseUrl() + "/missing", WebRequestResult::ProtocolError, 404, "HTTP/1.1 404 Not Found", ""},
        {refused, WebRequestResult::ConnectionError, 0, "", ""},
        // Only HTTP and HTTPS are spoken; other schemes and broken URLs fail as connections.
        {"file:///etc/hostname", WebRequestResult::ConnectionError, 0, "", ""},
        {"http://", WebRequestResult::ConnectionError, 0, "", ""},
    };
    // One pump serves all cases in turn, so the count of 0 at the end shows that failed requests
    // are released too.
    WebRequestPump pump;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.url);
        WebRequest request(c.url);
        request.Send(pump);
        EXPECT_FALSE(request.IsDone()) << "an exchange never ends inside Send";
        ASSERT_TRUE(PumpUntilDone(pump, request));
        EXPECT_EQ(request.Result(), c.result);
        EXPECT_EQ(request.ResponseCode(), c.status);
        // The text for a failed connection comes from the transport and may vary, so it only has
        // to be there.
        if (c.error.empty())
            EXPECT_FALSE(request.Error().empty());
        else
            EXPECT_EQ(request.Error(), c.error);
        // The body of an error answer stays readable, as the JSON sent with status 500 shows.
        EXPECT_EQ(request.Text(), c.body);
    }
    EXPECT_EQ(pump.ActiveCount(), 0);
}

TEST(WebRequestTest, ReportsProgressWhileTheBodyArrives) {
    LoopbackServer server;
    constexpr std::size_t kTotal = 200000;
    server.ServeInTwoHalves(kTotal);
    WebRequestPump pump;
    WebRequest request(server.BaseUrl() + "/halves");
    request.Send(pump);
    // The server holds the second half back until the test has seen the first.
    for (int i = 0; i < kMaxPumps && request.DownloadProgress() < 0.5f; ++i)
        pump.Pump(10);
    EXPECT_FALSE(request.IsDone());
    // Half of the 200000 bytes have arrived, and the total is already known.
    EXPECT_FLOAT_EQ(request.DownloadProgress(), 0.5f);

    // Has to come after the checks above, since from here on the request can finish.
    server.ReleaseSecondHalf();
    ASSERT_TRUE(PumpUntilDone(pump, request));
    EXPECT_EQ(request.Result(), WebRequestResult::Success);
    EXPECT_EQ(request.Text().size(), kTotal);
    EXPECT_EQ(request.DownloadProgress(), 1.0f);
}

TEST(WebRequestTest, DisposingOrDestroyingInFlightAbortsAndReleases) {
    LoopbackServer server;
    server.ServeInTwoHalves(100000);
    WebRequestPump pump;
    WebRequest disposed(server.BaseUrl() + "/halves");
    disposed.Send(pump);
    // Waits for the first bytes, so that the disposal hits an exchange whose body is under way.
    for (int i = 0; i < kMaxPumps && disposed.DownloadProgress() == 0.0f; ++i)
        pump.Pump(10);
    disposed.Dispose();
    // The abort is visible at once, without another turn of the pump.
    EXPECT_EQ(disposed.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(disposed.Error(), "Request aborted");
    EXPECT_EQ(pump.ActiveCount(), 0);
    disposed.Dispose();  // a second time does nothing
    EXPECT_EQ(disposed.Error(), "Request aborted");

    {
        // The inner scope destroys the request while it is still active; the pump outside outlives
        // it and must have dropped it by then.
        auto destroyed = WebRequest::Get(server.BaseUrl() + "/halves");
        destroyed->Send(pump);
        pump.Pump(10);
        EXPECT_EQ(pump.ActiveCount(), 1);
    }
    EXPECT_EQ(pump.ActiveCount(), 0);
    pump.Pump(10);  // nothing left to drive
}

// Fetches a text inside a routine and notes the frames in which it sent the request and resumed.
class Waiter : public Component {
public:
    // The url is taken by value because the routine may still run after the caller's temporary
    // string is gone.
    Routine Fetch(std::string url) {
        // Held by the routine itself, so the request stays alive while the routine is suspended.
        auto request = WebRequest::Get(std::move(url));
        // Without an argument the request goes to the shared pump, which the host drives.
        request->Send();
        sentFrame = Time::frameCount();
        co_await WaitFor(*request);
        doneFrame = Time::frameCount();
        text = request->Text();
    }
    std::string text;
    // Both frames are -1 until set, which the test uses to tell that the routine hasn't finished.
    long long sentFrame = -1;
    long long doneFrame = -1;
};

TEST(WebRequestTest, TheHostPumpsTheSharedPumpForAWaitingRoutine) {
    LoopbackServer server;
    server.SetAnswer({200, "[]"});
    Host host;
    Waiter* waiter = Node::Create("Waiter")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->Fetch(server.BaseUrl() + "/list"));
    EXPECT_EQ(waiter->doneFrame, -1);
    ASSERT_TRUE(host.RunUntil([&] { return waiter->doneFrame >= 0; }, 1000));
    EXPECT_EQ(waiter->text, "[]");
    // The routine resumes in a later frame, never in the one that sent the request.
    EXPECT_GT(waiter->doneFrame, waiter->sentFrame);
    // The shared pump outlives this test, so it must be left without requests and without open
    // connections to a server that is about to go.
    EXPECT_EQ(WebRequestPump::Shared().ActiveCount(), 0);
    EXPECT_TRUE(WebRequestPump::Shared().CloseIdleConnections());
}

}  // namespace
