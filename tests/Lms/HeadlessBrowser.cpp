/*
 * Runs a chromedriver process and turns browser operations into HTTP requests to it on 127.0.0.1.
 * The constructor spawns the driver, takes its port from its log and opens a session. Operations
 * on the page pass through SessionCommand, which puts the session's path in front, to Command,
 * which alone speaks HTTP. Failures meet in one shared error text that keeps the first message
 * until the caller clears it. At the end the session is deleted before the driver is stopped,
 * because the deletion itself goes through the driver.
 */
#include "Lms/HeadlessBrowser.h"

#include "Lms/LmsTestClient.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace LmsTest {

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// Pause between two looks, at the driver's log as well as at the page.
constexpr auto kPoll = std::chrono::milliseconds(50);
// The WebDriver standard's fixed key for an element reference: a found element arrives as an
// object with its id under this key.
constexpr const char* kElementKey = "element-6066-11e4-a52e-4f735466cecf";

bool IsExecutable(const std::string& path) { return !path.empty() && ::access(path.c_str(), X_OK) == 0; }

/// The program named by the environment setting when it is set, else the first `name` on PATH.
std::string Program(const char* setting, const char* name) {
    // A setting that names no executable file gives "" and doesn't fall back to PATH, so a
    // mistyped path shows as not found instead of running another program. A setting that is empty
    // counts as unset.
    if (const char* value = std::getenv(setting); value && *value)
        return IsExecutable(value) ? value : "";
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    std::size_t start = 0;
    // Runs up to and including size(), so the empty piece after a trailing colon counts too: "/a:"
    // gives "/a" at 0 and "" at 3, then start is 4 and the loop ends.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        // By PATH's convention an empty piece means the current folder.
        std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (IsExecutable(candidate))
            return candidate;
        start = end + 1;
    }
    return {};
}

/// Base64 of the SHA-256 digest of the certificate's public key (its DER SubjectPublicKeyInfo);
/// empty when the file holds no certificate.
std::string PublicKeyPin(const std::string& certificateFile) {
    std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(certificateFile.c_str(), "r"), BIO_free);
    if (!file)
        return {};
    std::unique_ptr<X509, decltype(&X509_free)> certificate(PEM_read_bio_X509(file.get(), nullptr, nullptr, nullptr),
                                                            X509_free);
    if (!certificate)
        return {};
    unsigned char* der = nullptr;
    // With der null, OpenSSL allocates the buffer and leaves it to the caller, hence the
    // OPENSSL_free below. Only the key is encoded, so another certificate for the same key has the
    // same pin.
    int size = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate.get()), &der);
    if (size <= 0)
        return {};
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(der, static_cast<std::size_t>(size), digest);
    OPENSSL_free(der);
    // Base64 makes 4 characters of every 3 bytes, rounded up, and EVP_EncodeBlock adds a NUL: 32
    // bytes need 4 * (34 / 3) + 1 = 45, of which the returned length counts 44.
    unsigned char text[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    int length = EVP_EncodeBlock(text, digest, SHA256_DIGEST_LENGTH);
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
}

std::string ElementId(const Json& element) {
    return element.is_object() && element.contains(kElementKey) ? element[kElementKey].get<std::string>() : "";
}

}  // namespace

BrowserPrograms BrowserPrograms::Find() {
    return {Program("VONTRA_CHROMIUM", "chromium"), Program("VONTRA_CHROMEDRIVER", "chromedriver")};
}

HeadlessBrowser::HeadlessBrowser(const BrowserPrograms& programs, const std::filesystem::path& workFolder,
                                 const std::string& trustedCertificate, int width, int height) {
    std::string pin;
    // Checked before anything is started, so a file without a certificate leaves no process behind
    // and the destructor has nothing to do. Without a certificate path the pin stays empty and no
    // certificate is excepted.
    if (!trustedCertificate.empty() && (pin = PublicKeyPin(trustedCertificate)).empty()) {
        Fail("no certificate in " + trustedCertificate);
        return;
    }
    // `workFolder` must exist: the log file is created in it, but not the folder.
    if (!StartDriver(programs, workFolder / "chromedriver.log"))
        return;
    Json args = {"--headless",
                 "--disable-gpu",
                 "--disable-quic",
                 "--no-first-run",
                 "--disable-background-networking",
                 "--disable-component-update",
                 "--disable-sync",
                 "--window-size=" + std::to_string(width) + "," + std::to_string(height),
                 "--user-data-dir=" + (workFolder / "profile").string()};
    // Certificate errors are passed over only for this one key (the browser honours the
    // list only with a profile folder of its own, as here).
    if (!pin.empty())
        args.push_back("--ignore-certificate-errors-spki-list=" + pin);
    // The sandbox can't be set up for root; for everyone else it stays on.
    if (::geteuid() == 0)
        args.push_back("--no-sandbox");
    // "normal" makes a navigation answer only after the page's load event. The timeouts are
    // milliseconds, and both are shorter than Command's read timeout of 90 s, so the driver
    // reports a page or script that takes too long before the HTTP client gives up.
    Json capabilities = {{"browserName", "chrome"},
                         {"pageLoadStrategy", "normal"},
                         {"timeouts", {{"pageLoad", 60000}, {"script", 30000}}},
                         {"goog:chromeOptions", {{"binary", programs.browser}, {"args", args}}}};
    std::optional<Json> session = Command("POST", "/session", {{"capabilities", {{"alwaysMatch", capabilities}}}});
    if (session && session->contains("sessionId"))
        _session = (*session)["sessionId"].get<std::string>();
    else if (_error.empty())
        Fail("the driver opened no session");
}

HeadlessBrowser::~HeadlessBrowser() {
    if (!_session.empty())
        Command("DELETE", "/session/" + _session);
    StopDriver();
}

bool HeadlessBrowser::StartDriver(const BrowserPrograms& programs, const std::filesystem::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Truncated at the start, so the search for the port below can't match a line of an earlier
    // run.
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Standard error joins the same file, so the text quoted in a failure holds both streams.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own: whatever it starts can be ended with it.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 stands for the child's own process id, which StopDriver relies on when it signals
    // the group as -_driver.
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<std::string> words = {programs.driver, "--port=0"};
    std::vector<char*> argv;
    // The pointers lead into `words`, which must stay unchanged until the spawn has returned.
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    // posix_spawn returns the error number instead of setting errno.
    int failure = posix_spawn(&_driver, programs.driver.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failure != 0) {
        _driver = -1;
        return Fail("cannot start " + programs.driver + ": " + std::strerror(failure));
    }

    // The driver writes the port it was given once it listens.
    const std::regex started(R"(started successfully on port (\d+))");
    // Each round reads the whole log afresh before asking whether the process has ended; 30 s in
    // steps of 50 ms make at most about 600 rounds.
    for (auto deadline = Clock::now() + kPatience; Clock::now() < deadline; std::this_thread::sleep_for(kPoll)) {
        std::ifstream in(log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        std::smatch match;
        if (std::regex_search(text, match, started)) {
            _port = std::stoi(match[1]);
            return true;
        }
        int status = 0;
        // waitpid gives 0 while the driver runs. Once it gives the id, the process is reaped and
        // the number may be used again, so it's forgotten and StopDriver won't signal it.
        if (::waitpid(_driver, &status, WNOHANG) == _driver) {
            _driver = -1;
            return Fail("chromedriver ended at start: " + text);
        }
    }
    // The driver may still be running here, so _driver keeps its id for the destructor to stop it.
    return Fail("chromedriver gave no port within " + std::to_string(kPatience.count()) + " s");
}

void HeadlessBrowser::StopDriver() {
    if (_driver <= 0)
        return;
    // Waited for without being reaped, so that its id still names its group below.
    auto ended = [this] {
        // Zeroed first, because with WNOHANG waitid succeeds even when nothing has ended, and only
        // si_pid tells the two apart.
        siginfo_t info{};
        return ::waitid(P_PID, static_cast<id_t>(_driver), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0;
    };
    ::kill(_driver, SIGTERM);
    // SIGTERM leaves the driver up to 10 s to end by itself before its group is killed.
    auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!ended() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // With it ends whatever it left running: a browser whose session could not be closed.
    ::kill(-_driver, SIGKILL);
    ::waitpid(_driver, nullptr, 0);
    _driver = -1;
}

// Returns false so that a bool method can report and give up in one statement. The first message
// stays because later ones often only follow from it, as "no session" follows from a driver that
// didn't start.
bool HeadlessBrowser::Fail(std::string what) {
    if (_error.empty())
        _error = std::move(what);
    return false;
}

std::optional<Json> HeadlessBrowser::Command(std::string_view method, const std::string& path, const Json& body) {
    if (_port == 0) {
        Fail("no driver");
        return std::nullopt;
    }
    httplib::Client client("127.0.0.1", _port);
    client.set_connection_timeout(std::chrono::seconds(5));
    client.set_read_timeout(std::chrono::seconds(90));  // a session's start on a busy machine
    client.set_write_timeout(std::chrono::seconds(10));
    // A WebDriver POST needs a JSON object even when it has no parameters, so a null body becomes
    // "{}".
    std::string content = body.is_null() ? "{}" : body.dump();
    httplib::Result result = method == "GET"      ? client.Get(path)
                             : method == "DELETE" ? client.Delete(path)
                                                  : client.Post(path, content, "application/json");
    if (!result) {
        Fail(std::string(method) + " " + path + ": no answer (" + httplib::to_string(result.error()) + ")");
        return std::nullopt;
    }
    // Text that isn't JSON gives a discarded value instead of an exception, and becomes a failure
    // that quotes the raw answer.
    Json answer = Json::parse(result->body, nullptr, /*allow_exceptions=*/false);
    if (answer.is_discarded() || !answer.is_object() || !answer.contains("value")) {
        Fail(std::string(method) + " " + path + ": status " + std::to_string(result->status) + ", " + result->body);
        return std::nullopt;
    }
    const Json& value = answer["value"];
    // The driver describes an error as an object under "value" with "error" and "message". The
    // message can carry a long stack trace, so it's cut at 400 characters.
    if (result->status != 200 || (value.is_object() && value.contains("error"))) {
        Fail(std::string(method) + " " + path + ": " + value.value("error", "error") + ": " +
             value.value("message", "").substr(0, 400));
        return std::nullopt;
    }
    return value;
}

std::optional<Json> HeadlessBrowser::SessionCommand(std::string_view method, const std::string& path,
                                                    const Json& body) {
    if (_session.empty()) {
        Fail("no session");
        return std::nullopt;
    }
    // `path` is relative to the session: "/url" goes out as "/session/<id>/url".
    return Command(method, "/session/" + _session + path, body);
}

bool HeadlessBrowser::Navigate(const std::string& url) { return SessionCommand("POST", "/url", {{"url", url}}).has_value(); }

std::string HeadlessBrowser::CurrentUrl() {
    std::optional<Json> url = SessionCommand("GET", "/url");
    return url && url->is_string() ? url->get<std::string>() : "";
}

std::string HeadlessBrowser::WaitForElement(std::string_view css, std::chrono::milliseconds patience) {
    // The deadline is tested after the look, so the page is asked at least once, even with a
    // patience of 0.
    for (auto deadline = Clock::now() + patience;; std::this_thread::sleep_for(kPoll)) {
        // "/elements" answers no match with an empty list, where the singular form would answer
        // with an error, so polling leaves `error()` unset. An empty result with no error
        // therefore means that time ran out.
        std::optional<Json> found =
            SessionCommand("POST", "/elements", {{"using", "css selector"}, {"value", std::string(css)}});
        if (!found)
            return {};
        if (found->is_array() && !found->empty())
            return ElementId(found->front());
        if (Clock::now() >= deadline)
            return {};
    }
}

// -1 stands for a failed command, apart from 0 for no match.
int HeadlessBrowser::CountElements(std::string_view css) {
    std::optional<Json> found =
        SessionCommand("POST", "/elements", {{"using", "css selector"}, {"value", std::string(css)}});
    return found && found->is_array() ? static_cast<int>(found->size()) : -1;
}

// Typing adds to what the field already holds; call Clear first to replace it.
bool HeadlessBrowser::Type(const std::string& element, std::string_view text) {
    return SessionCommand("POST", "/element/" + element + "/value", {{"text", std::string(text)}}).has_value();
}

bool HeadlessBrowser::Clear(const std::string& element) {
    return SessionCommand("POST", "/element/" + element + "/clear").has_value();
}

bool HeadlessBrowser::Click(const std::string& element) {
    return SessionCommand("POST", "/element/" + element + "/click").has_value();
}

bool HeadlessBrowser::WaitUntilLoaded(std::chrono::milliseconds patience) {
    // A picture that failed to load counts as complete too, so this shows that loading has ended.
    return WaitUntil("document.readyState === 'complete' && Array.from(document.images).every(i => i.complete)",
                     patience);
}

bool HeadlessBrowser::WaitUntil(std::string_view condition, std::chrono::milliseconds patience) {
    // `condition` must be an expression, not a statement. The !! makes a boolean of whatever it
    // gives: "document.title" is true as soon as the title isn't empty.
    const Json script = {{"script", "return !!(" + std::string(condition) + ");"}, {"args", Json::array()}};
    for (auto deadline = Clock::now() + patience;; std::this_thread::sleep_for(kPoll)) {
        std::optional<Json> loaded = SessionCommand("POST", "/execute/sync", script);
        if (!loaded)
            return false;
        if (loaded->is_boolean() && loaded->get<bool>())
            return true;
        // Unlike WaitForElement, running out of time is a failure here and sets `error()`.
        if (Clock::now() >= deadline)
            return Fail("the page did not come to " + std::string(condition) + " within " +
                        std::to_string(patience.count()) + " ms");
    }
}

std::string HeadlessBrowser::Screenshot() {
    std::optional<Json> shot = SessionCommand("GET", "/screenshot");
    return shot && shot->is_string() ? Base64Decode(shot->get<std::string>()) : "";
}

}  // namespace LmsTest
