#pragma once

#include "Platform/Core/Error.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class Host;
class RunReport;

/// What `vontra run` does: load a scene or project, optionally a play script, and run frames.
struct RunOptions {
    /// The command named in front of the run's errors and summary on the standard error.
    std::string command = "vontra run";
    std::string target;          // a scene file, a project file or a folder with "project.json"
    std::string script;          // empty: none
    std::optional<int> frames;
    std::optional<double> seconds;
    /// Seeds the random source so that a run can be repeated (else the "seed" host setting,
    /// else it stays unseeded, as the application's is).
    std::optional<std::uint32_t> seed;
    double fps = 60.0;
    bool realtime = false;
    bool editor = false;
    /// The project's "StreamingAssets" folder can't be written, as on a device.
    bool readOnlyStreamingAssets = false;
    /// Called once the host is set up, before the first load (settings, scene providers…).
    std::function<void(Host&)> beforeRun;
    /// Called after the last frame while the host still runs; its status is the run's when the
    /// run itself went through. It may run more frames.
    std::function<int(Host&)> afterRun;
    /// Called with a name for a picture of the screen: after the frame in which a scene was
    /// loaded (the scene's name), after the frame of each play-script step {"shot": "name"}
    /// (its name) and after the last frame ("end"). Without it shot steps do nothing.
    std::function<void(const std::string& name)> onShot;
    /// Writes each change of a shown text label to the log ("[screen] /Canvas/Label: text").
    bool screenTranscript = true;
    /// Checks after each frame that every shown label reads well (`LegibilityCheck`): each
    /// failure is logged as an error and fails the run at its end.
    bool checkLegibility = false;
    /// Records the run (its log, scene loads and outcome) from the host's start to the end;
    /// the caller adds what it knows and writes the page.
    RunReport* report = nullptr;
};

/// Runs and returns the exit status: 0 when the run went through, 1 when the play script failed
/// or a scene failed to load during the run, 2 for a bad target or script. The host log is
/// printed as it goes, one line per message with its severity in front.
int RunHeadless(const RunOptions& options);

/// The seed the run uses: `options.seed`, else the "seed" host setting (a whole number from 0
/// to 4294967295); none when neither is given. The error says what is wrong with a setting that
/// holds anything else.
Result<std::optional<std::uint32_t>> RunSeed(const RunOptions& options);

/// Adds the play-script steps the runner carries out itself ("shot"); RunHeadless does it first.
void RegisterRunnerSteps();
