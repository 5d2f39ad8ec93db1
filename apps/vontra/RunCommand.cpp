/*
 * Defines vontra run, which runs a scene or project without a window. The callback applies the
 * camera choice, registers the types, prints the check's findings as warnings and then takes one
 * of two paths. Without --report it runs and passes the status on. With it, the run is recorded in
 * a RunReport and written as a page afterwards.
 */
#include "CameraOption.h"
#include "Commands.h"
#include "ProjectChecks.h"
#include "Report.h"
#include "ScreenShots.h"

#include "App/AppTypes.h"
#include "Platform/Host/HeadlessRunner.h"
#include "Platform/Host/RunReport.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

void AddRunCommand(CLI::App& app) {
    auto options = std::make_shared<RunOptions>();
    CLI::App* command = app.add_subcommand("run", "Run a scene or project headless, optionally driven by a play script");
    command->add_option("SCENE_OR_PROJECT", options->target, "a scene file, a project.json or a folder with one")
        ->required();
    command->add_option("--script", options->script, "a play script (JSON) of timed steps and expectations");
    auto* frames = command->add_option("--frames", options->frames, "run this many frames");
    auto* seconds = command->add_option("--seconds", options->seconds, "run this many seconds of frame-loop time");
    // The parser refuses the two together, so at most one length reaches the run.
    frames->excludes(seconds);
    command->add_option("--fps", options->fps, "frames per second, above 0 and at most 1000 (default 60)");
    command->add_option("--seed", options->seed,
                        "seed the random source (0 to 4294967295) so that shuffles repeat from run to run");
    command->add_flag("--realtime", options->realtime, "follow the wall clock instead of simulated time");
    command->add_flag("--editor", options->editor, "run in editor mode (debug skips take effect)");
    command->add_flag("--read-only-streaming-assets", options->readOnlyStreamingAssets,
                      "refuse writes into the project's StreamingAssets folder, as on a device");
    command->add_flag("--legibility", options->checkLegibility,
                      "fail the run when a shown label is drawn below 32 px or at a contrast below 4.5 : 1 with "
                      "what it is drawn on");
    // The folder and the report path are no part of RunOptions, so they get shared strings of
    // their own that live until the callback reads them.
    auto shots = std::make_shared<std::string>();
    command->add_option("--shots", *shots,
                        "write a PNG of the screen into this folder at each scene load, each {\"shot\": NAME} "
                        "step of the play script and at the end");
    auto report = std::make_shared<std::string>();
    command->add_option("--report", *report,
                        "write a page (HTML, self-contained) of the run: settings, timeline of tasks and scores, "
                        "warnings and errors, screenshots");
    auto camera = AddCameraOption(*command);
    command->callback([options, shots, report, camera] {
        if (!ApplyCameraOption(*camera, options->command)) {
            CommandExitStatus() = 2;
            return;
        }
        RegisterAppTypes();
        // What vontra check finds is said first; loading refuses what it can't use.
        for (const CheckFinding& finding : CheckBeforeRun(options->target, options->script))
            std::cerr << "vontra run: warning: " << finding.ToString() << "\n";
        // Without a report, screenshots are taken only when a folder was asked for. With one they
        // are always wanted, which is why ShotsFolder makes a temporary folder if needed.
        if (report->empty()) {
            if (!shots->empty())
                options->onShot = ScreenShotsInto(*shots);
            CommandExitStatus() = RunHeadless(*options);
            return;
        }
        // Locals are destroyed in reverse order, so a temporary folder is removed only after the
        // page has been written and destroyed.
        ShotsFolder folder(*shots);
        RunReport page("vontra run " + options->target);
        ReportRun(*options, page);
        // The path is empty when no temporary folder could be made; the run then goes on without
        // pictures. Passing the page lets the screenshots join the report.
        if (!folder.path().empty())
            options->onShot = ScreenShotsInto(folder.path(), &page);
        int status = RunHeadless(*options);
        // A run that fails before it starts leaves no outcome, so one is set here to keep the page
        // from lacking a result.
        if (!page.HasOutcome())
            page.SetOutcome(status, "the run could not start (see the error output)");
        // A report that can't be written turns a success into 1 but never hides the run's own
        // status: 0 becomes 1, while 2 stays 2.
        if (!WriteReport(page, *report) && status == 0)
            status = 1;
        CommandExitStatus() = status;
    });
}
