#pragma once

// Internal to the server: its HTTP(S) listener. Includes cpp-httplib; only the server's own
// sources include this header.
#include <httplib.h>

#include "Platform/Core/Error.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace Lms {

class GrowingPool;

/// What one connection may take.
struct ConnectionLimits {
    /// From a request's first byte to its last (header and body), and for the TLS handshake.
    std::chrono::milliseconds request{10'000};
    /// The wait for the next request on a kept-alive connection (and for the first one).
    std::chrono::milliseconds idle{5'000};
    /// From the first byte of an answer to its last.
    std::chrono::milliseconds write{30'000};
    /// Connections served at once; later ones wait for a free place.
    std::size_t connections = 512;
    std::size_t requestsPerConnection = 1000;
};

/// A certificate and key for HTTPS.
class TlsCredentials {
public:
    /// From PEM files; the error says why they can't be used.
    static Result<std::unique_ptr<TlsCredentials>> FromFiles(const std::string& certificate, const std::string& key);
    /// A new key and a self-signed certificate for `hosts` (IP addresses or names; the first
    /// is its common name), valid for 30 days. Its certificate's PEM text is `CertificatePem`;
    /// the key never leaves memory.
    static Result<std::unique_ptr<TlsCredentials>> SelfSigned(const std::vector<std::string>& hosts);
    ~TlsCredentials();
    TlsCredentials(const TlsCredentials&) = delete;
    TlsCredentials& operator=(const TlsCredentials&) = delete;

    SSL_CTX* Context() const { return _context; }
    const std::string& CertificatePem() const { return _certificatePem; }

private:
    TlsCredentials() = default;
    SSL_CTX* _context = nullptr;
    std::string _certificatePem;
};

/// cpp-httplib's server with connections of its own: each has a deadline for a whole request
/// and an idle limit between requests, runs on a thread of a pool that grows up to
/// `limits.connections` (so slow clients don't hold up the others), keeps pipelined requests,
/// and gives its thread up when a new connection waits for one while it is idle between
/// requests or its request has been arriving for over a second (so a pool taken by slow or
/// idle clients frees a thread for the newcomer within a fraction of a second),
/// and speaks TLS when given credentials. Requests whose framing is ambiguous (two different
/// Content-Length values, Content-Length with Transfer-Encoding, no Host) are refused with 400
/// and their connection closed.
class Listener : public httplib::Server {
public:
    Listener(ConnectionLimits limits, std::shared_ptr<TlsCredentials> tls);
    ~Listener() override;

    bool IsTls() const { return _tls != nullptr; }
    /// After binding: a queue of pending connections as long as the system allows (the
    /// library asks for 5, so that a burst of clients waits for retransmitted handshakes).
    void WidenBacklog();
    /// Ends every open connection at once (their requests in progress fail); for stopping.
    void CloseConnections();
    /// Makes the connection whose request is being handled on this thread close after its answer.
    static void CloseAfterAnswer();
    /// Why the request's framing is refused; empty when it is sound.
    static std::string FramingProblem(const httplib::Request& request);

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionLimits _limits;
    std::shared_ptr<TlsCredentials> _tls;
    std::atomic<GrowingPool*> _pool{nullptr};  // while listening
    std::mutex _mutex;
    std::set<socket_t> _open;
};

}  // namespace Lms
