#pragma once

#include "Platform/Net/WebRequestPump.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

enum class WebRequestResult {
    InProgress,       // not sent yet, or in flight
    Success,          // an answer with a status below 400
    ConnectionError,  // no answer: refused, unreachable, TLS failure, aborted, bad URL
    ProtocolError,    // an answer with an HTTP error status (400 and above)
};

/// One HTTP GET of an absolute http or https URL. Send it, then pump (the host does it every
/// frame) until `IsDone`; a routine waits with `co_await WaitFor(request)`. The exchange never
/// ends inside `Send`, only inside a later pump. When it ends, its transfer (curl handle,
/// header list) is released and only the results stay. TLS certificates and host names are
/// verified, against the system's authorities or those of the file named by the setting
/// "lms.cafile". The object must stay where it is while in flight (hold it by pointer).
class WebRequest {
public:
    explicit WebRequest(std::string url);
    /// Aborts the exchange if it is still in flight.
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    static std::unique_ptr<WebRequest> Get(std::string url) { return std::make_unique<WebRequest>(std::move(url)); }

    /// Caps the body: an answer that announces or delivers more bytes ends as a connection
    /// error saying so, and what came is dropped. 0 (the default) sets no cap. Only before `Send`.
    void SetMaxBodySize(std::size_t bytes);
    /// Adds a request header; only before `Send`.
    void SetRequestHeader(std::string name, std::string value);
    /// Starts the exchange on `pump`. Only the first call counts.
    void Send(WebRequestPump& pump = WebRequestPump::Shared());
    /// Ends an exchange still in flight as a connection error ("Request aborted") and releases
    /// its transfer; nothing happens to one that has ended.
    void Dispose();

    bool IsSent() const { return _sent; }
    bool IsDone() const { return _result != WebRequestResult::InProgress; }
    WebRequestResult Result() const { return _result; }
    /// 0 until bytes arrive; the share of the announced length received so far; 1 once done.
    /// Stays 0 while in flight when the server announces no length.
    float DownloadProgress() const;
    /// The HTTP status of the answer; 0 when none came.
    long ResponseCode() const { return _responseCode; }
    /// Empty on success; otherwise the transport's text: the HTTP status line for an error
    /// status ("HTTP/1.1 500 Internal Server Error"), libcurl's message for a failed connection.
    const std::string& Error() const { return _error; }
    /// The body as received (UTF-8 text for the LMS), also for error statuses.
    const std::string& Text() const { return _body; }
    std::span<const std::byte> Data() const { return std::as_bytes(std::span(_body.data(), _body.size())); }
    const std::string& Url() const { return _url; }
    /// Where a redirect answer (3xx) points; redirects are not followed. Empty otherwise.
    const std::string& RedirectUrl() const { return _redirectUrl; }

private:
    friend class WebRequestPump;
    struct Transfer;

    /// Joins the pump's multi handle; a request whose set-up failed ends instead.
    void Join(void* multi);
    /// Leaves the multi handle, if it is in it.
    void Leave(void* multi);
    bool HasJoined() const;
    /// Called by the pump when libcurl reports the transfer finished (it has left the multi).
    void Finish(int curlCode);
    void Fail(std::string error);
    void Release();
    static std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* request);

    std::string _url;
    std::size_t _maxBody = 0;
    std::vector<std::pair<std::string, std::string>> _headers;
    std::unique_ptr<Transfer> _transfer;
    WebRequestPump* _pump = nullptr;
    bool _sent = false;
    WebRequestResult _result = WebRequestResult::InProgress;
    long _responseCode = 0;
    std::string _error;
    std::string _body;
    std::string _redirectUrl;
};
