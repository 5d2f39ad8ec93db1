#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
struct Response;
}

/// A small HTTP server on 127.0.0.1 with a port chosen by the system, for tests of the
/// transport and the client: it records every request and answers what the test sets.
/// Started by the constructor, stopped by the destructor.
class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
    struct Request {
        std::string target;  // path and query as sent
        std::string path;
        std::map<std::string, std::string> headers;
    };
    using Handler = std::function<Answer(const Request&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// "http://127.0.0.1:PORT".
    std::string BaseUrl() const;
    int Port() const { return _port; }

    /// The answer to every request from now on (status 200, "{}" at first).
    void SetAnswer(Answer answer);
    /// A handler that computes the answer; runs on the server's threads.
    void SetHandler(Handler handler);
    /// From now on answers every request with `total` bytes of "x", their length announced, in
    /// two halves: the second only once `ReleaseSecondHalf` is called. 0 goes back to answers.
    void ServeInTwoHalves(std::size_t total);
    void ReleaseSecondHalf();

    std::vector<Request> Requests() const;
    void ClearRequests();

    /// A loopback port on which nothing listens (bound by the system, then closed).
    static int ClosedPort();

private:
    struct Impl;
    void ServeHalves(httplib::Response& res, std::size_t total);
    std::unique_ptr<Impl> _impl;
    int _port = 0;
};
