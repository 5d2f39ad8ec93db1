/*
 * Serves HTTP connections, plain or TLS, on top of cpp-httplib, with time limits and a bounded
 * number of workers. The library hands each accepted socket to a `GrowingPool`, whose thread runs
 * `process_and_close_socket`: it wraps the socket in a `ConnectionStream`, does the handshake and
 * passes one request after another to `process_request`. While it waits for its client, the stream
 * asks the pool, through the listener's `_pool` pointer, whether others need the worker. `_open`,
 * guarded by the listener's mutex, lets `CloseConnections` end connections from another thread.
 * `TlsCredentials` supplies the TLS context, from files or self-signed.
 */
#include "Lms/Listener.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace Lms {

namespace {

using Clock = std::chrono::steady_clock;

// Set by `CloseAfterAnswer` and read by the connection loop. Thread-local works because a request
// is processed on the same worker thread that runs the loop, so connections on other workers don't
// see it.
thread_local bool t_closeAfterAnswer = false;

// Reports the oldest entry of the thread's OpenSSL error queue and drops the rest, so that a later
// call doesn't find stale errors. With an empty queue the result is just `what`.
std::string OpenSslError(std::string_view what) {
    unsigned long code = ERR_get_error();
    char text[256] = {};
    if (code != 0)
        ERR_error_string_n(code, text, sizeof text);
    ERR_clear_error();
    return std::string(what) + (code != 0 ? std::string(": ") + text : std::string());
}

}  // namespace

/// Threads made on demand, up to a limit; a thread that ends a task takes the next one. Its
/// threads don't take SIGPIPE: a peer that went away is an error of the write, not a signal.
class GrowingPool : public httplib::TaskQueue {
public:
    explicit GrowingPool(std::size_t limit) : _limit(std::max<std::size_t>(1, limit)) {}
    ~GrowingPool() override { shutdown(); }

    void enqueue(std::function<void()> task) override {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        _tasks.push_back(std::move(task));
        // A woken thread still counts as idle, and its task as queued, until it gets the lock, so
        // the two sizes are compared rather than testing for idle threads. With 1 idle thread and
        // 2 tasks queued, a new thread starts; at the limit the task stays queued until a worker
        // finishes, and `notify_one` may find nobody.
        if (_tasks.size() > _idle && _threads.size() < _limit)
            _threads.emplace_back([this] { Work(); });
        else
            _ready.notify_one();
    }

    /// True while a connection waits for a worker: every thread is busy with another.
    bool Waiting() {
        std::lock_guard lock(_mutex);
        return _tasks.size() > _idle;
    }

    void shutdown() override {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _ready.notify_all();
        // Joined without the lock, which the workers need to finish. The vector can't grow
        // meanwhile, because `enqueue` returns early once `_stopping` is set. A second call, from
        // the destructor, finds it empty.
        for (std::thread& thread : _threads) {
            if (thread.joinable())
                thread.join();
        }
        _threads.clear();
    }

private:
    void Work() {
        // The block matters for TLS, where OpenSSL writes to the socket itself; the plain path
        // also passes MSG_NOSIGNAL.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        std::unique_lock lock(_mutex);
        while (true) {
            ++_idle;
            _ready.wait(lock, [this] { return _stopping || !_tasks.empty(); });
            --_idle;
            if (_tasks.empty())
                return;  // stopping, and nothing left to run
            std::function<void()> task = std::move(_tasks.front());
            _tasks.pop_front();
            lock.unlock();
            task();
            lock.lock();
        }
    }

    std::size_t _limit;
    std::mutex _mutex;
    std::condition_variable _ready;
    std::deque<std::function<void()>> _tasks;
    std::vector<std::thread> _threads;
    std::size_t _idle = 0;
    bool _stopping = false;
};

namespace {

/// Past this a request still arriving is slow: it gives its worker up to a connection waiting.
constexpr auto kSlowRequest = std::chrono::seconds(1);

// Rounds down, so less than 1 ms left counts as passed. The cap keeps the value within poll's int:
// with 90 s left it gives 60000, and `WaitFor` loops for the rest.
int MillisecondsUntil(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

/// How often a connection that waits for its client looks whether it should give way.
constexpr int kGiveWaySliceMs = 50;

/// Waits until the socket is ready for `events` or the deadline passes; false at once when
/// `giveWay` (when set) says so while waiting.
bool WaitFor(int fd, short events, Clock::time_point deadline, const std::function<bool()>& giveWay = {}) {
    // A poll that runs out of time is not yet the deadline: the loop works out the remaining time
    // again. `giveWay` is asked only after a slice without an event, so data that has arrived wins
    // over giving way.
    while (true) {
        int timeout = MillisecondsUntil(deadline);
        if (timeout == 0)
            return false;
        pollfd entry{fd, events, 0};
        int ready = ::poll(&entry, 1, giveWay ? std::min(timeout, kGiveWaySliceMs) : timeout);
        if (ready > 0)
            return true;  // ready, or hung up: the next read or write says which
        if (ready < 0 && errno != EINTR)
            return false;
        if (ready == 0 && giveWay && giveWay())
            return false;
    }
}

/// One connection's byte stream, plain or TLS, on a non-blocking socket. Every read ends by
/// the current request's deadline and every write by the answer's; past them, -1.
class ConnectionStream : public httplib::Stream {
public:
    /// `othersWait` says whether a connection waits for a worker: then this one gives its worker
    /// up when it is idle between requests, or when its request (or handshake) has taken longer
    /// than `kSlowRequest`.
    ConnectionStream(int fd, SSL* ssl, const ConnectionLimits& limits, std::function<bool()> othersWait)
        : _fd(fd), _ssl(ssl), _limits(limits),
          _giveWay([this, othersWait = std::move(othersWait)] {
              // With others waiting, an idle connection gives way after about one slice of 50 ms,
              // while a request begun 400 ms ago goes on until it is over 1 s old.
              return (_idle || Clock::now() - _requestStart > kSlowRequest) && othersWait();
          }) {}

    /// The TLS handshake, by the current deadline.
    bool Handshake() {
        while (true) {
            int done = SSL_accept(_ssl);
            if (done == 1)
                return true;
            int error = SSL_get_error(_ssl, done);
            if (error == SSL_ERROR_WANT_READ && WaitFor(_fd, POLLIN, _readDeadline, _giveWay))
                continue;
            if (error == SSL_ERROR_WANT_WRITE && WaitFor(_fd, POLLOUT, _readDeadline, _giveWay))
                continue;
            // Left-over entries in the thread's error queue would mislead SSL_get_error for the
            // next connection on this worker.
            ERR_clear_error();
            return false;
        }
    }

    /// Waits for the first byte of the next request, at most the idle limit; then the
    /// request's deadline runs from now.
    bool BeginRequest() {
        // The idle limit serves as the read deadline until a first byte comes, and is then
        // replaced by the request's. Since that one is fixed at the start, a client sending one
        // byte at a time can't extend it.
        _readDeadline = Clock::now() + _limits.idle;
        _idle = _begin == _end;  // pipelined bytes are a request already
        bool filled = Fill();
        _idle = false;
        if (!filled)
            return false;
        _requestStart = Clock::now();
        _readDeadline = _requestStart + _limits.request;
        _writeStarted = false;
        return true;
    }

    void SetReadDeadline(Clock::time_point deadline) {
        _readDeadline = deadline;
        _requestStart = Clock::now();
    }

    bool is_readable() const override { return _begin < _end || WaitFor(_fd, POLLIN, _readDeadline, _giveWay); }
    bool is_writable() const override { return WaitFor(_fd, POLLOUT, Clock::now() + _limits.write); }

    ssize_t read(char* ptr, size_t size) override {
        // Hands out at most what the buffer holds, so a read may return fewer bytes than asked:
        // with 100 buffered and 4096 wanted it gives 100. 0 means the peer ended the stream, -1 an
        // error, a passed deadline or giving way.
        if (_begin == _end && !Fill())
            return _eof ? 0 : -1;
        std::size_t count = std::min(size, _end - _begin);
        std::memcpy(ptr, _buffer + _begin, count);
        _begin += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        // One deadline covers the whole answer, however many calls write it; `BeginRequest` clears
        // the flag for the next one. The waits below take no `_giveWay`, so an answer under way is
        // not cut short for a waiting connection.
        if (!_writeStarted) {
            _writeDeadline = Clock::now() + _limits.write;
            _writeStarted = true;
        }
        std::size_t written = 0;
        while (written < size) {
            ssize_t sent = 0;
            if (_ssl) {
                // The cap of 1 MiB keeps the length within int. With partial writes enabled the
                // result may be smaller than asked, and the loop goes on from `written`.
                int result = SSL_write(_ssl, ptr + written, static_cast<int>(std::min<std::size_t>(size - written, 1 << 20)));
                if (result > 0) {
                    sent = result;
                } else {
                    int error = SSL_get_error(_ssl, result);
                    // TLS may need to read before it can write, so the wait follows what OpenSSL
                    // asks for, not the direction of the call.
                    short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
                    ERR_clear_error();
                    if (events == 0 || !WaitFor(_fd, events, _writeDeadline))
                        return -1;
                    continue;
                }
            } else {
                sent = ::send(_fd, ptr + written, size - written, MSG_NOSIGNAL);
                if (sent < 0) {
                    if (errno == EINTR)
                        continue;
                    if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(_fd, POLLOUT, _writeDeadline))
                        continue;
                    return -1;
                }
            }
            written += static_cast<std::size_t>(sent);
        }
        return static_cast<ssize_t>(written);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(false, ip, port); }
    socket_t socket() const override { return _fd; }

private:
    /// Reads what has arrived into the empty buffer, waiting by the read deadline. False at
    /// the end of the stream (`_eof`), on an error or past the deadline.
    bool Fill() {
        if (_begin < _end)
            return true;
        _begin = _end = 0;
        while (true) {
            if (_ssl) {
                // Read first and wait after: OpenSSL may already hold bytes that a poll on the
                // socket would not report.
                int result = SSL_read(_ssl, _buffer, sizeof _buffer);
                if (result > 0) {
                    _end = static_cast<std::size_t>(result);
                    return true;
                }
                int error = SSL_get_error(_ssl, result);
                ERR_clear_error();
                // Only the peer's close notice counts as the end of the stream; a connection
                // dropped without it is a failure, and `read` gives -1.
                if (error == SSL_ERROR_ZERO_RETURN) {
                    _eof = true;
                    return false;
                }
                short events = error == SSL_ERROR_WANT_READ ? POLLIN : error == SSL_ERROR_WANT_WRITE ? POLLOUT : 0;
                if (events == 0 || !WaitFor(_fd, events, _readDeadline, _giveWay))
                    return false;
            } else {
                ssize_t received = ::recv(_fd, _buffer, sizeof _buffer, 0);
                if (received > 0) {
                    _end = static_cast<std::size_t>(received);
                    return true;
                }
                if (received == 0) {
                    _eof = true;
                    return false;
                }
                if (errno == EINTR)
                    continue;
                if ((errno != EAGAIN && errno != EWOULDBLOCK) || !WaitFor(_fd, POLLIN, _readDeadline, _giveWay))
                    return false;
            }
        }
    }

    void Address(bool remote, std::string& ip, int& port) const {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        int got = remote ? getpeername(_fd, reinterpret_cast<sockaddr*>(&address), &length)
                         : getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        if (got != 0)
            return;
        char text[INET6_ADDRSTRLEN] = {};
        if (address.ss_family == AF_INET) {
            auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
            inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (address.ss_family == AF_INET6) {
            auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int _fd;
    SSL* _ssl;
    const ConnectionLimits& _limits;
    std::function<bool()> _giveWay;
    bool _idle = false;
    Clock::time_point _requestStart = Clock::now();
    Clock::time_point _readDeadline = Clock::now();
    Clock::time_point _writeDeadline = Clock::now();
    bool _writeStarted = false;
    bool _eof = false;
    char _buffer[16 * 1024];
    // The unread bytes are those from `_begin` up to `_end`; equal means empty, and `Fill` reads
    // from the socket only then. Bytes past one request stay here for the next one.
    std::size_t _begin = 0;
    std::size_t _end = 0;
};

Error TlsError(std::string message) { return {ErrorCode::InvalidInput, std::move(message), {}}; }

bool IsDecimal(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The certificate is loaded before the key so that the key can be checked against it. On an early
// return the unique_ptr frees the context.
Result<std::unique_ptr<TlsCredentials>> TlsCredentials::FromFiles(const std::string& certificate,
                                                                  const std::string& key) {
    std::unique_ptr<TlsCredentials> credentials(new TlsCredentials);
    credentials->_context = SSL_CTX_new(TLS_server_method());
    if (!credentials->_context)
        return TlsError(OpenSslError("TLS context"));
    SSL_CTX_set_min_proto_version(credentials->_context, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(credentials->_context, certificate.c_str()) != 1)
        return TlsError(OpenSslError("TLS certificate " + certificate));
    if (SSL_CTX_use_PrivateKey_file(credentials->_context, key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(credentials->_context) != 1)
        return TlsError(OpenSslError("TLS key " + key));
    return credentials;
}

// Builds a fresh key and certificate on each call and keeps the certificate's PEM text; neither is
// written to disk here. The first host becomes the common name, and every host goes into the
// subject alternative names.
Result<std::unique_ptr<TlsCredentials>> TlsCredentials::SelfSigned(const std::vector<std::string>& hosts) {
    if (hosts.empty())
        return TlsError("TLS certificate: no host");
    const std::string& host = hosts.front();
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"), EVP_PKEY_free);
    std::unique_ptr<X509, decltype(&X509_free)> certificate(X509_new(), X509_free);
    if (!key || !certificate)
        return TlsError(OpenSslError("TLS key"));
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f;
    std::unique_ptr<BIGNUM, decltype(&BN_free)> number(BN_bin2bn(serial, sizeof serial, nullptr), BN_free);
    // Versions count from 0, so 2 means X.509 v3, which extensions need.
    X509_set_version(certificate.get(), 2);
    BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(certificate.get()));
    // Valid from an hour ago, which tolerates a client clock running somewhat behind, until 30
    // days from now: 30 * 86400 = 2592000 seconds.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), 30L * 86400);
    X509_set_pubkey(certificate.get(), key.get());
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("Vontra test LMS"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(host.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate.get(), name);

    std::string alternative;
    for (const std::string& name : hosts) {
        unsigned char address[16];
        bool isAddress = inet_pton(AF_INET, name.c_str(), address) == 1 || inet_pton(AF_INET6, name.c_str(), address) == 1;
        alternative += (alternative.empty() ? "" : ",") + std::string(isAddress ? "IP:" : "DNS:") + name;
    }
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, certificate.get(), certificate.get(), nullptr, nullptr, 0);
    for (auto [id, value] : {std::pair{NID_subject_alt_name, alternative}, std::pair{NID_ext_key_usage, std::string("serverAuth")}}) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &v3, id, value.c_str());
        if (!extension)
            return TlsError(OpenSslError("TLS certificate extension"));
        X509_add_ext(certificate.get(), extension, -1);
        X509_EXTENSION_free(extension);
    }
    // Signing comes last, as the signature covers the fields and extensions set above.
    if (X509_sign(certificate.get(), key.get(), EVP_sha256()) == 0)
        return TlsError(OpenSslError("TLS certificate signature"));

    std::unique_ptr<TlsCredentials> credentials(new TlsCredentials);
    credentials->_context = SSL_CTX_new(TLS_server_method());
    if (!credentials->_context || SSL_CTX_use_certificate(credentials->_context, certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(credentials->_context, key.get()) != 1)
        return TlsError(OpenSslError("TLS context"));
    SSL_CTX_set_min_proto_version(credentials->_context, TLS1_2_VERSION);
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new(BIO_s_mem()), BIO_free);
    PEM_write_bio_X509(pem.get(), certificate.get());
    char* text = nullptr;
    // `text` points into the BIO's memory, so it is copied before `pem` is freed.
    long length = BIO_get_mem_data(pem.get(), &text);
    credentials->_certificatePem.assign(text, static_cast<std::size_t>(length));
    return credentials;
}

TlsCredentials::~TlsCredentials() {
    if (_context)
        SSL_CTX_free(_context);
}

Listener::Listener(ConnectionLimits limits, std::shared_ptr<TlsCredentials> tls)
    : _limits(limits), _tls(std::move(tls)) {
    std::size_t connections = _limits.connections;
    // httplib calls this when it starts listening and owns the pool it gets; `_pool` only keeps a
    // pointer for asking `Waiting`.
    new_task_queue = [this, connections] {
        auto* pool = new GrowingPool(connections);
        _pool.store(pool);
        return pool;
    };
}

Listener::~Listener() = default;

void Listener::WidenBacklog() {
    // Listening again on a listening socket only changes its queue length.
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
}

// Shuts the streams down without closing the descriptors: a worker waiting in poll wakes, finds
// its stream ended and closes its own socket.
void Listener::CloseConnections() {
    std::lock_guard lock(_mutex);
    for (socket_t sock : _open)
        ::shutdown(sock, SHUT_RDWR);
}

void Listener::CloseAfterAnswer() { t_closeAfterAnswer = true; }

// Returns why the request's framing is refused, or an empty string when there is no objection. If
// the headers allowed two readings of where the body ends, the bytes after it could be taken for
// the wrong request.
std::string Listener::FramingProblem(const httplib::Request& request) {
    std::size_t hosts = request.get_header_value_count("Host");
    if (hosts == 0 && request.version != "HTTP/1.0")
        return "no Host header";
    if (hosts > 1)
        return "more than one Host header";
    std::size_t lengths = request.get_header_value_count("Content-Length");
    std::string length = request.get_header_value("Content-Length");
    for (std::size_t i = 0; i < lengths; ++i) {
        std::string value = request.get_header_value("Content-Length", i);
        if (!IsDecimal(value))
            return "a Content-Length that is not a number";
        // Repeats are allowed when their text is the same: `5` and `5` pass, `5` and `05` don't.
        if (value != length)
            return "Content-Length headers that differ";
    }
    if (request.has_header("Transfer-Encoding")) {
        if (lengths > 0)
            return "Content-Length with Transfer-Encoding";
        if (request.get_header_value_count("Transfer-Encoding") > 1 || request.get_header_value("Transfer-Encoding") != "chunked")
            return "a Transfer-Encoding other than chunked";
    }
    return {};
}

// Runs one connection from handshake to close, on a pool thread. The socket is made non-blocking
// because `ConnectionStream` keeps its deadlines by polling whenever a call would block.
bool Listener::process_and_close_socket(socket_t sock) {
    {
        std::lock_guard lock(_mutex);
        _open.insert(sock);
    }
    ::fcntl(sock, F_SETFL, ::fcntl(sock, F_GETFL) | O_NONBLOCK);
    SSL* ssl = nullptr;
    if (_tls) {
        ssl = SSL_new(_tls->Context());
        if (ssl) {
            SSL_set_fd(ssl, sock);
            SSL_set_mode(ssl, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
        }
    }
    // The pool's threads run this, so the pool outlives the connection.
    ConnectionStream stream(sock, ssl, _limits, [this] {
        GrowingPool* pool = _pool.load();
        return pool && pool->Waiting();
    });
    stream.SetReadDeadline(Clock::now() + _limits.request);
    // With TLS configured, a failed SSL_new ends the connection instead of serving it in plain
    // text.
    bool open = !_tls || (ssl && stream.Handshake());
    for (std::size_t count = 0; open && is_running() && count < _limits.requestsPerConnection; ++count) {
        if (!stream.BeginRequest())
            break;
        // Cleared for each request, as the flag may remain from an earlier connection on this
        // thread.
        t_closeAfterAnswer = false;
        bool closed = false;
        // With a limit of 100, the request at `count` 99 is the last, and `process_request` is
        // told so.
        bool last = count + 1 == _limits.requestsPerConnection;
        open = process_request(stream, last, closed, nullptr) && !closed && !t_closeAfterAnswer;
    }
    if (ssl) {
        SSL_shutdown(ssl);  // one try: the peer's answer is not awaited
        SSL_free(ssl);
        ERR_clear_error();
    }
    {
        std::lock_guard lock(_mutex);
        // Removed before the close: once closed, the number can be given to a new connection, and
        // `CloseConnections` would shut down the wrong one.
        _open.erase(sock);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return true;
}

}  // namespace Lms
