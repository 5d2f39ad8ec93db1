/*
 * Prepares a run to be recorded as a page and saves that page afterwards. ReportRun writes the
 * settings and hooks the report into the run options, WriteReport saves the result, and
 * ShotsFolder holds the screenshots in between.
 */
#include "Report.h"

#include "App/RunReportEvents.h"
#include "Platform/Host/HeadlessRunner.h"
#include "Platform/Host/RunReport.h"
#include "Platform/Services/NumberFormat.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

void ReportRun(RunOptions& options, RunReport& report) {
    report.AddSetting("scene or project", std::filesystem::absolute(options.target).string());
    report.AddSetting("play script", options.script.empty() ? "none" : std::filesystem::absolute(options.script).string());
    report.AddSetting("time", options.realtime ? "real time" : "simulated");
    report.AddSetting("frames per second", NumberFormat::General(options.fps));
    // A frame count is looked at first, then seconds; with neither, the script decides the length,
    // or 5 seconds without one.
    if (options.frames)
        report.AddSetting("frames", std::to_string(*options.frames));
    else if (options.seconds)
        report.AddSetting("seconds", NumberFormat::General(*options.seconds));
    else
        report.AddSetting("length", options.script.empty() ? "5 seconds" : "until the play script ends");
    // The result can be an error or hold no seed, so both layers are tested before the number is
    // read.
    Result<std::optional<std::uint32_t>> seed = RunSeed(options);
    report.AddSetting("random seed", seed && *seed ? std::to_string(**seed)
                                                   : "none (unseeded: shuffles differ from run to run)");
    report.AddSetting("editor mode", options.editor ? "on (debug skips take effect)" : "off");
    if (options.readOnlyStreamingAssets)
        report.AddSetting("streaming assets", "read-only");
    options.report = &report;
    // The earlier hook is moved into the new one and still runs, after the application's events
    // are attached. The report is captured by reference, so it must outlive the run.
    options.beforeRun = [before = std::move(options.beforeRun), &report](Host& host) {
        AddAppEvents(report, host);
        if (before)
            before(host);
    };
}

bool WriteReport(const RunReport& report, const std::string& file) {
    std::error_code ignored;
    // Making the path absolute gives a bare name such as "run.html" a parent folder. A failure to
    // create it is not handled here, because the write below then fails and reports it.
    const std::filesystem::path parent = std::filesystem::absolute(file).parent_path();
    std::filesystem::create_directories(parent, ignored);
    if (Error error = report.Write(file)) {
        std::fprintf(stderr, "vontra: the run report can't be written: %s\n", error.ToString().c_str());
        return false;
    }
    std::fprintf(stderr, "vontra: run report %s\n", file.c_str());
    return true;
}

ShotsFolder::ShotsFolder(const std::string& asked) : _path(asked) {
    if (!_path.empty())
        return;
    std::string pattern = (std::filesystem::temp_directory_path() / "vontra-shots-XXXXXX").string();
    // mkdtemp replaces the X's in the buffer with the name it created. If it fails, the path stays
    // empty, and the caller has to check for that.
    if (::mkdtemp(pattern.data()) != nullptr) {
        _path = pattern;
        _temporary = true;
    }
}

ShotsFolder::~ShotsFolder() {
    if (!_temporary)
        return;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
}
