#pragma once

#include "Platform/Content/ContentBundle.h"
#include "Platform/Net/WebRequest.h"

#include <memory>
#include <string>

/// Downloads a content bundle: an HTTP GET with progress whose body is opened as a bundle once
/// the exchange has ended. A routine waits for it with `co_await WaitFor(request)`.
class BundleRequest {
public:
    explicit BundleRequest(std::string url) : _request(std::move(url)) {}
    static std::unique_ptr<BundleRequest> Get(std::string url) { return std::make_unique<BundleRequest>(std::move(url)); }

    void Send() { _request.Send(); }
    bool IsDone() const { return _request.IsDone(); }
    float DownloadProgress() const { return _request.DownloadProgress(); }
    WebRequestResult Result() const { return _request.Result(); }
    /// The transport's error text; empty on success.
    const std::string& Error() const { return _request.Error(); }
    const WebRequest& Request() const { return _request; }

    /// The downloaded bundle, opened at the first call after a successful exchange; null when
    /// the exchange failed or the body is not a bundle (`OpenError` says why).
    std::shared_ptr<ContentBundle> GetBundle();
    const std::string& OpenError() const { return _openError; }

private:
    WebRequest _request;
    std::shared_ptr<ContentBundle> _bundle;
    std::string _openError;
    bool _opened = false;
};
