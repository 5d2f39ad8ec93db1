#include "Platform/Content/BundleRequest.h"

std::shared_ptr<ContentBundle> BundleRequest::GetBundle() {
    if (_opened || !IsDone())
        return _bundle;
    _opened = true;
    if (Result() != WebRequestResult::Success) {
        _openError = Error();
        return nullptr;
    }
    auto bundle = ContentBundle::OpenBytes(_request.Data(), _request.Url());
    if (!bundle) {
        _openError = bundle.error().message;
        return nullptr;
    }
    _bundle = *bundle;
    return _bundle;
}
