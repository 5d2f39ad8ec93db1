#pragma once

#include <string>

class RunReport;
struct RunOptions;

/// Makes the run recorded in `report`: its settings, the application's events (task starts,
/// completions and skips, scores sent, the tracker's states…) and its log. Call after the run's
/// own `beforeRun` is set; screenshots join the report through `ScreenShotsInto`.
void ReportRun(RunOptions& options, RunReport& report);

/// Writes the page and prints its path; false, with a message, when it can't be written.
bool WriteReport(const RunReport& report, const std::string& file);

/// The folder a reported run's screenshots go to: the one asked for, or, when none is, a
/// temporary one that goes away with this (the page holds the pictures).
class ShotsFolder {
public:
    explicit ShotsFolder(const std::string& asked);
    ~ShotsFolder();
    ShotsFolder(const ShotsFolder&) = delete;
    ShotsFolder& operator=(const ShotsFolder&) = delete;

    const std::string& path() const { return _path; }

private:
    std::string _path;
    bool _temporary = false;
};
