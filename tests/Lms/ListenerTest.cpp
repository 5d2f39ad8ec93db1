// The test LMS's HTTP layer against slow, idle and malformed clients, over raw loopback sockets.
#include "Lms/Server.h"

#include "Lms/LmsTestClient.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace LmsTest;
using Clock = std::chrono::steady_clock;

/// A client socket on 127.0.0.1:port; -1 when the connection fails.
int Connect(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// MSG_NOSIGNAL makes a write to a connection the server has closed return an error instead of
// raising SIGPIPE, which would end the test program. The slow clients below need this, as they go
// on sending after they are cut off. A partial send counts as a failure too.
bool Send(int fd, std::string_view bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

/// Everything the server sends until it closes the connection, at most `limit` of waiting.
std::string ReadUntilClosed(int fd, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::string text;
    auto deadline = Clock::now() + limit;
    char buffer[4096];
    while (Clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        // At least 1 ms, because `left` can be 0 or below by now and a negative timeout would make
        // poll wait forever.
        if (::poll(&entry, 1, std::max(1, left)) <= 0)
            break;
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative result a reset; both count as closed.
        if (got <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    // The marker tells a connection that outlived the limit from a closed one; whatever arrived
    // stays in front of it.
    return text + "<still open>";
}

/// Sends `request` on a new connection and reads the whole exchange.
std::string Exchange(int port, std::string_view request) {
    int fd = Connect(port);
    EXPECT_GE(fd, 0);
    Send(fd, request);
    // This waits for the close or for 5 s, so the requests sent this way that expect a 200 ask for
    // "Connection: close".
    std::string answer = ReadUntilClosed(fd);
    ::close(fd);
    return answer;
}

int StatusOf(const std::string& answer) {
    // "HTTP/1.1 " is 9 characters long and atoi stops at the space after the number: "HTTP/1.1 404
    // Not Found" gives 404. Anything that doesn't start like this, an empty answer included, gives
    // 0.
    return answer.rfind("HTTP/1.1 ", 0) == 0 ? std::atoi(answer.c_str() + 9) : 0;
}

nlohmann::ordered_json BodyOf(const std::string& answer) {
    std::size_t start = answer.find("\r\n\r\n");
    if (start == std::string::npos)
        return nullptr;
    std::string body = answer.substr(start + 4);
    // Without the marker, find gives npos and the whole body stays. A body that isn't JSON becomes
    // a discarded value, which fails the callers' is_object() check.
    body = body.substr(0, body.find("<still open>"));
    return nlohmann::ordered_json::parse(body, nullptr, /*allow_exceptions=*/false);
}

class ListenerTest : public testing::Test {
protected:
    void SetUp() override {
        // A request may take 2 s and a connection may idle for 1 s; the pauses and limits in the
        // tests on this fixture are chosen around these two numbers.
        server = std::make_unique<Lms::Server>(Lms::ServerOptions{.requestSeconds = 2, .idleSeconds = 1});
        // An empty message means that the server started. When this fails the test body is skipped
        // but TearDown still runs, and `server` exists by then.
        ASSERT_EQ(server->Start().message, "");
        port = server->Port();
    }
    void TearDown() override { server->Stop(); }

    std::unique_ptr<Lms::Server> server;
    int port = 0;
};

TEST_F(ListenerTest, TheHttpLayersOwnErrorsAreRefusalsInTheLmsShape) {
    struct Case {
        const char* what;
        std::string request;
        int status;
        const char* errorcode;
    };
    // Ends after the request line, so that each case adds its own Host headers, or none.
    const std::string get = "GET /webservice/rest/server.php?wsfunction=x HTTP/1.1\r\n";
    // Where the lengths contradict each other, the end of the body is in doubt: with 5 the "f" of
    // "abcdef" would begin the next request, with 6 it belongs to this one. Such a request must be
    // refused rather than read either way.
    const Case kCases[] = {
        {"two different lengths",
         "POST /login/token.php HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef", 400,
         "badrequest"},
        {"a length and chunks",
         "POST /login/token.php HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
         400, "badrequest"},
        {"a length that is no number", "POST /login/token.php HTTP/1.1\r\nHost: a\r\nContent-Length: 5x\r\n\r\nabcde", 400,
         "badrequest"},
        {"no Host", get + "\r\n", 400, "badrequest"},
        {"two Hosts", get + "Host: a\r\nHost: b\r\n\r\n", 400, "badrequest"},
        {"an unknown path", "GET /nowhere HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n", 404, "filenotfound"},
        {"a request line too long", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: a\r\n\r\n", 414,
         "requesturitoolong"},
        {"a body too large", "POST /login/token.php HTTP/1.1\r\nHost: a\r\nContent-Length: 100000000\r\n\r\n", 413,
         "requesttoolarge"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each case has a connection of its own, since a refusal closes it. The last case
        // announces 100,000,000 bytes and sends none, so its refusal must rest on the header
        // alone.
        std::string answer = Exchange(port, c.request);
        EXPECT_EQ(StatusOf(answer), c.status) << answer.substr(0, 200);
        nlohmann::ordered_json body = BodyOf(answer);
        // Fatal, because the lookups by name below need an object; it ends the whole test, later
        // cases included.
        ASSERT_TRUE(body.is_object()) << answer.substr(0, 300);
        EXPECT_EQ(body["errorcode"], c.errorcode);
        EXPECT_TRUE(body.contains("error") && body.contains("reproductionlink"));
        EXPECT_EQ(answer.find("<still open>"), std::string::npos) << "the connection is closed after the refusal";
    }
    // A sound request is answered as before.
    EXPECT_EQ(StatusOf(Exchange(port, get + "Host: a\r\nConnection: close\r\n\r\n")), 200);
}

TEST(ListenerLatencyTest, WithALatencyEveryFramingCheckStaysAndASmuggledRequestIsNotAnswered) {
    // Only the delay of 1 to 3 ms is set here, so the framing checks are tried with answers held
    // back.
    Lms::Server server({.latencyMinMs = 1, .latencyMaxMs = 3});
    ASSERT_EQ(server.Start().message, "");
    // Complete and valid by itself: a server that read on after the refused request would answer
    // it with a 200.
    const std::string smuggled = "GET /webservice/rest/server.php?wsfunction=x HTTP/1.1\r\nHost: a\r\n\r\n";
    const std::pair<const char*, std::string> kCases[] = {
        {"a request smuggled after a length and chunks",
         "POST /login/token.php HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" +
             smuggled},
        {"two different lengths",
         "POST /login/token.php HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\nabcdef"},
        {"no Host", "GET /webservice/rest/server.php?wsfunction=x HTTP/1.1\r\n\r\n"},
    };
    for (const auto& [what, request] : kCases) {
        SCOPED_TRACE(what);
        std::string answer = Exchange(server.Port(), request);
        EXPECT_EQ(StatusOf(answer), 400) << answer.substr(0, 200);
        // StatusOf sees only the first answer, so the whole text is searched for a second one.
        EXPECT_EQ(answer.find("HTTP/1.1 200"), std::string::npos) << "one refusal, nothing after it";
        EXPECT_EQ(answer.find("<still open>"), std::string::npos) << "the connection is closed after the refusal";
    }
    server.Stop();
}

TEST_F(ListenerTest, PipelinedRequestsAreEachAnswered) {
    const std::string request = "GET /webservice/rest/server.php?wsfunction=x HTTP/1.1\r\nHost: a\r\n\r\n";
    int fd = Connect(port);
    ASSERT_GE(fd, 0);
    // All three go out in one send, before any answer is read, so the server must keep the bytes
    // that follow the first request.
    Send(fd, request + request + request);
    // No request asks for a close, so this reads until the idle limit of 1 s closes the connection
    // or 1.5 s are over; the count below holds either way.
    std::string answers = ReadUntilClosed(fd, std::chrono::milliseconds(1500));
    ::close(fd);
    std::size_t count = 0;
    for (std::size_t at = answers.find("HTTP/1.1 200"); at != std::string::npos; at = answers.find("HTTP/1.1 200", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << answers;
}

TEST_F(ListenerTest, SlowAndIdleClientsAreCutOffAndHoldUpNoOne) {
    // 200 clients send a request a byte at a time, slower than the 2 s a request may take.
    constexpr int kSlow = 200;
    const std::string request = "GET /webservice/rest/server.php?wsfunction=x HTTP/1.1\r\nHost: a\r\n\r\n";
    std::vector<int> slow;
    for (int i = 0; i < kSlow; ++i) {
        int fd = Connect(port);
        ASSERT_GE(fd, 0);
        slow.push_back(fd);
    }
    int idle = Connect(port);  // sends nothing at all
    ASSERT_GE(idle, 0);

    auto start = Clock::now();
    std::size_t sent = 0;
    bool othersAnswered = false;
    // One byte every 250 ms makes at most 14 bytes in 3.5 s, while the request has 66, so no slow
    // client ever completes it. The gaps stay below the idle limit of 1 s, so it's the 2 s for a
    // whole request that must end these connections.
    while (Clock::now() - start < std::chrono::milliseconds(3500) && sent < request.size()) {
        for (int fd : slow)
            Send(fd, request.substr(sent, 1));
        ++sent;
        // By now all 200 connections are in the middle of a request. "invalidtoken" is the regular
        // answer to an unknown token and shows that the call got through to the web service.
        if (sent == 2) {
            // Another client meanwhile is answered at once.
            othersAnswered = Call(port, "core_webservice_get_site_info", {}, "nobody").Json()["errorcode"] == "invalidtoken";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(othersAnswered);

    // The server has closed every slow connection without an answer, and the idle one.
    int closed = 0;
    for (int fd : slow) {
        std::string answer = ReadUntilClosed(fd, std::chrono::milliseconds(200));
        // Adds 1 only for a connection that was both closed and left without a 200.
        closed += answer.find("<still open>") == std::string::npos && answer.find("200 OK") == std::string::npos;
        ::close(fd);
    }
    EXPECT_EQ(closed, kSlow);
    // The empty text shows two things: no byte was sent, and the connection is closed, as an open
    // one would give the marker.
    EXPECT_EQ(ReadUntilClosed(idle, std::chrono::milliseconds(200)), "");
    ::close(idle);
    // An unknown token is still answered with status 200; the error is in the body.
    EXPECT_EQ(Call(port, "core_webservice_get_site_info", {}, "nobody").status, 200);
}

TEST(ListenerPoolTest, IdleOrSlowClientsThatTakeEveryWorkerGiveWayToANewcomer) {
    struct Case {
        const char* what;
        std::string sent;  // by each of the clients that take the workers
    };
    const Case kCases[] = {
        {"idle clients", ""},
        {"slow clients", "GET /webservice/rest/server.php?wsfunction=x HTTP/1.1\r\nHo"},  // and no more
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // Four workers, and limits far longer than the newcomer waits below.
        Lms::Server server({.requestSeconds = 30, .idleSeconds = 30, .maxConnections = 4});
        ASSERT_EQ(server.Start().message, "");
        std::vector<int> holders;
        for (int i = 0; i < 4; ++i) {
            holders.push_back(Connect(server.Port()));
            ASSERT_GE(holders.back(), 0);
            if (!c.sent.empty())
                Send(holders.back(), c.sent);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));  // every worker has a connection now

        // The fifth client on four workers. Exchange waits 5 s and the limits are 30 s, so a 200
        // can't come from a holder timing out: the server must have closed one to make room.
        std::string answer = Exchange(server.Port(), "GET /webservice/rest/server.php?wsfunction=x HTTP/1.1\r\n"
                                                     "Host: a\r\nConnection: close\r\n\r\n");
        EXPECT_EQ(StatusOf(answer), 200) << answer.substr(0, 200);
        int closed = 0;
        for (int fd : holders) {
            // A closed connection returns at once; one still held costs the full 100 ms.
            const std::string rest = ReadUntilClosed(fd, std::chrono::milliseconds(100));
            closed += rest.find("<still open>") == std::string::npos && rest.find(" 200 ") == std::string::npos;
            ::close(fd);
        }
        EXPECT_GE(closed, 1) << "one gave its worker up, its request unanswered";
        server.Stop();
    }
}

TEST(ListenerTlsTest, ASelfSignedCertificateIsMadeForTheSiteAndTrustedThroughItsFile) {
    Lms::Server server({.siteName = "moodle.example.localhost", .tls = true});
    ASSERT_EQ(server.Start().message, "");
    EXPECT_EQ(server.BaseUrl(), "https://moodle.example.localhost:" + std::to_string(server.Port()));
    ASSERT_FALSE(server.CertificateFile().empty());
    // Copied, so that the path can still be checked after the server has stopped.
    std::string certificate = server.CertificateFile();
    // This switches every later request of the test client in this process, so it's switched back
    // below before other tests run.
    UseHttps(certificate);
    EXPECT_EQ(Call(server.Port(), "core_webservice_get_site_info", {}, "x").Json()["errorcode"], "invalidtoken")
        << "the certificate names the listening address too";
    UseHttps("");
    // Plain HTTP to the TLS port gets no answer.
    EXPECT_EQ(StatusOf(Exchange(server.Port(), "GET / HTTP/1.1\r\nHost: a\r\n\r\n")), 0);
    server.Stop();
    EXPECT_FALSE(std::filesystem::exists(certificate)) << "the certificate file goes with the server";

    // Files that are named but absent must make the start fail with the file's name, not lead to a
    // certificate made in their place.
    Lms::Server missing({.tls = true, .tlsCertificate = "/nonexistent/cert.pem", .tlsKey = "/nonexistent/key.pem"});
    Error error = missing.Start();
    EXPECT_TRUE(error);
    EXPECT_NE(error.message.find("/nonexistent/cert.pem"), std::string::npos) << error.message;
}

}  // namespace
