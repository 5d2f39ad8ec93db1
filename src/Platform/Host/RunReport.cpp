/*
 * Collects what happens during a run and renders it as one HTML page. Log lines reach Record
 * through the callback that Attach registers, events come in through AddEvent, and both end in
 * Push, which applies the limits under the mutex. The settings, rules, tables, spans, series and
 * shots sit outside that mutex, and Record reads the rules on whichever thread logged, so rules
 * have to be added before Attach. Html works on a copy of the entries, and Write saves its result.
 */
#include "Platform/Host/RunReport.h"

#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/RunReportCharts.h"
#include "Platform/Log/Debug.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/HtmlText.h"
#include "Platform/Services/NumberFormat.h"
#include "Platform/Services/TextFile.h"
#include "Platform/Time/Time.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

/// Lines kept in all; a run that logs more keeps its first ones and counts the rest.
constexpr std::size_t kMaxEntries = 50'000;
/// A screenshot file past this size is named on the page but not put in it.
constexpr std::uintmax_t kMaxShotBytes = 32u << 20;

// The result serves twice: Record stores it as the kind of a warning or error, and Html writes it
// as the row's class, so the names must match the selectors in kStyle. Plain lines get "info",
// which has no selector there.
const char* SeverityClass(LogType type) {
    switch (type) {
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    default: return "info";
    }
}

constexpr const char* kStyle = R"(
body { font-family: "DejaVu Sans", sans-serif; margin: 2em auto; max-width: 72em; color: #222; }
h1 { font-size: 1.6em; } h2 { font-size: 1.2em; margin-top: 2em; border-bottom: 1px solid #ccc; }
table { border-collapse: collapse; } td, th { padding: 0.2em 0.8em; text-align: left; vertical-align: top; }
tr:nth-child(even) { background: #f4f4f4; } th { background: #e4e8ee; }
td.num { text-align: right; font-variant-numeric: tabular-nums; }
.kind { font-size: 0.85em; padding: 0.1em 0.5em; border-radius: 0.6em; background: #dde; white-space: nowrap; }
.warning { background: #fff3cd; } .error { background: #f8d7da; }
.passed { color: #176c2f; } .failed { color: #a4161a; }
figure { display: inline-block; margin: 0.5em; vertical-align: top; } figure img { max-width: 34em; border: 1px solid #999; }
figcaption { font-size: 0.85em; }
.bars td { padding: 0.1em 0.5em; } .track { position: relative; width: 36em; height: 1em; background: #eef; }
.bar { position: absolute; top: 0; height: 1em; background: #4a7bd0; } .bar.open { background: #c9a227; }
.bar.skipped { background: #e08a3c; } svg { background: #fafafa; border: 1px solid #ccc; }
pre { white-space: pre-wrap; font-size: 0.85em; }
)";

}  // namespace

// The byte limit is read once here, so a later change of the setting doesn't reach a report that
// already exists.
RunReport::RunReport(std::string title)
    : _title(std::move(title)), _maxKeptBytes(Application::CountSetting("log.maxKeptBytes", kDefaultMaxKeptBytes)) {}

// The hook, listener and log callback all capture this, so none may stay registered once the
// object is gone.
RunReport::~RunReport() { Detach(); }

RunReport::LogRule RunReport::After(std::string marker) {
    // The rule owns its marker, so it can outlive the caller's string. With the marker "start: ",
    // the line "start: A" gives "A"; a line that is just the marker gives an empty text, which
    // still counts as taken.
    return [marker = std::move(marker)](std::string_view message) -> std::optional<std::string> {
        if (!message.starts_with(marker))
            return std::nullopt;
        return std::string(message.substr(marker.size()));
    };
}

void RunReport::AddSetting(std::string name, std::string value) {
    _settings.emplace_back(std::move(name), std::move(value));
}

void RunReport::AddLogRule(std::string kind, LogRule rule) { _rules.emplace_back(std::move(kind), std::move(rule)); }

void RunReport::AddEvent(std::string kind, std::string text) {
    // The line stays empty, which keeps an event out of the host log section. An empty kind would
    // keep it out of the timeline too.
    Push(Entry{Time::timeAsDouble(), Time::frameCount(), std::move(kind), LogType::Log, std::move(text), {}});
}

void RunReport::AddTable(Table table) { _tables.push_back(std::move(table)); }

void RunReport::AddShot(std::string name, std::filesystem::path pngFile) {
    // Only the path is kept here. The file has to stay in place, unchanged, until Html reads it.
    _shots.push_back({std::move(name), std::move(pngFile), Time::timeAsDouble(), Time::frameCount()});
}

void RunReport::AddSpans(SpanKinds kinds) { _spans.push_back(std::move(kinds)); }

void RunReport::AddSample(const std::string& series, double value, std::vector<std::string> levels) {
    auto found = std::find_if(_series.begin(), _series.end(), [&](const Series& s) { return s.name == series; });
    // The levels count only on the call that creates the series; later calls with the same name
    // ignore theirs.
    if (found == _series.end()) {
        _series.push_back({series, std::move(levels), {}});
        // The push_back may have moved the storage, so the iterator is taken again.
        found = _series.end() - 1;
    }
    // Once a series is full, further samples are dropped without being counted, so the plot shows
    // the beginning of the run.
    if (found->samples.size() < 20'000)
        found->samples.push_back({Time::timeAsDouble(), value});
}

// A later call replaces the earlier outcome.
void RunReport::SetOutcome(int status, std::string message) { _outcome.emplace(status, std::move(message)); }

void RunReport::Attach(Host& host) {
    // Attaching again first releases the earlier registrations, whose ids would otherwise be
    // overwritten and lost.
    Detach();
    _host = &host;
    // Set before the log callback exists, so that lines logged ahead of the next BeginFrame
    // already carry a current time and frame.
    _time = Time::timeAsDouble();
    _frame = Time::frameCount();
    _frameHook = host.AddFrameHook(FramePhase::BeginFrame, [this] {
        _time = Time::timeAsDouble();
        _frame = Time::frameCount();
    });
    // The pair of this and "report" identifies the listener; Detach has to pass the same pair to
    // remove it.
    host.SceneLoaded().AddListener(this, "report", [this](Scene& scene, LoadSceneMode) {
        AddEvent("scene", scene.name);
    });
    _logCallback = Debug::AddLogCallback(
        [this](LogType type, std::string_view message, std::string_view) { Record(type, message); });
}

// An id of 0 and a null host mean detached, so a repeated call does nothing. The host is used here
// and must still be alive.
void RunReport::Detach() {
    if (_logCallback != 0)
        Debug::RemoveLogCallback(_logCallback);
    _logCallback = 0;
    if (_host) {
        _host->RemoveFrameHook(_frameHook);
        _host->SceneLoaded().RemoveListener(this, "report");
    }
    _host = nullptr;
}

void RunReport::Record(LogType type, std::string_view message) {
    // Text and line both start as the whole message. A rule replaces only the text, so the host
    // log still shows the line as it was written.
    Entry entry{_time.load(), _frame.load(), {}, type, std::string(message), std::string(message)};
    if (type == LogType::Log) {
        for (const auto& [kind, rule] : _rules) {
            if (std::optional<std::string> text = rule(message)) {
                entry.kind = kind;
                entry.text = std::move(*text);
                break;
            }
        }
    } else {
        // Rules are not consulted here. The kind is never empty, which is what puts these lines in
        // the timeline.
        entry.kind = SeverityClass(type);
    }
    Push(std::move(entry));
}

void RunReport::Push(Entry entry) {
    std::lock_guard lock(_mutex);
    // A logged line counts both its text and its line, so one that no rule shortened uses twice
    // its length.
    const std::size_t bytes = entry.text.size() + entry.line.size() + entry.kind.size();
    // Comparing with the room left avoids an overflowing sum, and the min keeps the subtraction
    // from wrapping below zero. With a limit of 100 and 90 kept, an entry of 10 bytes fits and one
    // of 11 is dropped. A drop doesn't use up room, so a shorter entry can still get in
    // afterwards.
    if (_entries.size() >= kMaxEntries || bytes > _maxKeptBytes - std::min(_keptBytes, _maxKeptBytes)) {
        ++_dropped;
        return;
    }
    _keptBytes += bytes;
    _entries.push_back(std::move(entry));
}

std::vector<RunReport::Entry> RunReport::Entries() const {
    // Returns a copy made under the lock, so callers can walk it while other threads go on
    // logging.
    std::lock_guard lock(_mutex);
    return _entries;
}

std::vector<RunReport::Entry> RunReport::Timeline() const {
    std::vector<Entry> timeline;
    for (Entry& entry : Entries())
        if (!entry.kind.empty())
            timeline.push_back(std::move(entry));
    return timeline;
}

// Longer than a hundred lines on purpose: the page is written top to bottom in the order it
// shows (head, outcome, settings, timeline, warnings, screenshots, host log), so its markup reads
// as the page does.
std::string RunReport::Html() const {
    // The charts, timeline, problem list and host log all use this one ordered copy, so they agree
    // with each other even if lines arrive meanwhile.
    const std::vector<Entry> entries = OrderedBySpans(Entries(), _spans);
    std::size_t dropped;
    {
        std::lock_guard lock(_mutex);
        dropped = _dropped;
    }
    std::string html;
    // Appends markup as it stands, while the text lambda below escapes. Whatever comes from
    // callers or log lines has to go through text or row.
    auto out = [&html](std::string_view text) { html.append(text); };
    auto text = [&html](std::string_view text) { html += HtmlEscape(text); };
    auto row = [&](const std::vector<std::string>& cells, const char* tag = "td") {
        out("<tr>");
        for (const std::string& cell : cells) {
            out("<");
            out(tag);
            out(">");
            text(cell);
            out("</");
            out(tag);
            out(">");
        }
        out("</tr>\n");
    };

    out("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
    // Nothing on the page may run or be fetched: the pictures are data URIs.
    out("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; img-src data:; "
        "style-src 'unsafe-inline'\">\n<title>");
    text(_title);
    out("</title>\n<style>");
    out(kStyle);
    out("</style>\n</head>\n<body>\n<h1>");
    text(_title);
    out("</h1>\n");
    if (_outcome) {
        // Without an outcome the page has no such paragraph. Status 2 with the message "timeout"
        // reads "The run failed (status 2): timeout."
        out(_outcome->first == 0 ? "<p class=\"passed\">" : "<p class=\"failed\">");
        text(_outcome->first == 0 ? "The run went through" : "The run failed (status " + std::to_string(_outcome->first) + ")");
        if (!_outcome->second.empty()) {
            out(": ");
            text(_outcome->second);
        }
        out(".</p>\n");
    }

    out("<h2>Settings</h2>\n<table>\n");
    for (const auto& [name, value] : _settings)
        row({name, value});
    out("</table>\n");

    for (const SpanKinds& kinds : _spans)
        out(SpanBarsHtml(kinds, entries));
    for (const Series& series : _series)
        out(SeriesPlotHtml(series.name, series.levels, series.samples));

    out("<h2>Timeline</h2>\n<table>\n");
    row({"time (s)", "frame", "what", "text"}, "th");
    // Holds pointers into entries, which is const and lives to the end of the method. The timeline
    // loop fills it, so the warnings section has to come after.
    std::vector<const Entry*> problems;
    for (const Entry& entry : entries) {
        if (entry.kind.empty())
            continue;
        if (entry.severity != LogType::Log)
            problems.push_back(&entry);
        out("<tr class=\"");
        out(SeverityClass(entry.severity));
        out("\"><td class=\"num\">");
        text(NumberFormat::Fixed(entry.time, 3));
        out("</td><td class=\"num\">");
        text(std::to_string(entry.frame));
        out("</td><td><span class=\"kind\">");
        text(entry.kind);
        out("</span></td><td>");
        text(entry.text);
        out("</td></tr>\n");
    }
    out("</table>\n");

    for (const Table& table : _tables) {
        out("<h2>");
        text(table.title);
        out("</h2>\n<table>\n");
        if (!table.header.empty())
            row(table.header, "th");
        for (const auto& cells : table.rows)
            row(cells);
        out("</table>\n");
    }

    out("<h2>Warnings and errors</h2>\n");
    if (problems.empty()) {
        out("<p>None.</p>\n");
    } else {
        out("<table>\n");
        for (const Entry* entry : problems) {
            out("<tr class=\"");
            out(SeverityClass(entry->severity));
            out("\"><td class=\"num\">");
            text(NumberFormat::Fixed(entry->time, 3));
            out("</td><td>");
            text(entry->text);
            out("</td></tr>\n");
        }
        out("</table>\n");
    }

    out("<h2>Screenshots</h2>\n");
    if (_shots.empty())
        out("<p>None were taken.</p>\n");
    // A picture identical to an earlier one is shown once, captioned with every shot it is.
    struct Shown {
        std::string bytes;
        std::string error;
        std::vector<const Shot*> shots;
    };
    std::vector<Shown> shown;
    for (const Shot& shot : _shots) {
        Shown picture;
        // With an error code, file_size reports a missing file instead of throwing, so one lost
        // screenshot costs a note on the page and not the whole report.
        std::error_code error;
        const std::uintmax_t size = std::filesystem::file_size(shot.file, error);
        std::ifstream stream(shot.file, std::ios::binary);
        if (!error && size <= kMaxShotBytes && stream)
            picture.bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
        else
            picture.error = shot.file.string() + (error || !stream ? " can't be read" : " is too large to put on the page");
        // Pictures are compared by content, not by path. Failed ones never match, so each keeps
        // its own figure and message. If shots A and C are identical and B differs, the page shows
        // A with both captions, then B.
        auto same = std::find_if(shown.begin(), shown.end(), [&](const Shown& s) {
            return picture.error.empty() && s.error.empty() && s.bytes == picture.bytes;
        });
        if (same != shown.end()) {
            same->shots.push_back(&shot);
            continue;
        }
        picture.shots.push_back(&shot);
        shown.push_back(std::move(picture));
    }
    for (const Shown& picture : shown) {
        out("<figure>");
        if (picture.error.empty()) {
            out("<img alt=\"");
            text(picture.shots.front()->name);
            out("\" src=\"data:image/png;base64,");
            // Base64 text has no characters that HTML would need escaped, so it can go out raw.
            out(Base64(picture.bytes));
            out("\">");
        } else {
            out("<p>(");
            text(picture.error);
            out(")</p>");
        }
        out("<figcaption>");
        for (std::size_t i = 0; i < picture.shots.size(); ++i) {
            const Shot& shot = *picture.shots[i];
            out(i ? "<br>" : "");
            out("<b>");
            text(shot.name);
            out("</b> ");
            text("at " + NumberFormat::Fixed(shot.time, 3) + " s, frame " + std::to_string(shot.frame));
        }
        if (picture.shots.size() > 1)
            out("<br><i>the same picture each time</i>");
        out("</figcaption></figure>\n");
    }

    out("<h2>Host log</h2>\n<details><summary>");
    // Events have no line and are left out of this count, whereas the dropped figure below
    // includes any events that Push turned away.
    const auto lines = std::ranges::count_if(entries, [](const Entry& entry) { return !entry.line.empty(); });
    text(std::to_string(lines) + (lines == 1 ? " line" : " lines"));
    if (dropped > 0)
        text(", and " + std::to_string(dropped) + " more dropped: a report keeps " + std::to_string(kMaxEntries) +
             " lines and " + std::to_string(_maxKeptBytes) + " bytes of them at most (log.maxKeptBytes)");
    out("</summary>\n<pre>");
    for (const Entry& entry : entries) {
        if (entry.line.empty())
            continue;
        text("[" + NumberFormat::Fixed(entry.time, 3) + "] [" + LogTypeName(entry.severity) + "] " + entry.line);
        out("\n");
    }
    out("</pre></details>\n</body>\n</html>\n");
    return html;
}

// The page is built in full before writing, so the screenshot files are read during this call. A
// picture that can't be read shows up on the page, not in the returned Error.
Error RunReport::Write(const std::filesystem::path& file) const {
    return TextFile::WriteAllText(file, Html(), false);
}
