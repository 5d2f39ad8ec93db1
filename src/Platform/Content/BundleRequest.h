#pragma once

#include "Platform/Content/ContentBundle.h"
#include "Platform/Net/WebRequest.h"

#include <memory>
#include <optional>
#include <string>

/// Why a download that ended with a success status did not hand over a file: a redirect (to a
/// login page, say) or a JSON error body, which a Moodle site sends with status 200 (its
/// `errorcode` and message are named). Empty when the body may be the file.
std::string DownloadRefusal(const WebRequest& request);

/// Downloads a content bundle: an HTTP GET with progress whose body is opened as a bundle once
/// the exchange has ended. A routine waits for it with `co_await WaitFor(request)`. A redirect
/// or a JSON error body ends it as a protocol error whose `Error` says why (DownloadRefusal);
/// only another body reaches the bundle reader.
class BundleRequest {
public:
    /// The body is capped at the bundle limit: a larger download fails without being kept.
    explicit BundleRequest(std::string url, const BundleLimits& limits = BundleLimits::FromSettings());
    static std::unique_ptr<BundleRequest> Get(std::string url) { return std::make_unique<BundleRequest>(std::move(url)); }

    void Send() { _request.Send(); }
    bool IsDone() const { return _request.IsDone(); }
    float DownloadProgress() const { return _request.DownloadProgress(); }
    WebRequestResult Result() const;
    /// The transport's error text or the refusal; empty on success.
    const std::string& Error() const;
    const WebRequest& Request() const { return _request; }

    /// The downloaded bundle, opened at the first call after a successful exchange; null when
    /// the exchange failed or the body is not a bundle (`OpenError` says why). The bundle is
    /// named after the URL without its query's secrets.
    std::shared_ptr<ContentBundle> GetBundle();
    const std::string& OpenError() const { return _openError; }

private:
    /// The refusal of a finished exchange, worked out once.
    const std::string& Refusal() const;

    WebRequest _request;
    BundleLimits _limits;
    mutable std::optional<std::string> _refusal;
    std::shared_ptr<ContentBundle> _bundle;
    std::string _openError;
    bool _opened = false;
};
