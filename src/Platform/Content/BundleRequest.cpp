#include "Platform/Content/BundleRequest.h"

#include "Platform/Net/Url.h"

BundleRequest::BundleRequest(std::string url, const BundleLimits& limits) : _request(std::move(url)), _limits(limits) {
    _request.SetMaxBodySize(static_cast<std::size_t>(limits.maxBytes));
}

std::shared_ptr<ContentBundle> BundleRequest::GetBundle() {
    if (_opened || !IsDone())
        return _bundle;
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
