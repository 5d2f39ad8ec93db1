/*
 * Downloads a bundle and decides whether the answer can be one before opening it. The transport's
 * result comes first, then a check of the finished answer for a redirect or a JSON error;
 * `Result`, `Error` and `GetBundle` all build on that one stored verdict.
 */
#include "Platform/Content/BundleRequest.h"

#include "Platform/Net/Url.h"

#include <nlohmann/json.hpp>

// A failed exchange gives an empty text here, because the transport's own error already explains
// it.
std::string DownloadRefusal(const WebRequest& request) {
    if (request.Result() != WebRequestResult::Success)
        return {};
    long status = request.ResponseCode();
    if (status >= 300 && status < 400) {
        // The query of the target may hold secrets: only where it leads is named.
        std::string target = request.RedirectUrl().substr(0, request.RedirectUrl().find_first_of("?#"));
        return "the server redirected the download (HTTP " + std::to_string(status) + ")" +
               (target.empty() ? std::string() : " to " + target);
    }
    // A Moodle error body is a small JSON object with an "errorcode"; a bundle is a zip archive.
    const std::string& body = request.Text();
    std::size_t first = body.find_first_not_of(" \t\r\n");
    constexpr std::size_t kLargestErrorBody = 64 * 1024;
    // These cheap tests keep large or binary bodies away from the JSON parser: a zip archive
    // normally starts with "PK", not with a brace.
    if (first == std::string::npos || body[first] != '{' || body.size() > kLargestErrorBody)
        return {};
    // Without exceptions, invalid JSON yields a discarded value, which isn't an object and so
    // falls out at the next test.
    nlohmann::json answer = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!answer.is_object() || !answer.contains("errorcode") || !answer["errorcode"].is_string())
        return {};
    std::string reason = "the LMS refused the download: " + answer["errorcode"].get<std::string>();
    for (const char* key : {"error", "message"}) {
        if (answer.contains(key) && answer[key].is_string())
            return reason + " - " + answer[key].get<std::string>();
    }
    return reason;
}

WebRequestResult BundleRequest::Result() const {
    if (_request.Result() == WebRequestResult::Success && !Refusal().empty())
        return WebRequestResult::ProtocolError;
    return _request.Result();
}

const std::string& BundleRequest::Error() const {
    return Refusal().empty() ? _request.Error() : Refusal();
}

const std::string& BundleRequest::Refusal() const {
    static const std::string kNone;
    // Nothing is stored before the exchange is done; otherwise an early question would fix an
    // empty verdict for good.
    if (!_request.IsDone())
        return kNone;
    if (!_refusal)
        _refusal = DownloadRefusal(_request);
    return *_refusal;
}

BundleRequest::BundleRequest(std::string url, const BundleLimits& limits) : _request(std::move(url)), _limits(limits) {
    _request.SetMaxBodySize(static_cast<std::size_t>(limits.maxBytes));
}

std::shared_ptr<ContentBundle> BundleRequest::GetBundle() {
    if (_opened || !IsDone())
        return _bundle;
    // Set before the attempt, so a failed opening isn't repeated: later calls return the same null
    // and `OpenError` keeps its text.
    _opened = true;
    if (Result() != WebRequestResult::Success) {
        _openError = Error();
        return nullptr;
    }
    auto bundle = ContentBundle::OpenBytes(_request.Data(), Url::WithoutSecrets(_request.Url()), _limits);
    if (!bundle) {
        _openError = bundle.error().message;
        return nullptr;
    }
    _bundle = *bundle;
    return _bundle;
}
