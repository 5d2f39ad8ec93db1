/*
 * Runs an HTTP server on its own thread and answers each GET through the current handler or, while
 * a total is set, with a body sent in two halves. Tests change the handler and the total and read
 * the request log while requests are being served, so one mutex guards them all. A condition
 * variable holds back the second half until its release.
 */
#include "Support/LoopbackServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <thread>

struct LoopbackServer::Impl {
    httplib::Server server;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable released;
    bool secondHalfReleased = false;
    // Zero selects the handler; any other value is the body length.
    std::size_t halvesTotal = 0;
    Handler handler;
    std::vector<Request> requests;
};

// The provider is called again for each stretch, after the route has returned, so it captures the
// total by value. With a total of 5 the half is 2: offset 0 sends 2 bytes at once, offset 2 waits
// for the release and then sends 3.
void LoopbackServer::ServeHalves(httplib::Response& res, std::size_t total) {
    res.set_content_provider(total, "application/octet-stream",
                             [this, total](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 std::size_t half = total / 2;
                                 if (offset >= half) {
                                     std::unique_lock lock(_impl->mutex);
                                     _impl->released.wait(lock, [this] { return _impl->secondHalfReleased; });
                                 }
                                 std::string chunk(offset < half ? half - offset : total - offset, 'x');
                                 return sink.write(chunk.data(), chunk.size());
                             });
}

LoopbackServer::LoopbackServer() : _impl(std::make_unique<Impl>()) {
    _impl->handler = [](const Request&) { return Answer{200, "{}"}; };
    _impl->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Request request{req.target, req.path, {}};
        for (const auto& [name, value] : req.headers)
            request.headers[name] = value;
        // Copied under the lock but called after it is freed, so a handler may itself use methods
        // that take the same mutex.
        Handler handler;
        std::size_t halves = 0;
        {
            std::lock_guard lock(_impl->mutex);
            _impl->requests.push_back(request);
            handler = _impl->handler;
            halves = _impl->halvesTotal;
        }
        if (halves > 0) {
            ServeHalves(res, halves);
            return;
        }
        Answer answer = handler(request);
        res.status = answer.status;
        res.set_content(answer.body, answer.contentType.c_str());
    });
    _impl->server.set_tcp_nodelay(true);
    _port = _impl->server.bind_to_any_port("127.0.0.1");
    _impl->thread = std::thread([this] { _impl->server.listen_after_bind(); });
    // Waiting here lets the destructor's stop take effect, since stop does nothing on a server
    // that is not yet running.
    while (!_impl->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    // A provider still waiting would keep the server thread from finishing, and join would block.
    ReleaseSecondHalf();
    _impl->server.stop();
    _impl->thread.join();
}

std::string LoopbackServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(_port); }

void LoopbackServer::SetAnswer(Answer answer) {
    SetHandler([answer](const Request&) { return answer; });
}

void LoopbackServer::SetHandler(Handler handler) {
    std::lock_guard lock(_impl->mutex);
    _impl->handler = std::move(handler);
}

void LoopbackServer::ServeInTwoHalves(std::size_t total) {
    std::lock_guard lock(_impl->mutex);
    _impl->halvesTotal = total;
}

void LoopbackServer::ReleaseSecondHalf() {
    {
        std::lock_guard lock(_impl->mutex);
        // Stays set: after one release, later second halves no longer wait.
        _impl->secondHalfReleased = true;
    }
    _impl->released.notify_all();
}

std::vector<LoopbackServer::Request> LoopbackServer::Requests() const {
    std::lock_guard lock(_impl->mutex);
    return _impl->requests;
}

void LoopbackServer::ClearRequests() {
    std::lock_guard lock(_impl->mutex);
    _impl->requests.clear();
}

int LoopbackServer::ClosedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname reads the choice back.
    address.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}
