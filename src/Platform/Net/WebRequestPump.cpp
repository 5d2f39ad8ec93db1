#include "Platform/Net/WebRequestPump.h"

#include "Platform/Net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>

struct WebRequestPump::Multi {
    CURLM* handle = nullptr;
    Multi() : handle(curl_multi_init()) {}
    ~Multi() {
        if (handle)
            curl_multi_cleanup(handle);
    }
};

WebRequestPump::WebRequestPump() : _multi(std::make_unique<Multi>()) {}

WebRequestPump::~WebRequestPump() {
    while (!_active.empty())
        _active.back()->Dispose();
}

WebRequestPump& WebRequestPump::Shared() {
    static WebRequestPump pump;
    return pump;
}

void WebRequestPump::Add(WebRequest& request) {
    _active.push_back(&request);
}

void WebRequestPump::Remove(WebRequest& request) {
    auto it = std::find(_active.begin(), _active.end(), &request);
    if (it == _active.end())
        return;
    _active.erase(it);
    request.Leave(_multi->handle);
}

int WebRequestPump::ActiveCount() const { return static_cast<int>(_active.size()); }

bool WebRequestPump::CloseIdleConnections() {
    if (!_active.empty())
        return false;
    // The connection cache belongs to the multi handle; a fresh handle starts without one.
    _multi = std::make_unique<Multi>();
    SetMaxConnectionsPerHost(_maxConnectionsPerHost);
    return true;
}

void WebRequestPump::SetMaxConnectionsPerHost(int count) {
    _maxConnectionsPerHost = count > 0 ? count : 0;
    curl_multi_setopt(_multi->handle, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(_maxConnectionsPerHost));
}

void WebRequestPump::Pump(int waitMilliseconds) {
    if (_active.empty())
        return;
    // Requests sent since the last pump join the multi handle here, so that no exchange can
    // end inside Send; one whose set-up failed ends now.
    std::vector<WebRequest*> joining;
    for (WebRequest* request : _active)
        if (!request->HasJoined())
            joining.push_back(request);
    for (WebRequest* request : joining)
        request->Join(_multi->handle);
    if (_active.empty())
        return;

    int running = 0;
    curl_multi_perform(_multi->handle, &running);
    if (waitMilliseconds > 0 && running > 0) {
        curl_multi_poll(_multi->handle, nullptr, 0, waitMilliseconds, nullptr);
        curl_multi_perform(_multi->handle, &running);
    }

    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi->handle, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        void* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        CURLcode result = message->data.result;
        auto* request = static_cast<WebRequest*>(owner);
        // Leave the multi handle before the request releases its easy handle.
        request->Leave(_multi->handle);
        request->Finish(result);
    }
}
