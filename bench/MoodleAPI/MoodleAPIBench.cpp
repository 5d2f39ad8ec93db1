// 1,000 track insertions on the test LMS server over loopback, 32 in flight: once through the
// LMS client (MoodleAPI on the frame loop of a simulated-time host), once with plain libcurl
// multi and the same URLs. Each round runs both, in alternating order, on new attempts; every
// stored track is counted afterwards. Prints the wall times and their ratio (goal <= 1.1).
#include "Lms/Server.h"
#include "MoodleAPI/API/MoodleAPI.h"
#include "Platform/Core/Node.h"
#include "Platform/Host/Host.h"
#include "Platform/Net/WebRequestPump.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCalls = 1000;
constexpr int kInFlight = 32;
constexpr int kRounds = 5;
// The test server keeps a thread on each keep-alive connection (at least 8 threads), so more
// connections than threads stall until a keep-alive timeout, and it accepts with a backlog of
// 5, so a burst of more new connections loses SYNs for a second. Both sides keep their 32
// requests in flight on at most this many connections.
constexpr int kConnections = 4;
constexpr const char* kPassword = "bench-password";

struct Bench {
    std::unique_ptr<Lms::Server> server;
    Lms::DemoSite demo;
    std::string token;
    std::int64_t nextAttempt = 1;
};

std::string Score(int call) { return std::to_string(call % 100) + ".25"; }

/// The URL the client builds for one insertion of "cmi.core.score.raw".
std::string InsertUrl(const Bench& bench, std::int64_t attempt, int call) {
    return bench.server->BaseUrl() + "/webservice/rest/server.php?tracks[0][element]=cmi.core.score.raw&tracks[0][value]=" +
           Score(call) + "&scoid=" + std::to_string(bench.demo.scoId) + "&attempt=" + std::to_string(attempt) +
           "&wstoken=" + bench.token + "&wsfunction=mod_tamberol_insert_tamberol_tracks&moodlewsrestformat=json";
}

/// Keeps kInFlight calls going until kCalls are answered; `send` starts call number n.
struct Flight {
    std::function<void(int)> send;
    int issued = 0;
    int answered = 0;

    void Issue() {
        if (issued < kCalls)
            send(issued++);
    }
    void Fill() {
        for (int i = 0; i < kInFlight; ++i)
            Issue();
    }
    void Answered() {
        ++answered;
        Issue();
    }
    bool Done() const { return answered == kCalls; }
};

/// Attempts that no earlier run used, so that every insertion stores a new track.
std::int64_t TakeAttempts(Bench& bench) {
    std::int64_t first = bench.nextAttempt;
    bench.nextAttempt += kCalls;
    return first;
}

struct Outcome {
    double seconds = 0;
    int failures = 0;
    long lost = 0;
};

long CountLost(const Bench& bench, std::int64_t firstAttempt) {
    long lost = 0;
    for (int call = 0; call < kCalls; ++call) {
        std::vector<Lms::Track> tracks = bench.server->Tracks(bench.demo.userId, bench.demo.scoId, firstAttempt + call);
        if (tracks.size() != 1 || tracks[0].value != Score(call))
            ++lost;
    }
    return lost;
}

Outcome ThroughTheClient(Bench& bench) {
    const std::int64_t firstAttempt = TakeAttempts(bench);
    Outcome outcome;
    Host host;  // simulated time, as tests and scripted runs use it
    auto* api = Node::Create("Lms")->AddComponent<Moodle::MoodleAPI>();
    api->SetHost(bench.server->BaseUrl());
    api->SetToken(bench.token);

    Flight flight;
    flight.send = [&](int call) {
        api->InsertScormTracks(static_cast<std::uint32_t>(bench.demo.scoId), static_cast<std::uint32_t>(firstAttempt + call),
                               {{"cmi.core.score.raw", Score(call)}});
    };
    api->OnScormTracksInserted.AddListener(&bench, "bench", [&](Moodle::MoodleAPI*, const std::vector<std::uint32_t>& ids) {
        if (ids.size() != 1)
            ++outcome.failures;
        flight.Answered();
    });
    api->OnError.AddListener(&bench, "bench", [&](Moodle::MoodleAPI*, const Moodle::MoodleAPI::ErrorResponse&) {
        ++outcome.failures;
        flight.Answered();
    });

    auto start = std::chrono::steady_clock::now();
    flight.Fill();
    host.RunUntil([&] { return flight.Done(); }, 10'000'000);
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.failures += kCalls - flight.answered;
    WebRequestPump::Shared().CloseIdleConnections();
    outcome.lost = CountLost(bench, firstAttempt);
    return outcome;
}

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

Outcome WithPlainCurl(Bench& bench) {
    const std::int64_t firstAttempt = TakeAttempts(bench);
    std::vector<std::string> urls;
    urls.reserve(kCalls);
    for (int call = 0; call < kCalls; ++call)
        urls.push_back(InsertUrl(bench, firstAttempt + call, call));

    Outcome outcome;
    std::vector<std::string> bodies(kCalls);
    CURLM* multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, static_cast<long>(kConnections));
    Flight flight;
    flight.send = [&](int call) {
        CURL* easy = curl_easy_init();
        curl_easy_setopt(easy, CURLOPT_URL, urls[call].c_str());
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &bodies[call]);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, &bodies[call]);
        curl_multi_add_handle(multi, easy);
    };

    auto start = std::chrono::steady_clock::now();
    flight.Fill();
    while (!flight.Done()) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            std::string* body = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &body);
            if (message->data.result != CURLE_OK || status != 200 || body->find("\"trackids\"") == std::string::npos)
                ++outcome.failures;
            curl_multi_remove_handle(multi, message->easy_handle);
            curl_easy_cleanup(message->easy_handle);
            flight.Answered();
        }
        if (!flight.Done())
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    curl_multi_cleanup(multi);
    outcome.lost = CountLost(bench, firstAttempt);
    return outcome;
}

void Report(const char* what, const Outcome& outcome) {
    std::printf("  %-22s %8.1f ms  %7.0f insertions/s  failures %d  lost %ld\n", what, outcome.seconds * 1000.0,
                kCalls / outcome.seconds, outcome.failures, outcome.lost);
}

}  // namespace

int main() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    Bench bench;
    bench.server = std::make_unique<Lms::Server>();
    if (Error error = bench.server->Start()) {
        std::fprintf(stderr, "MoodleAPIBench: %s\n", error.message.c_str());
        return 1;
    }
    bench.demo = bench.server->SeedDemo(kPassword);
    bench.token = bench.server->GetSite().CreateToken(bench.demo.userId);
    WebRequestPump::Shared().SetMaxConnectionsPerHost(kConnections);

    std::printf("%d InsertScormTracks, %d in flight on at most %d connections, test LMS server on loopback, %d rounds\n",
                kCalls, kInFlight, kConnections, kRounds);
    std::vector<double> ratios;
    bool sound = true;
    for (int round = 0; round < kRounds; ++round) {
        Outcome client;
        Outcome curl;
        if (round % 2 == 0) {
            client = ThroughTheClient(bench);
            curl = WithPlainCurl(bench);
        } else {
            curl = WithPlainCurl(bench);
            client = ThroughTheClient(bench);
        }
        std::printf("round %d\n", round + 1);
        Report("MoodleAPI", client);
        Report("plain libcurl multi", curl);
        ratios.push_back(client.seconds / curl.seconds);
        std::printf("  ratio %.3f\n", ratios.back());
        sound = sound && client.failures == 0 && curl.failures == 0 && client.lost == 0 && curl.lost == 0;
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("median ratio MoodleAPI / libcurl: %.3f (goal <= 1.1)%s\n", ratios[ratios.size() / 2],
                sound ? "" : "  -- FAILURES OR LOST TRACKS");
    WebRequestPump::Shared().CloseIdleConnections();
    bench.server->Stop();
    curl_global_cleanup();
    return sound ? 0 : 1;
}
