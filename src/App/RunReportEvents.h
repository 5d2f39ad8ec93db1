#pragma once

class Host;
class RunReport;

/// Teaches a run report what the application's log lines and components mean: task starts,
/// completions and skips, the category logger's lines, the login's steps, the scores the
/// progress reporter sends, the screen transcript, and each change of a QR tracker's state.
/// Call once the report is attached, before the first scene loads (a run's `beforeRun`).
void AddAppEvents(RunReport& report, Host& host);
