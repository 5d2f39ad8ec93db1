#include "CameraOption.h"
#include "Commands.h"
#include "Report.h"
#include "ScreenShots.h"

#include "App/AREventsHandler.h"
#include "App/AppTypes.h"
#include "App/Moodle/MoodleManager.h"
#include "Lms/Secrets.h"
#include "Lms/Server.h"
#include "MoodleAPI/API/MoodleAPI.h"
#include "Platform/Content/ContentBundle.h"
#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/HeadlessRunner.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/RunReport.h"
#include "Platform/Net/WebRequestPump.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/NumberFormat.h"
#include "Platform/Services/Stopwatch.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The demo site's host name: about as long as a school's LMS address.
constexpr const char* kDemoSiteName = "moodle.vontra-demo.localhost";

// The environment variable is read at each call and takes precedence over the folder compiled in
// through the macro of the same name, so a built program can be pointed at another source tree.
fs::path DefaultScenesFolder() {
    if (const char* source = std::getenv("VONTRA_SOURCE_DIR"))
        return fs::path(source) / "scenes";
    return fs::path(VONTRA_SOURCE_DIR) / "scenes";
}

struct DemoSettings {
    std::string scenes = DefaultScenesFolder().string();
    std::string lms;      // another LMS; empty: the test LMS on loopback
    std::string payload;  // the login payload when the LMS is another one
    bool realtime = false;
    bool legibility = false;  // fail the road when a shown label reads badly
    std::string shots;    // a folder for screenshots; empty: none
    std::string report;   // the run report's file; empty: "report.html" in the shots folder, if any
};

/// What the demo measures along the road.
struct Road {
    // Starts when the Road is made, which RunDemo does after the LMS is ready, so the total
    // printed leaves out the server's start-up and seeding.
    Stopwatch wall = Stopwatch::StartNew();
    // The optional values stay empty until their event happens, and a run that stops early leaves
    // their clauses out of the summary. The three scenario values are set together, so testing
    // scenarioFrame is enough before reading the other two.
    std::optional<double> scenarioSimulatedTime;
    std::optional<double> scenarioWallTime;
    std::optional<long long> scenarioFrame;
    std::optional<long long> arOnFrame;      // the first frame with the AR view on
    std::optional<long long> codeReadFrame;  // the frame the hub relayed the login code
    long long framesInScenario = 0;
    double scenarioFrameSeconds = 0.0;
    Stopwatch frameWatch;
};

std::string Cell(const std::string& text, std::size_t width) {
    // Widths count UTF-8 characters, not bytes.
    std::size_t characters = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "né" is three
    // bytes but two characters, so a width of 4 adds two spaces. Text wider than the column comes
    // back unpadded and uncut.
    for (unsigned char c : text)
        characters += (c & 0xC0) != 0x80;
    return text + std::string(width > characters ? width - characters : 0, ' ');
}

void PrintTracks(const std::vector<std::pair<std::string, std::string>>& tracks, std::uint32_t scoId,
                 std::uint32_t attempt) {
    std::size_t width = std::string("element").size();
    for (const auto& [element, value] : tracks)
        width = std::max(width, element.size());
    std::printf("\nTracks stored by the LMS for SCO %u, attempt %u:\n", scoId, attempt);
    std::printf("  %s  value\n", Cell("element", width).c_str());
    std::printf("  %s  -----\n", std::string(width, '-').c_str());
    for (const auto& [element, value] : tracks)
        std::printf("  %s  %s\n", Cell(element, width).c_str(), value.c_str());
}

/// Notes on the road the frames where the login code is read, the AR view comes on and the
/// scenario scene opens, and the frame loop's own time in that scene.
void WatchTheRoad(Host& host, const std::shared_ptr<Road>& road) {
    host.SceneLoaded().AddListener(road.get(), "demo", [road](Scene& scene, LoadSceneMode) {
        if (scene.name == "Login") {
            if (AREventsHandler* hub = AREventsHandler::Inst())
                hub->QRCodeRead.AddListener(road.get(), "demo", [road](std::string) {
                    if (!road->codeReadFrame)
                        road->codeReadFrame = Time::frameCount();
                });
            return;
        }
        if (road->scenarioFrame)
            return;
        road->scenarioFrame = Time::frameCount();
        road->scenarioSimulatedTime = Time::timeAsDouble();
        road->scenarioWallTime = road->wall.ElapsedSeconds();
    });
    host.AddFrameHook(FramePhase::BeginFrame, [road] {
        AREventsHandler* hub = AREventsHandler::Inst();
        if (!road->arOnFrame && hub && hub->m_ARContainer && hub->m_ARContainer->ActiveInHierarchy())
            road->arOnFrame = Time::frameCount();
        road->frameWatch.Restart();
    });
    // The frame loop's own work, from the start of the frame to its end (no pacing sleep).
    host.AddFrameHook(FramePhase::EndOfFrame, [road] {
        if (road->scenarioFrame && *road->scenarioFrame < Time::frameCount()) {
            road->scenarioFrameSeconds += road->frameWatch.ElapsedSeconds();
            ++road->framesInScenario;
        }
    });
}

/// Asks the LMS for the tracks it stored for the attempt until the last raw score is 100, puts
/// them in the report and prints them; 1 when the score never got there or no attempt was opened.
int CheckStoredTracks(Host& host, Road& road, RunReport& report) {
    auto* client = FindObjectOfType<Moodle::MoodleAPI>();
    std::uint32_t scoId = MoodleManager::m_scoId;
    std::uint32_t attempt = MoodleManager::m_nbattempts;
    if (!client || attempt == 0) {
        std::fprintf(stderr, "vontra demo: no attempt was opened on the LMS\n");
        return 1;
    }
    // The tracks as the LMS stored them, asked from the LMS itself through its web service,
    // once every score sent has been answered.
    std::vector<std::pair<std::string, std::string>> stored;
    bool answered = false;
    client->OnScormScoTracksRetrieved.AddListener(&road, "tracks", [&](Moodle::MoodleAPI*, const Moodle::ScoTrack& track) {
        stored.clear();
        for (const auto& data : track.Tracks())
            stored.emplace_back(data.Element(), data.Value());
        answered = true;
    });
    auto lastRaw = [&] {
        for (const auto& [element, value] : stored)
            if (element == "cmi.core.score.raw")
                return value;
        return std::string();
    };
    for (int round = 0; round < 20; ++round) {
        answered = false;
        client->GetScormScoTracks(scoId, static_cast<std::uint32_t>(std::stoul(client->UserId)), attempt);
        host.RunUntil([&] { return answered; }, 600);
        if (lastRaw() == "100.00")
            break;
        host.RunFrames(30);
    }
    PrintTracks(stored, scoId, attempt);
    RunReport::Table table{"Tracks stored by the LMS for SCO " + std::to_string(scoId) + ", attempt " +
                               std::to_string(attempt),
                           {"element", "value"},
                           {}};
    for (const auto& [element, value] : stored)
        table.rows.push_back({element, value});
    report.AddTable(std::move(table));
    int tracksStatus = lastRaw() == "100.00" ? 0 : 1;
    if (tracksStatus != 0)
        std::fprintf(stderr, "vontra demo: the last raw score stored is \"%s\", not \"100.00\"\n", lastRaw().c_str());
    return tracksStatus;
}

/// What the road took: wall time, the frame the scenario opened at, the tracker's delay and the
/// time per frame in the scenario scene.
void PrintRoad(const Road& road, bool realtime) {
    std::printf("\nThe road: %.2f s of wall time in all", road.wall.ElapsedSeconds());
    if (road.scenarioFrame)
        std::printf("; the scenario scene opened at frame %lld, %s s of %s time and %s s of wall time after the first "
                    "frame",
                    *road.scenarioFrame, NumberFormat::Fixed(*road.scenarioSimulatedTime, 2).c_str(),
                    realtime ? "real" : "simulated", NumberFormat::Fixed(*road.scenarioWallTime, 2).c_str());
    if (road.arOnFrame && road.codeReadFrame)
        std::printf("; the tracker registered the login code %lld frame%s after the AR view came on",
                    *road.codeReadFrame - *road.arOnFrame, *road.codeReadFrame - *road.arOnFrame == 1 ? "" : "s");
    if (road.framesInScenario > 0)
        std::printf("; %.1f us per frame in the scenario scene (%lld frames)",
                    road.scenarioFrameSeconds / static_cast<double>(road.framesInScenario) * 1e6,
                    road.framesInScenario);
    std::printf(".\n");
    std::fflush(stdout);
}

int RunDemo(const DemoSettings& settings) {
    RegisterAppTypes();
    RunReport report("vontra demo: QR login, the scenario and its scores");
    const std::string reportFile =
        !settings.report.empty() ? settings.report
                                 : (settings.shots.empty() ? std::string() : (fs::path(settings.shots) / "report.html").string());
    fs::path scenes = settings.scenes;
    fs::path login = scenes / "login";
    if (!fs::exists(login / "project.json") || !fs::exists(scenes / "demo" / "project.json")) {
        std::fprintf(stderr, "vontra demo: no login project or demo bundle under \"%s\"\n", settings.scenes.c_str());
        return 2;
    }

    std::unique_ptr<Lms::Server> server;
    Lms::DemoSite demo;
    if (settings.lms.empty()) {
        // The test LMS on loopback over HTTPS, as the QR login needs, under a site name of the
        // length a school's site has (names under "localhost" reach the loopback address),
        // seeded with a course, a learner and the demo activity. Its secrets are made for this
        // run and never printed; the client trusts the certificate made for it at start.
        std::string siteToken = Lms::Secrets::RandomHex(16);
        server = std::make_unique<Lms::Server>(
            Lms::ServerOptions{.webServiceToken = siteToken, .siteName = kDemoSiteName, .tls = true});
        if (Error error = server->Start()) {
            std::fprintf(stderr, "vontra demo: the test LMS can't start: %s\n", error.message.c_str());
            return 1;
        }
        demo = server->SeedDemo(Lms::Secrets::RandomAlphanumeric(16));
        Result<std::vector<std::byte>> bundle = ContentBundle::Build(scenes / "demo");
        if (!bundle) {
            std::fprintf(stderr, "vontra demo: %s\n", bundle.error().ToString().c_str());
            return 1;
        }
        server->SetActivityBundle(demo.activityId,
                                  std::string_view(reinterpret_cast<const char*>(bundle->data()), bundle->size()));
        Application::SetSetting("lms.baseUrl", server->BaseUrl());
        Application::SetSetting("lms.wstoken", siteToken);
        Application::SetSetting("lms.cafile", server->CertificateFile());
        std::string payload = server->LoginPayload(demo.userId, demo.activityId);
        Application::SetSetting("lms.payload", payload);
        report.AddSetting("LMS", server->BaseUrl() + " (the test LMS on loopback)");
        report.AddSetting("learner", demo.username);
        report.AddSetting("activity", std::to_string(demo.activityId) + ", a " + std::to_string(bundle->size()) +
                                          "-byte scenario bundle");
        std::printf("vontra demo: test LMS at %s, learner \"%s\", activity %lld (%zu-byte scenario bundle), "
                    "%zu-character login payload\n",
                    server->BaseUrl().c_str(), demo.username.c_str(), static_cast<long long>(demo.activityId),
                    bundle->size(), payload.size());
    } else {
        Application::SetSetting("lms.baseUrl", settings.lms);
        std::string payload = settings.payload.empty() ? Application::Setting("lms.payload") : settings.payload;
        if (payload.empty() || Application::Setting("lms.wstoken").empty()) {
            std::fprintf(stderr,
                         "vontra demo: against another LMS, give the login payload (--payload or VONTRA_LMS_PAYLOAD) "
                         "and the site's web-service token (VONTRA_LMS_WSTOKEN)\n");
            return 2;
        }
        Application::SetSetting("lms.payload", payload);
        report.AddSetting("LMS", settings.lms);
    }
    std::fflush(stdout);

    auto road = std::make_shared<Road>();
    RunOptions options;
    options.target = login.string();
    options.script = (login / "login.play.json").string();
    options.realtime = settings.realtime;
    options.checkLegibility = settings.legibility;
    options.beforeRun = [road](Host& host) { WatchTheRoad(host, road); };
    options.afterRun = [&](Host& host) { return CheckStoredTracks(host, *road, report); };

    std::optional<ShotsFolder> reportShots;
    if (!reportFile.empty()) {
        ReportRun(options, report);
        reportShots.emplace(settings.shots);
        if (!reportShots->path().empty())
            options.onShot = ScreenShotsInto(reportShots->path(), &report);
    } else if (!settings.shots.empty()) {
        options.onShot = ScreenShotsInto(settings.shots);
    }
    int status = RunHeadless(options);
    WebRequestPump::Shared().CloseIdleConnections();
    if (server)
        server->Stop();

    PrintRoad(*road, settings.realtime);
    if (!reportFile.empty() && !WriteReport(report, reportFile) && status == 0)
        status = 1;
    return status;
}

}  // namespace

void AddDemoCommand(CLI::App& app) {
    auto settings = std::make_shared<DemoSettings>();
    CLI::App* command = app.add_subcommand(
        "demo", "Run the whole road headless: QR login against the LMS, the scenario, and the scores it stored");
    command->add_option("--scenes", settings->scenes, "the project's scenes folder");
    command->add_option("--lms", settings->lms, "another LMS's base URL (default: the test LMS on loopback)");
    command->add_option("--payload", settings->payload, "the login payload shown by that LMS's activity page");
    command->add_flag("--realtime", settings->realtime, "follow the wall clock instead of simulated time");
    command->add_flag("--legibility", settings->legibility,
                      "fail the road when a shown label is drawn below 32 px or at a contrast below 4.5 : 1");
    command->add_option("--shots", settings->shots,
                        "write a PNG of the screen into this folder at each scene load, each shot step and at the "
                        "end, and the run report beside them (report.html)");
    command->add_option("--report", settings->report, "write the run report (a self-contained HTML page) here");
    auto camera = AddCameraOption(*command);
    command->callback([settings, camera] {
        CommandExitStatus() = ApplyCameraOption(*camera, "vontra demo") ? RunDemo(*settings) : 2;
    });
}
