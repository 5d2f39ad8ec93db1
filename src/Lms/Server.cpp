/*
 * Puts an HTTP(S) front end on one `Site`. Starting opens the database, makes the credentials,
 * configures and binds a listener, and only then starts the thread that accepts connections. A
 * request first passes the pre-routing step (delay, framing check), then a route's handler, which
 * merges query and form into ordered pairs, asks the site and writes JSON, HTML or file bytes.
 * Handlers run on the listener's threads and share the options, the token digest and the site. A
 * non-null `_listener` means running; stopping frees it but leaves the site open for a later
 * start.
 */
#include "Lms/Server.h"

#include "Lms/ActivityPage.h"
#include "Lms/Answers.h"
#include "Lms/Listener.h"
#include "Lms/Parameters.h"
#include "Lms/QrCodeImage.h"
#include "Lms/Secrets.h"
#include "Lms/WebServices.h"

#include "Platform/Log/Debug.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>

namespace Lms {

namespace {

constexpr const char* kJson = "application/json";
constexpr const char* kPageJson = "application/json; charset=utf-8";
constexpr const char* kHtml = "text/html; charset=utf-8";

/// The request's parameters in the order sent: the query, then a form body.
FormPairs RequestPairs(const httplib::Request& request) {
    FormPairs pairs;
    std::size_t question = request.target.find('?');
    if (question != std::string::npos)
        pairs = ParseForm(std::string_view(request.target).substr(question + 1));
    // The prefix test also accepts a type followed by "; charset=utf-8". Body pairs go after the
    // query's, so with `Find` the body wins: "?id=1" with the body "id=2" reads as 2.
    if (request.method == "POST" &&
        request.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
        FormPairs body = ParseForm(request.body);
        pairs.insert(pairs.end(), body.begin(), body.end());
    }
    return pairs;
}

/// The last value of `name`, or nothing when absent.
std::optional<std::string> Find(const FormPairs& pairs, std::string_view name) {
    // The scan doesn't stop at the first match, so that a later duplicate replaces an earlier one.
    // A name sent without a value gives an empty string, not nothing; callers use this to tell a
    // missing parameter from an empty one.
    std::optional<std::string> value;
    for (const auto& [key, text] : pairs) {
        if (key == name)
            value = text;
    }
    return value;
}

// Gives 0 both for an absent `id` and for text that isn't a canonical integer, such as "05" or
// "5a", so callers go on with an ordinary lookup of activity 0 and need no separate error path.
std::int64_t FindId(const FormPairs& pairs) {
    std::optional<std::string> text = Find(pairs, "id");
    nlohmann::ordered_json id;
    if (!text || !ParamSpec::Int().Validate(*text, id))
        return 0;
    return id.get<std::int64_t>();
}

void NoCache(httplib::Response& response) {
    response.set_header("Cache-Control", "private, must-revalidate, pre-check=0, post-check=0, max-age=0");
    response.set_header("Expires", "Thu, 01 Jan 1970 00:00:00 GMT");
    response.set_header("Pragma", "no-cache");
}

// The status is separate from the error because many refusals here go out with 200; clients then
// have to read `errorcode` in the body to notice them.
void SendPageError(httplib::Response& response, int status, std::string_view error, std::string_view errorcode) {
    response.status = status;
    NoCache(response);
    response.set_content(PageErrorBody(error, errorcode), kPageJson);
}

/// The body of an error answer that the HTTP layer itself gives (bad framing, unknown path,
/// too large), in the shape of the LMS's page errors.
void SetHttpErrorBody(httplib::Response& response) {
    std::string_view error;
    std::string_view errorcode;
    switch (response.status) {
    case 400: error = "Bad request"; errorcode = "badrequest"; break;
    case 404: error = "Sorry, the requested file could not be found"; errorcode = "filenotfound"; break;
    case 413: error = "The request is too large"; errorcode = "requesttoolarge"; break;
    case 414: error = "The request URI is too long"; errorcode = "requesturitoolong"; break;
    default: error = "HTTP error"; errorcode = "httperror"; break;
    }
    NoCache(response);
    response.set_content(PageErrorBody(error, errorcode), kPageJson);
}

std::string Trimmed(std::string text) {
    // Takes an unsigned char because std::isspace is undefined for negative values, which the
    // bytes of non-ASCII UTF-8 text give where char is signed.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // `base()` of the reverse iterator points just past the last non-blank character. Text of
    // blanks only is already empty here, and this erases nothing.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    return text;
}

std::string Lower(std::string text) {
    // Works byte by byte: in the default "C" locale only A–Z change, and accented letters in UTF-8
    // keep their case.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

/// The handler of a route, with an exception turned into a logged error and an empty 500 answer.
template <class Handle>
httplib::Server::Handler Guarded(Handle handle) {
    // `handle` is captured by value since the library keeps the returned function long after this
    // call. Headers set before an exception stay on the answer; only status and body are replaced.
    return [handle](const httplib::Request& request, httplib::Response& response) {
        try {
            handle(request, response);
        } catch (const std::exception& exception) {
            Debug::LogError(std::string("lms: ") + request.path + ": " + exception.what());
            response.status = 500;
            response.set_content("", "text/plain");
        }
    };
}

}  // namespace

// What lives from one start to the matching stop. Inside `Server` the plain name `Listener` means
// this struct, and `Lms::Listener` the HTTP server it holds. The pre-routing handler and the
// thread keep pointers to the object, so it must stay at one address while it runs; hence the
// unique_ptr that owns it.
struct Server::Listener {
    Listener(Lms::ConnectionLimits limits, std::shared_ptr<TlsCredentials> tls) : http(limits, std::move(tls)) {}
    Lms::Listener http;
    std::thread thread;
    int port = 0;
    // Guards `random`: requests draw from it on several threads, and a standard engine must not be
    // used by two at once.
    std::mutex randomMutex;
    std::mt19937 random{std::random_device{}()};
};

// The digest is computed from `_options`, not from the moved-from argument. This relies on
// `_options` being declared before `_siteTokenDigest`, as members are initialized in declaration
// order. Without a token the digest stays empty instead of being the digest of an empty string.
Server::Server(ServerOptions options)
    : _options(std::move(options)),
      _siteTokenDigest(_options.webServiceToken.empty() ? "" : Secrets::Digest(_options.webServiceToken)) {
    _options.webServiceToken.clear();  // only the digest is kept
}

// The thread must be joined before the members go: destroying a joinable std::thread ends the
// program, and handlers still use `_site`.
Server::~Server() { Stop(); }

Error Server::Start() {
    if (_listener)
        return {};
    return Listen();
}

// The steps that can fail come before the thread starts, and `_listener` is set last. After a
// failure `IsRunning` therefore stays false and `Start` can be called again; a database that was
// opened stays open for that next try.
Error Server::Listen() {
    if (Error failure = OpenSite())
        return {failure.code, "database: " + failure.message, {}};
    Result<std::shared_ptr<TlsCredentials>> tls = MakeTls();
    if (!tls)
        return tls.error();
    ConnectionLimits limits;
    // Values below 1 are raised to 1. Without this a negative `maxConnections` would turn into a
    // huge number when cast to the unsigned type. The limits not set here keep their defaults.
    limits.request = std::chrono::seconds(std::max(1, _options.requestSeconds));
    limits.idle = std::chrono::seconds(std::max(1, _options.idleSeconds));
    limits.connections = static_cast<std::size_t>(std::max(1, _options.maxConnections));
    auto listener = std::make_unique<Listener>(limits, *tls);
    SetUpListener(*listener);
    AddRoutes(listener->http);
    if (Error failure = Bind(*listener, tls->get()))
        return failure;
    // The thread gets a raw pointer because the unique_ptr is moved away below. Moving it leaves
    // the object in place, and `Stop` joins the thread before freeing it.
    Listener* raw = listener.get();
    listener->thread = std::thread([raw] { raw->http.listen_after_bind(); });
    _listener = std::move(listener);
    return {};
}

Error Server::OpenSite() {
    // `Start` and `SeedDemo` both come through here, in either order; the flag makes the first one
    // open the database and the other reuse it. A failed opening leaves the flag false, so the
    // next call tries again.
    if (_opened)
        return {};
    if (Error failure = _site.Open(_options.database))
        return failure;
    _opened = true;
    return {};
}

Result<std::shared_ptr<TlsCredentials>> Server::MakeTls() const {
    // No TLS is a success that holds a null pointer, which the listener takes as plain HTTP; an
    // error is kept for credentials that can't be made.
    if (!_options.tls)
        return std::shared_ptr<TlsCredentials>();
    // Starts as an error only to have a value; both branches below replace it.
    Result<std::unique_ptr<TlsCredentials>> made = Result<std::unique_ptr<TlsCredentials>>(Error{});
    // One path is enough to choose files: a certificate named without its key goes to `FromFiles`
    // and doesn't quietly fall back to a self-signed one.
    if (!_options.tlsCertificate.empty() || !_options.tlsKey.empty()) {
        made = TlsCredentials::FromFiles(_options.tlsCertificate, _options.tlsKey);
    } else {
        // The site name goes in front because the first entry becomes the certificate's common
        // name; the host stays in the list, so both names are covered.
        std::vector<std::string> names = {_options.host};
        if (!_options.siteName.empty())
            names.insert(names.begin(), _options.siteName);
        made = TlsCredentials::SelfSigned(names);
    }
    if (!made)
        return made.error();
    return std::shared_ptr<TlsCredentials>(std::move(*made));
}

void Server::SetUpListener(Listener& listener) {
    Lms::Listener& http = listener.http;
    // 64 MiB. The library answers larger bodies with 413, and the error handler below gives that
    // answer its JSON body.
    http.set_payload_max_length(64 * 1024 * 1024);
    http.set_tcp_nodelay(true);  // answers go out whole at once: no wait on the peer's delayed ack
    http.set_error_handler(httplib::Server::HandlerWithResponse(
        [](const httplib::Request&, httplib::Response& response) {
            // The library calls this handler for statuses from 400 up, including those that the
            // routes set. Without this test the specific messages from `SendPageError` would be
            // overwritten. An answer with an empty body, such as the 500 from `Guarded`, does get
            // the general one.
            if (!response.body.empty())
                return httplib::Server::HandlerResponse::Unhandled;  // an answer of our own
            SetHttpErrorBody(response);
            return httplib::Server::HandlerResponse::Handled;
        }));
    // One handler before routing: the configured latency, then the framing check (a second
    // handler would replace the first).
    int low = std::max(0, std::min(_options.latencyMinMs, _options.latencyMaxMs));
    // `low` is capped by the maximum and neither bound is negative, as the distribution needs low
    // <= high: a minimum of 300 with a maximum of 100 gives a fixed 100 ms, and -5 with 50 gives 0
    // to 50.
    int high = std::max(0, _options.latencyMaxMs);
    Listener* delays = &listener;
    http.set_pre_routing_handler([delays, low, high](const httplib::Request& request, httplib::Response& response) {
        if (high > 0) {
            int delay = 0;
            {
                // Only the draw is under the lock. Sleeping inside it would make delayed requests
                // wait for one another, and they could no longer overlap.
                std::lock_guard lock(delays->randomMutex);
                delay = std::uniform_int_distribution<int>(low, high)(delays->random);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        }
        std::string problem = Lms::Listener::FramingProblem(request);
        // Unhandled lets routing go on; Handled, below, ends the request with the answer written
        // here, so no route sees a badly framed request.
        if (problem.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        // The body's end is unknown: the connection can't carry another request.
        Lms::Listener::CloseAfterAnswer();
        response.status = 400;
        NoCache(response);
        response.set_content(PageErrorBody("Bad request: " + problem, "badrequest"), kPageJson);
        return httplib::Server::HandlerResponse::Handled;
    });
    // Address reuse only: with the library's default port sharing a second server could bind
    // a port in use and take half of its connections.
    http.set_socket_options([](socket_t socket) {
        // Lets a restarted server bind its port while connections of the previous run are still in
        // TIME_WAIT.
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    if (_options.logRequests) {
        http.set_logger([](const httplib::Request& request, const httplib::Response& response) {
            // Queries carry tokens, keys and passwords: only the path and the function are logged.
            std::string line = "lms: " + request.method + " " + request.path;
            if (request.has_param("wsfunction"))
                line += " " + request.get_param_value("wsfunction");
            Debug::Log(line + " -> " + std::to_string(response.status));
        });
    }
}

void Server::AddRoutes(Lms::Listener& http) {
    // Binds a member function to this server and wraps it in `Guarded`. The handlers hold `this`,
    // so the server must outlive its listener; `Stop` in the destructor sees to that.
    auto route = [this](void (Server::*handle)(const httplib::Request&, httplib::Response&)) {
        return Guarded([this, handle](const httplib::Request& request, httplib::Response& response) {
            (this->*handle)(request, response);
        });
    };
    http.Get("/webservice/rest/server.php", route(&Server::HandleWebService));
    http.Post("/webservice/rest/server.php", route(&Server::HandleWebService));
    http.Get("/login/token.php", route(&Server::HandleToken));
    http.Post("/login/token.php", route(&Server::HandleToken));
    // The pattern has to match the whole path: it takes the script name alone or followed by "/"
    // and a file path, and the escaped dot matches only a dot.
    http.Get(R"(/webservice/pluginfile\.php(/.*)?)", route(&Server::HandlePluginFile));
    http.Get("/mod/scorm/view.php", [this](const httplib::Request& request, httplib::Response& response) {
        HandleScormPage(request, response);
    });
    http.Get("/login/index.php", HandleLoginPage);
    http.Get("/mod/tamberol/resource.php", route(&Server::HandleActivityFile));
    http.Get("/mod/tamberol/view.php", route(&Server::HandleActivityPage));
    http.Post("/mod/tamberol/view.php", route(&Server::HandleActivityPage));
}

Error Server::Bind(Listener& listener, const TlsCredentials* tls) {
    Lms::Listener& http = listener.http;
    // Both ways of binding end in -1 on failure, so one check below covers them. The error text
    // names the configured port, which is 0 when the system was to choose.
    int port = _options.port == 0 ? http.bind_to_any_port(_options.host)
                                  : (http.bind_to_port(_options.host, _options.port) ? _options.port : -1);
    if (port <= 0)
        return {ErrorCode::Network, "cannot listen on " + _options.host + ":" + std::to_string(_options.port), {}};
    // Stored before the thread starts, since `BaseUrl` builds its links from the port actually
    // bound.
    listener.port = port;
    http.WidenBacklog();
    if (tls && _options.tlsCertificate.empty()) {
        // Only the certificate is written, for clients to trust; its key stays in memory.
        std::filesystem::path file = std::filesystem::temp_directory_path() /
                                     ("vontra-lms-" + std::to_string(::getpid()) + "-" + std::to_string(port) + ".pem");
        // Process id and port in the name keep servers that run side by side from overwriting each
        // other's file. `_certificateFile` is set only after the write succeeded, and `Stop` later
        // removes the file by that name.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << tls->CertificatePem();
        if (!out)
            return {ErrorCode::Io, "cannot write the TLS certificate to " + file.string(), {}};
        _certificateFile = file.string();
    }
    return {};
}

void Server::HandleWebService(const httplib::Request& request, httplib::Response& response) {
    // No status is set in this handler, so refusals that `RunWebService` returns as text go out
    // with 200 like results do. The "*" origin below lets scripts on pages from other sites read
    // the answer.
    std::string body = RunWebService(_site, _siteTokenDigest, RequestPairs(request), request.get_header_value("User-Agent"),
                                     BaseUrl(), _options.tls);
    NoCache(response);
    response.set_header("Accept-Ranges", "none");
    response.set_header("Access-Control-Allow-Origin", "*");
    response.set_content(body, kJson);
}

// The first failing check answers: missing parameters, then the service, the password and
// suspension, and last the confirmation. The last message names the account, so it must stay
// behind the password check. The username is trimmed and lower-cased before the lookup (" Alice "
// becomes "alice"); the password is used exactly as sent.
void Server::HandleToken(const httplib::Request& request, httplib::Response& response) {
    FormPairs pairs = RequestPairs(request);
    response.set_header("Access-Control-Allow-Origin", "*");
    // Comes before the required parameters, because this probe is sent without them. An absent
    // value compares unequal to "1".
    if (Find(pairs, "appsitecheck") == "1") {
        response.set_content(R"({"appsitecheck":"ok"})", "text/html; charset=utf-8");
        return;
    }
    // Tests presence only: "password=" passes and fails later as a wrong login. The loop is also
    // what lets the code below dereference the results of `Find` without checking again.
    for (const char* name : {"username", "password", "service"}) {
        if (!Find(pairs, name)) {
            SendPageError(response, 200, "A required parameter (" + std::string(name) + ") was missing", "missingparam");
            return;
        }
    }
    if (*Find(pairs, "service") != Site::kMobileService) {
        SendPageError(response, 200, "Web service is not available. (It doesn't exist or might be disabled.)",
                      "servicenotavailable");
        return;
    }
    // A locked account answers as a wrong password does.
    std::optional<UserRecord> user = _site.CheckPassword(Lower(Trimmed(*Find(pairs, "username"))), *Find(pairs, "password"));
    if (!user || user->suspended) {
        SendPageError(response, 200, "Invalid login, please try again", "invalidlogin");
        return;
    }
    if (!user->confirmed) {
        SendPageError(response, 200, "Could not confirm " + user->username, "usernotconfirmed");
        return;
    }
    nlohmann::ordered_json answer;
    answer["token"] = _site.CreateToken(user->id);
    // A private token only over HTTPS (never kept: nothing here takes it back).
    answer["privatetoken"] = _options.tls ? nlohmann::ordered_json(Secrets::RandomAlphanumeric(64)) : nullptr;
    NoCache(response);
    response.set_content(EncodeJson(answer), kPageJson);
}

// Files with a token answer as the LMS's file script does: refusals with status 200 and a
// JSON error body, a missing file with 404.
std::optional<UserRecord> Server::FileUser(const FormPairs& pairs, httplib::Response& response) {
    if (!Find(pairs, "token")) {
        SendPageError(response, 200, "A required parameter (token) was missing", "missingparam");
        return std::nullopt;
    }
    TokenCheck check = _site.CheckToken(Find(pairs, "token").value_or(""));
    std::optional<UserRecord> user;
    if (check.status == TokenStatus::Valid)
        user = _site.FindUser(check.userId);
    // Also reached when the token is valid but its user can't be found; that case gets the same
    // answer as an unknown token.
    if (!user) {
        if (check.status == TokenStatus::Expired)
            SendPageError(response, 200, "Access control exception", "accessexception");
        else
            SendPageError(response, 200, "Invalid token - token not found", "invalidtoken");
        return std::nullopt;
    }
    if (user->suspended) {
        SendPageError(response, 200, "Invalid login, please try again", "invalidlogin");
        return std::nullopt;
    }
    return user;
}

void Server::HandlePluginFile(const httplib::Request& request, httplib::Response& response) {
    response.set_header("Access-Control-Allow-Origin", "*");
    // No file is ever served here: a usable token gets 404, and anything else the refusal that
    // `FileUser` has already written.
    if (FileUser(RequestPairs(request), response))
        SendPageError(response, 404, "Sorry, the requested file could not be found", "filenotfound");
}

// Activity pages are session pages: a token does nothing there, the visitor is sent to log in.
void Server::HandleScormPage(const httplib::Request&, httplib::Response& response) {
    response.status = 303;
    NoCache(response);
    response.set_header("Location", BaseUrl() + "/login/index.php");
    response.set_content("", kHtml);
}

// A fixed message that sends the visitor to the activity page, where the login is handled. It uses
// no server state, so it is static and registered without `this`.
void Server::HandleLoginPage(const httplib::Request&, httplib::Response& response) {
    response.set_header("Cache-Control", "no-store");
    response.set_content(RenderMessagePage("Connexion", "Connectez-vous depuis la page de l'activité."), kHtml);
}

void Server::HandleActivityFile(const httplib::Request& request, httplib::Response& response) {
    FormPairs pairs = RequestPairs(request);
    std::optional<UserRecord> user = FileUser(pairs, response);
    if (!user)
        return;
    std::optional<ActivityRecord> activity = _site.FindActivity(FindId(pairs));
    // An unknown activity skips this check and ends in the 404 below, as an activity without a
    // bundle does.
    if (activity && !_site.IsEnrolled(user->id, activity->course)) {
        SendPageError(response, 200, "Course or activity not accessible.", "requireloginerror");
        return;
    }
    std::optional<std::string> bundle = activity ? _site.ActivityBundle(activity->id) : std::nullopt;
    if (!bundle) {
        SendPageError(response, 404, "Sorry, the requested file could not be found", "filenotfound");
        return;
    }
    NoCache(response);
    response.set_header("Access-Control-Allow-Origin", "*");
    // `activity` holds a value here, since `bundle` can only be set when it does.
    response.set_header("Content-Disposition", "attachment; filename=\"" + activity->bundleName + "\"");
    response.set_content(std::move(*bundle), "application/octet-stream");
}

// One address serves three cases: a GET shows the page without a learner, a POST with `signout`
// uses up the login key and redirects, and another POST is a login whose result is rendered in the
// same answer. No session is created, so a later GET shows the page without a learner again.
void Server::HandleActivityPage(const httplib::Request& request, httplib::Response& response) {
    FormPairs pairs = RequestPairs(request);
    std::optional<ActivityRecord> activity = _site.FindActivity(FindId(pairs));
    // Set before the first return, so that the 404 carries them too. The page can contain a login
    // key: no-store keeps it out of caches, no-referrer keeps its address from other sites, and
    // DENY forbids showing it in a frame.
    response.set_header("Cache-Control", "no-store");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("X-Frame-Options", "DENY");
    if (!activity) {
        response.status = 404;
        response.set_content(RenderMessagePage("Activité introuvable", "Cette activité n'existe pas."), kHtml);
        return;
    }
    ActivityPageView view;
    view.activity = *activity;
    if (std::optional<CourseRecord> course = _site.FindCourse(activity->course))
        view.courseName = course->fullname;
    // Must come before the general POST branch, which would take the sign-out form for a login and
    // show a wrong-password message.
    if (request.method == "POST" && Find(pairs, "signout")) {
        // The key is used up whoever it was made for; then the page is loaded afresh.
        _site.RedeemQrLoginKey(Find(pairs, "qrlogin").value_or(""), 0);
        // 303 makes the browser load the page with GET, so reloading it doesn't send the form
        // again.
        response.status = 303;
        NoCache(response);
        response.set_header("Location", ActivityPage(activity->id));
        response.set_content("", kHtml);
        return;
    }
    if (request.method == "POST") {
        view.username = Lower(Trimmed(Find(pairs, "username").value_or("")));
        std::optional<UserRecord> user = _site.CheckPassword(view.username, Find(pairs, "password").value_or(""));
        // A suspended account gets the same message as a wrong password, so the page doesn't
        // reveal its state.
        if (!user || user->suspended)
            view.message = "Nom d'utilisateur ou mot de passe incorrect.";
        else if (!_site.IsEnrolled(user->id, activity->course))
            view.message = "Vous n'êtes pas inscrit à ce cours.";
        else {
            view.learnerName = user->FullName();
            // A new key voids the user's earlier one, so logging in again makes a QR code shown
            // before useless.
            view.qrLoginKey = _site.CreateQrLoginKey(user->id);
            // Without a key there is no picture; `QrCodePng` also gives an empty one when the
            // payload is too long.
            if (!view.qrLoginKey.empty())
                view.qrCodePng = QrCodePng(Payload(view.qrLoginKey, user->id, *activity));
            std::optional<ScoRecord> sco = _site.FindSco(activity->sco);
            // Without a SCO record the loop runs over an empty list. The vector made by the
            // conditional lives until the loop ends.
            for (std::int64_t attempt : sco ? _site.Attempts(user->id, sco->scorm) : std::vector<std::int64_t>{})
                view.attempts.emplace_back(attempt, _site.Tracks(user->id, activity->sco, attempt));
        }
    }
    response.set_content(RenderActivityPage(view), kHtml);
}

void Server::Stop() {
    if (!_listener)
        return;
    // The order matters: first no new connections are accepted, then the open ones are ended so
    // that idle clients don't delay the join, and the object is freed only once its thread has
    // finished.
    _listener->http.stop();
    _listener->http.CloseConnections();  // connections waiting for a request end now
    if (_listener->thread.joinable())
        _listener->thread.join();
    _listener.reset();
    if (!_certificateFile.empty()) {
        // With an error code, a file that can't be removed doesn't throw; `Stop` also runs in the
        // destructor, where an exception would end the program.
        std::error_code ignored;
        std::filesystem::remove(_certificateFile, ignored);
        _certificateFile.clear();
    }
}

bool Server::IsRunning() const { return _listener != nullptr; }

int Server::Port() const { return _listener ? _listener->port : 0; }

std::string Server::BaseUrl() const {
    if (!_options.baseUrl.empty()) {
        std::string url = _options.baseUrl;
        // Callers append paths that begin with "/", so a base ending in "//" loses both slashes.
        while (!url.empty() && url.back() == '/')
            url.pop_back();
        return url;
    }
    // The site name goes before the host. A colon in the host marks an IPv6 address, which needs
    // brackets to keep it apart from the port. While the server isn't running the port is 0, so
    // links made then don't work unless `baseUrl` is configured.
    std::string host = !_options.siteName.empty()                    ? _options.siteName
                       : _options.host.find(':') != std::string::npos ? "[" + _options.host + "]"
                                                                      : _options.host;
    return (_options.tls ? "https://" : "http://") + host + ":" + std::to_string(Port());
}

Site& Server::GetSite() { return _site; }

const Site& Server::GetSite() const { return _site; }

std::string Server::CreateQrLoginKey(std::int64_t userId) { return _site.CreateQrLoginKey(userId); }

std::string Server::LoginPayload(std::int64_t userId, std::int64_t activityId) {
    // Looked up before the key is made, so that an unknown activity doesn't void the user's
    // current key.
    std::optional<ActivityRecord> activity = _site.FindActivity(activityId);
    if (!activity)
        return {};
    std::string key = _site.CreateQrLoginKey(userId);
    if (key.empty())
        return {};
    return Payload(key, userId, *activity);
}

std::string Server::Payload(std::string_view key, std::int64_t userId, const ActivityRecord& activity) const {
    // `scoid` is the activity's `sco`, not its id. For user 3, activity 7 and sco 12 the text
    // after the key is "&userid=3&scoid=12&linktoactivity=" and the link ending in "?id=7". The
    // link is inserted as it is, without percent-encoding, and stands last.
    return BaseUrl() + "?qrlogin=" + std::string(key) + "&userid=" + std::to_string(userId) + "&scoid=" +
           std::to_string(activity.sco) + "&linktoactivity=" + ActivityLink(activity.id);
}

std::string Server::ActivityLink(std::int64_t activityId) const {
    return BaseUrl() + "/mod/tamberol/resource.php?id=" + std::to_string(activityId);
}

std::string Server::ActivityPage(std::int64_t activityId) const {
    return BaseUrl() + "/mod/tamberol/view.php?id=" + std::to_string(activityId);
}

bool Server::SetActivityBundle(std::int64_t activityId, std::string_view bytes) {
    return _site.SetActivityBundle(activityId, bytes);
}

std::vector<Track> Server::Tracks(std::int64_t userId, std::int64_t scoId, std::int64_t attempt) const {
    return _site.Tracks(userId, scoId, attempt);
}

DemoSite Server::SeedDemo(std::string_view password) {
    // Opens the database itself, so seeding works before `Start`. The return type has no room for
    // an error: a failure is logged and gives a default `DemoSite`.
    if (Error failure = OpenSite()) {
        Debug::LogError("lms: database: " + failure.message);
        return {};
    }
    return _site.SeedDemo(password);
}

}  // namespace Lms
