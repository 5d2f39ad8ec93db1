#pragma once

#include "Platform/Core/Error.h"
#include "Platform/Log/LogType.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Host;

/// What a run did, written as one self-contained HTML page (no scripts, pictures inline): the
/// run's settings, a timeline of what happened with its frame-loop times, tables the caller adds
/// (scores an LMS stored…), the warnings and errors, the screenshots and the whole host log.
///
/// While attached to a host it records every host log line, from any thread, with the
/// frame-loop time and frame of the frame it was written in, and every scene load. Lines that a
/// rule picks out enter the timeline under the rule's kind; warnings and errors always do.
/// Every text is escaped on the page, so task names and log lines can hold anything.
class RunReport {
public:
    struct Entry {
        double time = 0.0;      // frame-loop seconds
        std::int64_t frame = 0;
        std::string kind;       // empty: a log line no rule picked out
        LogType severity = LogType::Log;
        std::string text;       // what the timeline shows
        std::string line;       // the host log line as written; empty for an event
    };
    struct Table {
        std::string title;
        std::vector<std::string> header;
        std::vector<std::vector<std::string>> rows;
    };
    /// Timeline entries of two kinds that open and close a span of time, matched by their text
    /// (a task's start and completion): each span is drawn as a bar.
    struct SpanKinds {
        std::string title;     // "Tasks"
        std::string start;     // "task start"
        std::vector<std::string> ends;  // "task complete", "task skip"
    };
    /// One value of a plotted series at a frame-loop time.
    struct Sample {
        double time = 0.0;
        double value = 0.0;
    };
    /// The timeline text of an info line, or nothing when the rule doesn't take it.
    using LogRule = std::function<std::optional<std::string>(std::string_view message)>;

    explicit RunReport(std::string title);
    ~RunReport();
    RunReport(const RunReport&) = delete;
    RunReport& operator=(const RunReport&) = delete;

    /// A rule that takes lines starting with `marker` and gives what follows it.
    static LogRule After(std::string marker);

    void AddSetting(std::string name, std::string value);
    /// Info lines the rule takes enter the timeline as `kind`; the first rule that takes a line wins.
    void AddLogRule(std::string kind, LogRule rule);
    /// An entry at the current frame-loop time (frame-loop thread only).
    void AddEvent(std::string kind, std::string text);
    void AddTable(Table table);
    /// Entries of these kinds become bars of their durations; an end entry written in the same
    /// frame after starts it caused (a task's listeners start the next task before its
    /// completion is logged) is shown before them.
    void AddSpans(SpanKinds kinds);
    /// A value of a series plotted over time (a tracker's precision); `levels` names the values
    /// of a series of states (0, 1, 2…), empty for a measure. At most 20,000 samples a series.
    void AddSample(const std::string& series, double value, std::vector<std::string> levels = {});
    /// A screenshot, read from its PNG file when the page is made; captioned with the frame-loop
    /// time and frame it was taken at. A picture identical to an earlier one is shown once.
    void AddShot(std::string name, std::filesystem::path pngFile);
    /// How the run ended: 0 when it went through, with the failure's message otherwise.
    void SetOutcome(int status, std::string message);
    bool HasOutcome() const { return _outcome.has_value(); }

    /// Starts recording the host's log lines and scene loads; `Detach` (or the destructor)
    /// stops. Detach before the host goes away.
    void Attach(Host& host);
    void Detach();

    /// Every recorded line and event in order; the timeline is those with a kind or a severity
    /// above info.
    std::vector<Entry> Entries() const;
    std::vector<Entry> Timeline() const;

    std::string Html() const;
    /// Writes the page (through a temporary file beside it).
    [[nodiscard]] Error Write(const std::filesystem::path& file) const;

private:
    void Record(LogType type, std::string_view message);
    void Push(Entry entry);

    std::string _title;
    std::vector<std::pair<std::string, std::string>> _settings;
    std::vector<std::pair<std::string, LogRule>> _rules;
    std::vector<Table> _tables;
    struct Shot {
        std::string name;
        std::filesystem::path file;
        double time = 0.0;
        std::int64_t frame = 0;
    };
    struct Series {
        std::string name;
        std::vector<std::string> levels;
        std::vector<Sample> samples;
    };
    std::vector<Shot> _shots;
    std::vector<SpanKinds> _spans;
    std::vector<Series> _series;
    std::optional<std::pair<int, std::string>> _outcome;

    /// The bytes of lines a report keeps ("log.maxKeptBytes"); the lines past them are counted.
    static constexpr std::size_t kDefaultMaxKeptBytes = 64u << 20;
    std::size_t _maxKeptBytes = kDefaultMaxKeptBytes;

    mutable std::mutex _mutex;  // guards _entries, _keptBytes and _dropped: log lines come from any thread
    std::vector<Entry> _entries;
    std::size_t _keptBytes = 0;
    std::size_t _dropped = 0;

    // The frame-loop time and frame of the frame under way, for lines from other threads.
    std::atomic<double> _time{0.0};
    std::atomic<std::int64_t> _frame{0};

    Host* _host = nullptr;
    int _logCallback = 0;
    int _frameHook = 0;
};
