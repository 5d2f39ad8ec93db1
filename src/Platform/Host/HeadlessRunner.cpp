#include "Platform/Host/HeadlessRunner.h"

#include "Platform/Core/Scene.h"
#include "Platform/Core/SceneManager.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/PlayScript.h"
#include "Platform/Host/RunReport.h"
#include "Platform/Log/Debug.h"
#include "Platform/Serialization/JsonDocument.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/NumberFormat.h"
#include "Platform/Services/Random.h"
#include "Platform/Services/Stopwatch.h"
#include "Platform/UI/GUI.h"
#include "Platform/UI/Legibility.h"
#include "Platform/UI/ScreenTranscript.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace {

/// Prints each host log line as "[severity] message", from whichever thread wrote it.
class LogPrinter {
public:
    LogPrinter() {
        _id = Debug::AddLogCallback([this](LogType type, std::string_view message, std::string_view) {
            std::lock_guard lock(_mutex);
            std::printf("[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()), message.data());
            std::fflush(stdout);
        });
    }
    ~LogPrinter() { Debug::RemoveLogCallback(_id); }

private:
    std::mutex _mutex;
    int _id = 0;
};

/// Prints the immediate-mode overlay's texts when they change, at most once a second of frame
/// time, each line as "[overlay] text".
class OverlayPrinter {
public:
    void AfterFrame() {
        std::string text = GUI::CurrentText();
        const double now = Time::timeAsDouble();
        // An empty text leaves _printed alone, so an overlay that vanishes and returns unchanged
        // isn't printed again. A change that comes too early is tried again on later frames.
        if (text.empty() || text == _printed || now - _printedAt < 1.0)
            return;
        std::size_t start = 0;
        for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
            std::printf("[overlay] %s\n", text.substr(start, end - start).c_str());
            start = end + 1;
        }
        std::fflush(stdout);
        _printed = std::move(text);
        _printedAt = now;
    }

private:
    std::string _printed;
    double _printedAt = -1e9;
};

int Fail(const RunOptions& options, const std::string& message, int status) {
    std::fprintf(stderr, "%s: %s\n", options.command.c_str(), message.c_str());
    return status;
}

// Tells a project from a scene by its top-level keys; a document with both "scenes" and "nodes"
// counts as a scene. A file that can't be read also gives false, so its error appears when it is
// loaded as a scene.
bool IsProjectFile(const std::filesystem::path& file) {
    Result<nlohmann::json> document = JsonDocument::ReadFile(file);
    return document && document->is_object() && document->contains("scenes") && !document->contains("nodes");
}

constexpr double kMaxFps = 1000.0;
constexpr long long kMaxFrames = 100'000'000;

/// Why the run's fps, frames or seconds can't be used; empty when they can.
std::string CheckRunLength(const RunOptions& options) {
    // NaN makes both range comparisons false, so the finiteness check has to catch it.
    if (!std::isfinite(options.fps) || options.fps <= 0 || options.fps > kMaxFps)
        return "--fps must be a number of frames per second above 0 and at most " + std::to_string(int(kMaxFps));
    if (options.frames && (*options.frames < 0 || *options.frames > kMaxFrames))
        return "--frames must be a count from 0 to " + std::to_string(kMaxFrames);
    // Bounds the product that later becomes the frame count, which keeps the cast to long long in
    // range. At 1000 fps the longest time is 100000 s.
    if (options.seconds &&
        (!std::isfinite(*options.seconds) || *options.seconds < 0 || *options.seconds * options.fps > kMaxFrames))
        return "--seconds must be a time from 0 that lasts at most " + std::to_string(kMaxFrames) + " frames";
    return {};
}

/// The project a scene file belongs to: the nearest "project.json" in its folder or above.
std::filesystem::path FindProjectFor(const std::filesystem::path& scene) {
    std::filesystem::path folder = std::filesystem::absolute(scene).parent_path();
    // Looks in the scene's folder and at most three above it: for /a/b/c/d/s.json that is d, c, b
    // and a.
    for (int depth = 0; depth < 4 && !folder.empty(); ++depth) {
        if (std::filesystem::exists(folder / "project.json"))
            return folder / "project.json";
        if (folder == folder.parent_path())
            break;
        folder = folder.parent_path();
    }
    return {};
}

/// The pictures asked for during the current frame, taken once it has ended.
std::vector<std::string>& PendingShots() {
    // One list serves the shot step and the sceneLoaded listener, and its fixed address also
    // identifies that listener when it is removed.
    static std::vector<std::string> pending;
    return pending;
}

Error ShotStep(const nlohmann::json& step) {
    if (!step["shot"].is_string() || step["shot"].get<std::string>().empty())
        return Error{ErrorCode::InvalidInput, "a shot step names its picture: {\"shot\": \"name\"}", {}};
    PendingShots().push_back(step["shot"].get<std::string>());
    return {};
}


/// What a run starts from: the project file (none for a scene outside any project) and the
/// scene to load first (none: the project's first scene).
struct RunTarget {
    std::filesystem::path projectFile;
    std::filesystem::path sceneFile;
};

/// The project and scene the options name, after checking the run's length; the error is
/// what to tell the user.
Result<RunTarget> FindRunTarget(const RunOptions& options) {
    auto refused = [](std::string message) { return Error{ErrorCode::InvalidInput, std::move(message), {}}; };
    if (std::string wrong = CheckRunLength(options); !wrong.empty())
        return refused(std::move(wrong));
    const std::filesystem::path target = options.target;
    std::error_code ignored;
    if (!std::filesystem::exists(target, ignored))
        return refused("no scene or project at \"" + options.target + "\"");
    RunTarget run;
    if (std::filesystem::is_directory(target, ignored)) {
        run.projectFile = target / "project.json";
        if (!std::filesystem::exists(run.projectFile, ignored))
            return refused("the folder \"" + options.target + "\" has no project.json");
    } else if (IsProjectFile(target)) {
        run.projectFile = target;
    } else {
        run.sceneFile = std::filesystem::absolute(target);
        run.projectFile = FindProjectFor(target);
    }
    return run;
}

/// How the run ends: its exit status and the message of a failure, told to the report (when
/// there is one) however the run ends.
class RunOutcome {
public:
    explicit RunOutcome(const RunOptions& options) : _options(options) {}
    ~RunOutcome() {
        if (!_options.report)
            return;
        _options.report->Detach();
        _options.report->SetOutcome(status, _failure);
    }
    RunOutcome(const RunOutcome&) = delete;
    RunOutcome& operator=(const RunOutcome&) = delete;

    /// Prints the failure, keeps it for the report and makes `status` the run's status.
    int Fail(const std::string& message, int failedStatus) {
        _failure = message;
        return status = ::Fail(_options, message, failedStatus);
    }

    int status = 0;

private:
    const RunOptions& _options;
    std::string _failure;
};

/// Reads the project (or takes the scene's folder as one), sets the streaming-assets folder
/// and gives the project to the host, then lets the caller set the host up.
Error OpenProject(const RunOptions& options, const RunTarget& target, Host& host) {
    ProjectManifest manifest;
    if (!target.projectFile.empty()) {
        Result<ProjectManifest> read = ProjectManifest::Read(target.projectFile);
        if (!read)
            return read.error();
        manifest = *read;
    } else {
        manifest.root = target.sceneFile.parent_path();
    }
    // "project.json" alone names a file of the current folder: its folder is the current one.
    manifest.root = manifest.root.empty() ? std::filesystem::current_path() : std::filesystem::absolute(manifest.root);
    Application::SetStreamingAssetsPath(manifest.root / "StreamingAssets");
    Application::SetStreamingAssetsReadOnly(options.readOnlyStreamingAssets);
    host.SetProject(manifest);
    if (options.beforeRun)
        options.beforeRun(host);
    return {};
}

/// Adds each step of the play script to the report as it starts.
void ReportSteps(RunReport& report, PlayScript& script) {
    script.ObserveSteps([report = &report](int number, const std::string& kind, const nlohmann::json& step) {
        // "3 click /UI/Next after=0.5": the step's own value first, then its options.
        const nlohmann::json& own = step[kind];
        std::string text = std::to_string(number) + " " + kind + " " + (own.is_string() ? own.get<std::string>() : own.dump());
        for (const auto& [key, value] : step.items())
            if (key != kind)
                text += " " + key + "=" + value.dump();
        if (text.size() > 160)
            text = text.substr(0, 157) + "...";
        report->AddEvent("step", text);
    });
}

/// What looks at each frame once it has ended: the screen transcript, the legibility check and
/// the pictures asked for during the frame.
struct FrameWatchers {
    explicit FrameWatchers(const RunOptions& runOptions) : options(runOptions) {}

    void AfterFrame() {
        if (options.screenTranscript)
            transcript.AfterFrame();
        if (options.checkLegibility)
            legibility.AfterFrame();
        std::vector<std::string> shots;
        shots.swap(PendingShots());
        if (options.onShot)
            for (const std::string& name : shots)
                options.onShot(name);
    }

    const RunOptions& options;
    ScreenTranscript transcript;
    LegibilityCheck legibility;
};

/// How many frames the run may take, and whether it ends with the play script.
struct RunLength {
    long long maxFrames = 0;
    bool untilScriptEnds = false;
};

RunLength LengthOf(const RunOptions& options, double frameRate, bool hasScript) {
    if (options.frames)
        return {*options.frames, false};
    if (options.seconds)
        return {static_cast<long long>(std::ceil(*options.seconds * frameRate)), false};
    if (hasScript)
        return {static_cast<long long>(3600 * frameRate), true};  // an hour of frames at most
    return {static_cast<long long>(5 * frameRate), false};
}

/// Runs frames until the length is reached, a scene fails to load, the script fails or ends
/// (when the run waits for it) or the application quits; returns the number of frames run.
long long RunFrames(Host& host, PlayScript* script, const RunLength& length, FrameWatchers& watchers,
                    RunOutcome& outcome) {
    long long frames = 0;
    OverlayPrinter overlay;
    while (frames < length.maxFrames) {
        host.Frame();
        ++frames;
        overlay.AfterFrame();
        watchers.AfterFrame();
        if (std::optional<Error> error = host.TakeLoadError()) {
            outcome.Fail(error->ToString(), 1);
            break;
        }
        if (script && script->Failure()) {
            outcome.Fail(*script->Failure(), 1);
            break;
        }
        if (Application::IsQuitRequested())
            break;
        if (length.untilScriptEnds && script->IsFinished())
            break;
    }
    if (outcome.status == 0 && length.untilScriptEnds && !script->IsFinished())
        outcome.Fail("the play script did not finish within " + std::to_string(length.maxFrames) + " frames", 1);
    return frames;
}

/// "vontra run: 300 frames, 5.00 s of simulated time (0.41 s wall), scene \"Main\", play
/// script passed" on the error stream.
void PrintSummary(const RunOptions& options, long long frames, const Stopwatch& wall, Host& host, bool hasScript,
                  int status) {
    Scene* scene = host.ActiveScene();
    std::fprintf(stderr, "%s: %lld frames, %s s of %s time (%s s wall), scene \"%s\"%s\n", options.command.c_str(), frames,
                 NumberFormat::Fixed(Time::timeAsDouble(), 2).c_str(), options.realtime ? "real" : "simulated",
                 NumberFormat::Fixed(wall.ElapsedSeconds(), 2).c_str(), scene ? scene->name.c_str() : "",
                 hasScript ? (status == 0 ? ", play script passed" : ", play script failed") : "");
}

}  // namespace

Result<std::optional<std::uint32_t>> RunSeed(const RunOptions& options) {
    if (options.seed)
        return options.seed;
    const std::string setting = Application::Setting("seed");
    if (setting.empty())
        return std::optional<std::uint32_t>();
    std::uint64_t seed = 0;
    bool digits = setting.size() <= 10;
    for (char c : setting) {
        digits = digits && c >= '0' && c <= '9';
        seed = seed * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (!digits || seed > 0xFFFFFFFFull)
        return Error{ErrorCode::InvalidInput,
                     "the seed setting \"" + setting + "\" is not a whole number from 0 to 4294967295", {}};
    return std::optional<std::uint32_t>(static_cast<std::uint32_t>(seed));
}

void RegisterRunnerSteps() { PlayScript::RegisterStep("shot", ShotStep, {}); }

int RunHeadless(const RunOptions& options) {
    Result<RunTarget> target = FindRunTarget(options);
    if (!target)
        return Fail(options, target.error().message, 2);

    RegisterRunnerSteps();
    PendingShots().clear();
    std::shared_ptr<PlayScript> script;
    if (!options.script.empty()) {
        Result<std::shared_ptr<PlayScript>> loaded = PlayScript::Load(options.script);
        if (!loaded)
            return Fail(options, loaded.error().ToString(), 2);
        script = *loaded;
    }

    HostSettings settings;
    settings.realtime = options.realtime;
    settings.frameRate = options.fps;
    LogPrinter printer;
    Host host(settings);
    Application::SetEditorMode(options.editor);
    RunOutcome outcome(options);

    if (Error error = OpenProject(options, *target, host))
        return outcome.Fail(error.ToString(), 1);
    // Attached once the caller has set it up, before the first scene loads.
    if (options.report) {
        options.report->Attach(host);
        if (script)
            ReportSteps(*options.report, *script);
    }
    Result<std::optional<std::uint32_t>> seed = RunSeed(options);
    if (!seed)
        return outcome.Fail(seed.error().message, 2);
    if (*seed) {
        Random::InitState(**seed);
        Debug::Log("Random seed: " + std::to_string(**seed));
    }
    SceneManager::sceneLoaded().AddListener(&PendingShots(), "shot", [](Scene& scene, LoadSceneMode) {
        PendingShots().push_back(scene.name);
    });
    struct StopListening {
        ~StopListening() { SceneManager::sceneLoaded().RemoveListener(&PendingShots(), "shot"); }
    } stopListening;
    FrameWatchers watchers(options);

    const std::filesystem::path& sceneFile = target->sceneFile;
    Error loadError = sceneFile.empty() ? host.LoadSceneNow(0) : host.LoadSceneNow(sceneFile.string());
    if (loadError)
        return outcome.Fail(loadError.ToString(), 1);
    host.TakeLoadError();
    if (script)
        script->Attach(host);

    const RunLength length = LengthOf(options, settings.frameRate, script != nullptr);
    Stopwatch wall = Stopwatch::StartNew();
    const long long frames = RunFrames(host, script.get(), length, watchers, outcome);
    if (script)
        script->Detach();
    if (outcome.status == 0 && options.afterRun)
        outcome.status = options.afterRun(host);
    watchers.AfterFrame();
    if (options.onShot)
        options.onShot("end");
    if (outcome.status == 0 && watchers.legibility.Failures() > 0)
        outcome.Fail(std::to_string(watchers.legibility.Failures()) +
                         " shown labels are hard to read (the [legibility] errors above)",
                     1);
    PrintSummary(options, frames, wall, host, script != nullptr, outcome.status);
    return outcome.status;
}
