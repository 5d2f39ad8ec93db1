// Track insertions per second on the test LMS server over loopback HTTP, each client on its
// own keep-alive connection, with the site's data in a database file (as a served site keeps
// it). After the timed loop every inserted track is read back over HTTP and counted; a lost
// track fails the run. Each run is bounded by a call count and a deadline. The runs with 20
// and 100 connections make fewer calls per connection; the file's write-ahead log size is
// printed at the end.
//
// Reads: the tracks of one attempt over HTTP by 1, 20 and 100 clients at once, on a site whose
// learner holds `kReadAttempts` attempts; and the site's track read called directly at 1 000
// and 20 000 attempts of the learner.
#include "Lms/Server.h"

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCallsPerThread = 2000;
constexpr int kCallsPerConnection = 200;
constexpr auto kDeadline = std::chrono::seconds(20);
constexpr const char* kPassword = "bench-password";

struct BenchSite {
    std::unique_ptr<Lms::Server> server;
    Lms::DemoSite demo;
    std::string token;
};

BenchSite& Site() {
    static BenchSite site;
    return site;
}

std::string TrackQuery(int tracks, std::int64_t scoId, std::int64_t attempt, const std::string& token) {
    std::string query = "/webservice/rest/server.php?";
    for (int i = 0; i < tracks; ++i) {
        std::string index = std::to_string(i);
        query += "tracks[" + index + "][element]=cmi.objectives." + index + ".score.raw&tracks[" + index +
                 "][value]=" + std::to_string(attempt % 100) + "&";
    }
    query += "scoid=" + std::to_string(scoId) + "&attempt=" + std::to_string(attempt) + "&wstoken=" + token +
             "&wsfunction=mod_tamberol_insert_tamberol_tracks&moodlewsrestformat=json";
    return query;
}

/// Reads every attempt back over HTTP; returns the number of tracks found.
long ReadBack(httplib::Client& client, std::int64_t firstAttempt, std::int64_t attempts) {
    BenchSite& site = Site();
    long found = 0;
    for (std::int64_t attempt = firstAttempt; attempt < firstAttempt + attempts; ++attempt) {
        std::string query = "/webservice/rest/server.php?scoid=" + std::to_string(site.demo.scoId) +
                            "&userid=" + std::to_string(site.demo.userId) + "&attempt=" + std::to_string(attempt) +
                            "&wstoken=" + site.token +
                            "&wsfunction=mod_tamberol_get_tamberol_sco_tracks&moodlewsrestformat=json";
        httplib::Result result = client.Get(query);
        if (!result || result->status != 200)
            continue;
        nlohmann::json body = nlohmann::json::parse(result->body, nullptr, false);
        if (body.is_object() && body.contains("data"))
            found += static_cast<long>(body["data"]["tracks"].size());
    }
    return found;
}

void BM_InsertTracks(benchmark::State& state) {
    BenchSite& site = Site();
    const int tracksPerCall = static_cast<int>(state.range(0));
    // Each run and thread writes its own attempts, so every stored track is a new one.
    static std::atomic<std::int64_t> nextAttempt{1};
    const std::int64_t firstAttempt = nextAttempt.fetch_add(static_cast<std::int64_t>(state.max_iterations));

    httplib::Client client("127.0.0.1", site.server->Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_url_encode(false);
    auto deadline = std::chrono::steady_clock::now() + kDeadline;
    std::int64_t calls = 0;
    long failures = 0;
    for (auto _ : state) {
        httplib::Result result = client.Get(TrackQuery(tracksPerCall, site.demo.scoId, firstAttempt + calls, site.token));
        if (!result || result->status != 200 || result->body.find("\"trackids\"") == std::string::npos)
            ++failures;
        ++calls;
        if (std::chrono::steady_clock::now() > deadline) {
            state.SkipWithError("deadline reached before the call count");
            break;
        }
    }
    long expected = static_cast<long>(calls) * tracksPerCall;
    long found = ReadBack(client, firstAttempt, calls);
    state.counters["inserts"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["tracks"] = benchmark::Counter(static_cast<double>(expected), benchmark::Counter::kIsRate);
    state.counters["lost"] = static_cast<double>(expected - found);
    if (failures > 0)
        state.SkipWithError("some insertions were refused");
    else if (found != expected)
        state.SkipWithError("tracks were lost");
}

BENCHMARK(BM_InsertTracks)
    ->ArgName("tracks")
    ->Arg(1)
    ->Arg(10)
    ->Iterations(kCallsPerThread)
    ->Threads(1)
    ->Threads(4)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Many clients at once, one insertion of one track per call.
BENCHMARK(BM_InsertTracks)
    ->Name("BM_InsertTracksConnections")
    ->ArgName("tracks")
    ->Arg(1)
    ->Iterations(kCallsPerConnection)
    ->Threads(20)
    ->Threads(100)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Many clients at once, one insertion of one track per call, against one client alone.
BENCHMARK(BM_InsertTracks)
    ->Name("BM_InsertTracksClients")
    ->ArgName("tracks")
    ->Arg(1)
    ->Iterations(kCallsPerConnection)
    ->Threads(1)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

/// A learner of a course of its own with `attempts` attempts of 5 tracks each, written
/// directly into the site; the id of the SCO and of the learner.
struct ReadSet {
    std::int64_t scoId = 0;
    std::int64_t userId = 0;
    std::string token;
};

ReadSet MakeReadSet(int attempts) {
    Lms::Site& lms = Site().server->GetSite();
    const std::string name = "reader" + std::to_string(attempts);
    ReadSet set;
    set.userId = lms.CreateUser({name, kPassword, "Read", "Er", name + "@vontra.invalid"});
    const std::int64_t course = lms.CreateCourse("Reads " + name, name);
    lms.Enrol(set.userId, course);
    set.scoId = lms.CreateSco(lms.CreateScorm(course, "Reads"), "ITEM-1", "Reads");
    std::vector<Lms::Track> tracks;
    for (int i = 0; i < 5; ++i)
        tracks.push_back({"cmi.objectives." + std::to_string(i) + ".score.raw", std::to_string(i * 10)});
    for (int attempt = 1; attempt <= attempts; ++attempt)
        lms.InsertTracks(set.userId, set.scoId, attempt, tracks);
    set.token = lms.CreateToken(set.userId);
    return set;
}

constexpr int kReadAttempts = 20000;

const ReadSet& ReadSetOf(int attempts) {
    static std::map<int, ReadSet> sets;
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto found = sets.find(attempts);
    if (found == sets.end())
        found = sets.emplace(attempts, MakeReadSet(attempts)).first;
    return found->second;
}

/// One attempt's tracks read over HTTP per call, every client on its own connection.
void BM_ReadTracks(benchmark::State& state) {
    const ReadSet& set = ReadSetOf(kReadAttempts);
    httplib::Client client("127.0.0.1", Site().server->Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_url_encode(false);
    std::int64_t attempt = 1 + state.thread_index() * 97;
    long failures = 0;
    for (auto _ : state) {
        std::string query = "/webservice/rest/server.php?scoid=" + std::to_string(set.scoId) +
                            "&userid=" + std::to_string(set.userId) + "&attempt=" + std::to_string(attempt) +
                            "&wstoken=" + set.token +
                            "&wsfunction=mod_tamberol_get_tamberol_sco_tracks&moodlewsrestformat=json";
        httplib::Result result = client.Get(query);
        if (!result || result->status != 200 || result->body.find("cmi.objectives.4.score.raw") == std::string::npos)
            ++failures;
        attempt = attempt % kReadAttempts + 1;
    }
    state.counters["reads"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (failures > 0)
        state.SkipWithError("some reads failed");
}

BENCHMARK(BM_ReadTracks)
    ->Iterations(kCallsPerConnection)
    ->Threads(1)
    ->Threads(20)
    ->Threads(100)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

/// The site's own track read of one attempt, for a learner with `range(0)` attempts.
void BM_SiteTracks(benchmark::State& state) {
    const ReadSet& set = ReadSetOf(static_cast<int>(state.range(0)));
    const Lms::Site& lms = Site().server->GetSite();
    std::int64_t attempt = 1;
    for (auto _ : state) {
        std::vector<Lms::Track> tracks = lms.Tracks(set.userId, set.scoId, attempt);
        if (tracks.size() != 5)
            state.SkipWithError("an attempt's tracks are missing");
        attempt = attempt % state.range(0) + 1;
        benchmark::DoNotOptimize(tracks);
    }
}

BENCHMARK(BM_SiteTracks)->ArgName("attempts")->Arg(1000)->Arg(kReadAttempts)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    BenchSite& site = Site();
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vontra-lms-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::string database = (folder / "lms.sqlite").string();
    site.server = std::make_unique<Lms::Server>(Lms::ServerOptions{.database = database});
    if (Error error = site.server->Start()) {
        std::fprintf(stderr, "LmsBench: %s\n", error.message.c_str());
        return 1;
    }
    site.demo = site.server->SeedDemo(kPassword);
    site.token = site.server->GetSite().CreateToken(site.demo.userId);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    site.server->Stop();
    std::error_code ignored;
    std::uintmax_t wal = std::filesystem::file_size(database + "-wal", ignored);
    std::printf("write-ahead log after the runs: %.1f MB (%s)\n",
                wal == static_cast<std::uintmax_t>(-1) ? 0.0 : static_cast<double>(wal) / 1e6, database.c_str());
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
