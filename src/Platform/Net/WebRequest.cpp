/*
 * Carries one HTTP GET through libcurl, from set-up to result. Send prepares an easy handle and
 * registers with the pump, which later calls Join to put that handle into its multi handle. While
 * the pump runs, libcurl feeds ReadHeader and WriteBody, and Finish turns the outcome into a
 * result. Success and failure both set `_result` before Release unregisters the request and frees
 * the transfer, so what stays readable afterwards is what was copied into the request's own
 * members.
 */
#include "Platform/Net/WebRequest.h"

#include "Platform/Net/Url.h"
#include "Platform/Services/Application.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace {

void InitialiseCurlOnce() {
    static const bool initialised = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)initialised;
}

}  // namespace

// Lives on the heap because libcurl keeps raw pointers into it (the header callback's target and
// the error buffer), so its address must not change during the exchange.
struct WebRequest::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    bool inMulti = false;
    std::string statusLine;        // the last "HTTP/…" line received (after redirects or 100s)
    std::string pendingFailure;    // set up failed in Send; reported by the next pump
    bool bodyTooLarge = false;     // the body went past the cap; the transfer was stopped
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first: libcurl does not copy the header list, so the list has to
    // outlive the handle that refers to it.
    ~Transfer() {
        if (easy)
            curl_easy_cleanup(easy);
        if (headers)
            curl_slist_free_all(headers);
    }

    // libcurl passes one header line at a time, without a terminating null. Returning anything but
    // the full byte count would make it abort the transfer.
    static std::size_t ReadHeader(char* data, std::size_t size, std::size_t count, void* target) {
        std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // Strips the line ending, so that the line can serve as an error text as it is.
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.remove_suffix(1);
            static_cast<Transfer*>(target)->statusLine = line;
        }
        return size * count;
    }
};

WebRequest::WebRequest(std::string url) : _url(std::move(url)) {}

WebRequest::~WebRequest() { Release(); }

void WebRequest::SetMaxBodySize(std::size_t bytes) {
    if (!_sent)
        _maxBody = bytes;
}

std::size_t WebRequest::WriteBody(char* data, std::size_t size, std::size_t count, void* target) {
    auto& request = *static_cast<WebRequest*>(target);
    std::size_t bytes = size * count;
    // Written as a subtraction so that the sum cannot overflow; the `min` keeps it from going
    // below zero. With a cap of 100 and 90 bytes held, 10 more are accepted and 11 are refused.
    if (request._maxBody && bytes > request._maxBody - std::min(request._maxBody, request._body.size())) {
        // libcurl reports the stop as a general write error; this flag lets Finish name the cap as
        // the cause.
        request._transfer->bodyTooLarge = true;
        return 0;  // libcurl stops the transfer
    }
    request._body.append(data, bytes);
    return bytes;
}

void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (!_sent)
        _headers.emplace_back(std::move(name), std::move(value));
}

void WebRequest::Send(WebRequestPump& pump) {
    if (_sent)
        return;
    _sent = true;
    InitialiseCurlOnce();
    _transfer = std::make_unique<Transfer>();
    _pump = &pump;
    // Registered before anything can fail, so that a failed set-up is still met by the next pump,
    // in Join.
    pump.Add(*this);

    Transfer& t = *_transfer;
    t.easy = curl_easy_init();
    if (!t.easy) {
        t.pendingFailure = "Could not create an HTTP transfer";
        return;
    }
    for (const auto& [name, value] : _headers)
        if (curl_slist* more = curl_slist_append(t.headers, (name + ": " + value).c_str()))
            t.headers = more;

    CURL* easy = t.easy;
    // libcurl copies string options, so the buffers passed here and for the authorities need not
    // outlive the call.
    curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    // Refuses an answer by its announced length before the body arrives; WriteBody catches bodies
    // that announce none.
    if (_maxBody)
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(_maxBody));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::ReadHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorBuffer);
    // Lets the pump find this request again from a finished easy handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
    // Certificate and host name checks stay at libcurl's defaults (on). The authorities trusted
    // are the system's, or those of the file the setting "lms.cafile" names (the LMS is the
    // server this application talks to; a test LMS has a certificate of its own).
    std::string authorities = Application::Setting("lms.cafile");
    if (!authorities.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, authorities.c_str());
}

void WebRequest::Dispose() {
    if (_sent && !IsDone())
        Fail("Request aborted");
    Release();
}

float WebRequest::DownloadProgress() const {
    if (IsDone())
        return 1.0f;
    if (!_transfer || !_transfer->easy)
        return 0.0f;
    curl_off_t total = -1;
    curl_easy_getinfo(_transfer->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    if (total <= 0)
        return 0.0f;
    return std::clamp(static_cast<float>(static_cast<double>(_body.size()) / static_cast<double>(total)), 0.0f, 1.0f);
}

// Fail takes the request off the pump's active list, so the pump must not be iterating over that
// list when it calls this.
void WebRequest::Join(void* multi) {
    Transfer& t = *_transfer;
    if (t.pendingFailure.empty() && curl_multi_add_handle(static_cast<CURLM*>(multi), t.easy) != CURLM_OK)
        t.pendingFailure = "Could not start the HTTP transfer";
    if (!t.pendingFailure.empty()) {
        Fail(t.pendingFailure);
        return;
    }
    t.inMulti = true;
}

void WebRequest::Leave(void* multi) {
    if (!_transfer || !_transfer->inMulti)
        return;
    curl_multi_remove_handle(static_cast<CURLM*>(multi), _transfer->easy);
    _transfer->inMulti = false;
}

bool WebRequest::HasJoined() const { return _transfer && _transfer->inMulti; }

// The pump calls Leave first, because every path from here on frees the easy handle.
void WebRequest::Finish(int curlCode) {
    if (IsDone())
        return;
    Transfer& t = *_transfer;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &_responseCode);
    auto code = static_cast<CURLcode>(curlCode);
    if (t.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        _body.clear();
        _body.shrink_to_fit();
        Fail("the answer is larger than " + std::to_string(_maxBody) + " bytes");
        return;
    }
    if (code != CURLE_OK) {
        std::string reason = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
        if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE)
            reason = "the TLS certificate of " + Url::SchemeAndHost(_url) + " could not be verified (" + reason + ")";
        Fail(std::move(reason));
        return;
    }
    char* location = nullptr;
    // The string belongs to the easy handle and is copied before Release frees it.
    if (curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
        _redirectUrl = location;
    if (_responseCode >= 400) {
        _error = t.statusLine.empty() ? "HTTP error " + std::to_string(_responseCode) : t.statusLine;
        _result = WebRequestResult::ProtocolError;
    } else {
        // A 3xx answer also ends here as a success, with its target in `_redirectUrl`.
        _result = WebRequestResult::Success;
    }
    Release();
}

// Takes the text by value: Join passes a string stored in the transfer, which Release destroys.
void WebRequest::Fail(std::string error) {
    _error = std::move(error);
    _result = WebRequestResult::ConnectionError;
    Release();
}

// The pump's Remove calls Leave, which still needs the transfer, so the reset comes last. Clearing
// `_pump` makes a second call harmless, as when Dispose follows Fail with its own Release.
void WebRequest::Release() {
    if (_pump) {
        _pump->Remove(*this);
        _pump = nullptr;
    }
    _transfer.reset();
}
