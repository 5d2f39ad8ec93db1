/*
 * Runs the LMS server in this process for vontra lms serve until SIGINT or SIGTERM arrives.
 * AddLmsCommand binds the command line to one shared ServeSettings, which the callback hands to
 * Serve after parsing. Serve first checks the settings that depend on one another and fills in
 * missing secrets, then starts the server, seeds it, prints what a client needs and waits for a
 * signal. Settings it refuses give status 2, an unreadable bundle or a failed start gives 1, and a
 * stop by signal gives 0.
 */
#include "Commands.h"

#include "Lms/Secrets.h"
#include "Lms/Server.h"
#include "Platform/Log/Debug.h"

#include <CLI/CLI.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

struct ServeSettings {
    Lms::ServerOptions options;
    std::string seed;
    std::string demoPassword;
    std::string bundle;
    std::string latency;
    int lockout = -1;  // -1: as the seed leaves it
    bool quiet = false;
};

// Upper and lower case digits both pass. Serve applies this only to a token the user gave, not to
// one it generated.
bool IsWebServiceToken(const std::string& text) {
    if (text.size() != 32)
        return false;
    for (char c : text) {
        bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex)
            return false;
    }
    return true;
}

/// "MIN-MAX" in milliseconds, MIN <= MAX, or a single number for a fixed delay.
bool ParseLatency(const std::string& text, int& low, int& high) {
    // For "200-800" the dash is at 3, giving "200" and "800". For "250" there is no dash, so
    // substr takes the whole text and both ends become 250.
    std::size_t dash = text.find('-');
    std::string first = text.substr(0, dash);
    std::string second = dash == std::string::npos ? first : text.substr(dash + 1);
    // Six digits at most keep the value within 999999, so std::stoi can't overflow. The digit test
    // also refuses a second dash: "1-2-3" leaves "2-3" as the upper end. "5-" and "-5" fail on the
    // empty half.
    auto number = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        out = std::stoi(digits);
        return true;
    };
    // The outputs may already be written when this is false, so a caller must not use them then;
    // Serve returns at once.
    return number(first, low) && number(second, high) && low <= high;
}

bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

int Serve(ServeSettings& settings) {
    if (!settings.seed.empty() && settings.seed != "demo") {
        std::fprintf(stderr, "vontra lms serve: unknown seed '%s' (known: demo)\n", settings.seed.c_str());
        return 2;
    }
    // The two tests differ only when exactly one of the pair was given.
    if (settings.options.tlsCertificate.empty() != settings.options.tlsKey.empty()) {
        std::fprintf(stderr, "vontra lms serve: --tls-cert and --tls-key go together\n");
        return 2;
    }
    // A given certificate turns HTTPS on by itself, so --tls need not be added to the pair.
    if (!settings.options.tlsCertificate.empty())
        settings.options.tls = true;
    // The bundle is attached to the activity that seeding creates, so without a seed there is
    // nothing to attach it to.
    if (!settings.bundle.empty() && settings.seed.empty()) {
        std::fprintf(stderr, "vontra lms serve: --bundle needs --seed demo\n");
        return 2;
    }
    // An empty text leaves the latency fields of the options as they were.
    if (!settings.latency.empty() &&
        !ParseLatency(settings.latency, settings.options.latencyMinMs, settings.options.latencyMaxMs)) {
        std::fprintf(stderr, "vontra lms serve: --latency wants MIN-MAX in milliseconds, MIN <= MAX\n");
        return 2;
    }
    // The file is read before the server exists, so a bad path ends the command with nothing to
    // shut down.
    std::string bundle;
    if (!settings.bundle.empty() && !ReadFile(settings.bundle, bundle)) {
        std::fprintf(stderr, "vontra lms serve: cannot read %s\n", settings.bundle.c_str());
        return 1;
    }
    // Secrets that were not given are made here and shown once, on standard output only.
    bool tokenGenerated = settings.options.webServiceToken.empty();
    // This flag is kept because the token field is filled in here and can't tell later whether the
    // user supplied it. A token from the user is not printed back.
    if (tokenGenerated)
        settings.options.webServiceToken = Lms::Secrets::RandomHex(16);
    else if (!IsWebServiceToken(settings.options.webServiceToken)) {
        std::fprintf(stderr, "vontra lms serve: the web-service token must be 32 hexadecimal characters\n");
        return 2;
    }
    std::string webServiceToken = settings.options.webServiceToken;
    // Only a seeded site has a demo learner, so no password is made without a seed.
    bool passwordGenerated = !settings.seed.empty() && settings.demoPassword.empty();
    if (passwordGenerated)
        settings.demoPassword = Lms::Secrets::RandomAlphanumeric(16);

    // Log lines go to standard error, which leaves standard output to the address and the
    // credentials. A string_view need not end in a null, hence the explicit length in the format.
    // Each return after this point has to remove the callback again.
    int logCallback = Debug::AddLogCallback([](LogType type, std::string_view message, std::string_view) {
        const char* prefix = type == LogType::Error ? "error: " : type == LogType::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
    });
    settings.options.logRequests = !settings.quiet;

    // The listener threads inherit this mask, so the signals reach only the wait below.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocking has to come before Start, since a thread takes its mask from the one that creates
    // it. A signal that arrives during start-up stays pending instead of ending the process, and
    // sigwait then returns at once.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    auto server = std::make_unique<Lms::Server>(settings.options);
    // An Error tests true when it holds a failure.
    if (Error error = server->Start()) {
        std::fprintf(stderr, "vontra lms serve: %s\n", error.message.c_str());
        Debug::RemoveLogCallback(logCallback);
        return 1;
    }
    std::printf("LMS: %s\n", server->BaseUrl().c_str());
    if (!server->CertificateFile().empty())
        std::printf("TLS certificate (self-signed, for clients to trust, e.g. VONTRA_LMS_CAFILE): %s\n",
                    server->CertificateFile().c_str());
    if (tokenGenerated)
        std::printf("Web-service token: %s\n", webServiceToken.c_str());
    if (!settings.seed.empty()) {
        // Seeding returns the ids that the bundle, the learner line and the activity page below
        // rely on.
        Lms::DemoSite demo = server->SeedDemo(settings.demoPassword);
        if (!bundle.empty() && !server->SetActivityBundle(demo.activityId, bundle))
            std::fprintf(stderr, "vontra lms serve: the bundle could not be stored\n");
        std::printf("Demo learner: %s (user %lld, SCO %lld)\n", demo.username.c_str(),
                    static_cast<long long>(demo.userId), static_cast<long long>(demo.scoId));
        if (passwordGenerated)
            std::printf("Demo password: %s\n", settings.demoPassword.c_str());
        std::printf("Activity page: %s\n", server->ActivityPage(demo.activityId).c_str());
    }
    // This comes after seeding because the demo seed sets a lockout of its own, which would
    // otherwise replace the user's value. Only the threshold changes; the rest of the policy is
    // read and written back. With -1 the block is skipped, while 0 goes through and turns the
    // lockout off.
    if (settings.lockout >= 0) {
        Lms::LockoutPolicy policy = server->GetSite().GetLockoutPolicy();
        policy.threshold = settings.lockout;
        server->GetSite().SetLockoutPolicy(policy);
    }
    // Standard output is usually buffered in full when it is a pipe or a file. Without the flush,
    // a script waiting for the address would see nothing while this thread sleeps in sigwait.
    std::fflush(stdout);

    int received = 0;
    sigwait(&signals, &received);
    std::printf("LMS: stopping (%s)\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    // The callback goes last so that messages logged while the server stops and is destroyed are
    // still printed.
    server->Stop();
    server.reset();
    Debug::RemoveLogCallback(logCallback);
    return 0;
}

}  // namespace

void AddLmsCommand(CLI::App& app) {
    CLI::App* lms = app.add_subcommand("lms", "The test LMS server");
    lms->require_subcommand(1);
    CLI::App* serve = lms->add_subcommand("serve", "Serve the LMS web services until interrupted");
    // Parsing happens after this function has returned, so the options write through references
    // into this object. The callback's copy of the pointer keeps it alive until then.
    auto settings = std::make_shared<ServeSettings>();
    serve->add_option("--host", settings->options.host, "Address to listen on")->capture_default_str();
    serve->add_option("--port", settings->options.port, "Port to listen on; 0 picks a free one")
        ->capture_default_str()
        ->check(CLI::Range(0, 65535));
    serve->add_option("--db", settings->options.database, "SQLite database file (created when missing); in memory if not given");
    serve->add_option("--seed", settings->seed, "Content to create at start-up: demo");
    serve->add_option("--demo-password", settings->demoPassword, "Password of the demo learner; generated when not given")
        ->envname("VONTRA_LMS_DEMO_PASSWORD");
    serve->add_option("--ws-token", settings->options.webServiceToken,
                      "The site's web-service token (32 hexadecimal characters); generated when not given")
        ->envname("VONTRA_LMS_WSTOKEN");
    serve->add_option("--bundle", settings->bundle, "File served as the demo activity's scenario bundle")
        ->check(CLI::ExistingFile);
    serve->add_option("--base-url", settings->options.baseUrl, "Base URL in links and login payloads");
    serve->add_option("--latency", settings->latency,
                      "Hold each request MIN-MAX milliseconds, at random per request (a slow network)");
    serve->add_option("--lockout", settings->lockout,
                      "Wrong passwords in a row (each within 30 minutes) that lock an account for 30 minutes; "
                      "0 turns the lockout off (the demo seed turns it on with 5)")
        ->check(CLI::NonNegativeNumber);
    serve->add_flag("--quiet", settings->quiet, "Do not log each request");
    serve->add_flag("--tls", settings->options.tls,
                    "Serve HTTPS with a self-signed certificate made at start for the address (its file is printed)");
    serve->add_option("--tls-cert", settings->options.tlsCertificate, "PEM certificate (chain) to serve HTTPS with")
        ->check(CLI::ExistingFile);
    serve->add_option("--tls-key", settings->options.tlsKey, "PEM private key of --tls-cert")->check(CLI::ExistingFile);
    serve->callback([settings] { CommandExitStatus() = Serve(*settings); });
}
