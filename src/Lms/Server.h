#pragma once

#include "Lms/Site.h"

#include "Platform/Core/Error.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace Lms {

class Listener;
class TlsCredentials;

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 0;                 // 0: a free port chosen by the system
    std::string database;         // SQLite file; empty: in memory
    /// The site's web-service token, the only one the QR-login call accepts; when empty that
    /// call is refused. Only its digest is kept.
    std::string webServiceToken;
    /// Where links in answers, pages and login payloads point; empty: "http://" host ":" port.
    std::string baseUrl;
    /// A host name for the site in place of `host` in the base URL and the self-signed
    /// certificate (a name under "localhost" reaches the loopback address without DNS).
    std::string siteName;
    /// Logs one line per request (method, path, function, status; never the query).
    bool logRequests = false;
    /// Each request is held this many milliseconds before it is handled, drawn at random in
    /// [latencyMinMs, latencyMaxMs] per request, so that overlapping requests may be answered
    /// out of order as on a slow network. 0 and 0: no delay.
    int latencyMinMs = 0;
    int latencyMaxMs = 0;
    /// HTTPS: with the PEM files `tlsCertificate` and `tlsKey` when given, else with a key and
    /// a self-signed certificate made at start for `host` (see `CertificateFile`).
    bool tls = false;
    std::string tlsCertificate;
    std::string tlsKey;
    /// Per connection: the time for a whole request (header and body) and the wait for the
    /// next one; requests slower than that are cut off.
    int requestSeconds = 10;
    int idleSeconds = 5;
    /// Connections served at once.
    int maxConnections = 512;
};

/// The test LMS: answers the LMS web services, the token endpoint, the scenario activity's
/// download link and its page over HTTP, with its data in a `Site`. Its listener runs on its
/// own threads from `Start` to `Stop`.
///
///     Lms::Server server({.webServiceToken = token});
///     ASSERT_EQ(server.Start().message, "");
///     Lms::DemoSite demo = server.SeedDemo("password");
///     std::string payload = server.LoginPayload(demo.userId, demo.activityId);
///     … HTTP to server.BaseUrl() …
///     server.Stop();  // also done by the destructor
class Server {
public:
    explicit Server(ServerOptions options = {});
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    /// Opens the database and starts listening. The error says why when the database cannot be
    /// opened or the address cannot be bound; none if already running.
    [[nodiscard]] Error Start();
    /// Stops listening, waits for the requests in progress and joins the listener thread.
    void Stop();
    bool IsRunning() const;

    /// The bound port; 0 before `Start`.
    int Port() const;
    /// "http://127.0.0.1:PORT" ("https://…" with TLS, or the configured base URL), without a
    /// trailing slash.
    std::string BaseUrl() const;
    bool IsHttps() const { return _options.tls; }
    /// With a self-signed certificate: the PEM file of the certificate (not its key), for
    /// clients to trust; it is removed at `Stop`. Empty otherwise.
    const std::string& CertificateFile() const { return _certificateFile; }

    Site& GetSite();
    const Site& GetSite() const;

    // Operations for tests and the demo.
    /// A new QR-login key for the user (voiding the earlier one); empty for an unknown user.
    std::string CreateQrLoginKey(std::int64_t userId);
    /// The text of the activity page's QR code for the user, with a new key: base URL,
    /// "?qrlogin=", key, "&userid=", "&scoid=", "&linktoactivity=" and the activity link.
    /// Empty for an unknown user or activity.
    std::string LoginPayload(std::int64_t userId, std::int64_t activityId);
    /// BaseUrl() + "/mod/tamberol/resource.php?id=" + the activity id.
    std::string ActivityLink(std::int64_t activityId) const;
    /// BaseUrl() + "/mod/tamberol/view.php?id=" + the activity id.
    std::string ActivityPage(std::int64_t activityId) const;
    bool SetActivityBundle(std::int64_t activityId, std::string_view bytes);
    std::vector<Track> Tracks(std::int64_t userId, std::int64_t scoId, std::int64_t attempt) const;
    DemoSite SeedDemo(std::string_view password);

private:
    struct Listener;

    // Start, step by step: the database, the TLS credentials (none without TLS), the listener's
    // limits and checks, its routes, and the bound address.
    Error Listen();
    Error OpenSite();
    Result<std::shared_ptr<TlsCredentials>> MakeTls() const;
    void SetUpListener(Listener& listener);
    void AddRoutes(Lms::Listener& http);
    Error Bind(Listener& listener, const TlsCredentials* tls);

    // One handler per route.
    void HandleWebService(const httplib::Request& request, httplib::Response& response);
    void HandleToken(const httplib::Request& request, httplib::Response& response);
    void HandlePluginFile(const httplib::Request& request, httplib::Response& response);
    void HandleScormPage(const httplib::Request& request, httplib::Response& response);
    static void HandleLoginPage(const httplib::Request& request, httplib::Response& response);
    void HandleActivityFile(const httplib::Request& request, httplib::Response& response);
    void HandleActivityPage(const httplib::Request& request, httplib::Response& response);
    /// The holder of the request's file token, or nothing with the refusal written.
    std::optional<UserRecord> FileUser(const std::vector<std::pair<std::string, std::string>>& pairs,
                                       httplib::Response& response);

    /// The login payload with `key` for the user on the activity.
    std::string Payload(std::string_view key, std::int64_t userId, const ActivityRecord& activity) const;

    ServerOptions _options;
    std::string _siteTokenDigest;
    std::string _certificateFile;
    Site _site;
    bool _opened = false;
    std::unique_ptr<Listener> _listener;
};

}  // namespace Lms
