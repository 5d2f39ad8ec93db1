// The run report of real scene runs: its timeline against the run's own log, and task names
// that would be markup.
#include "App/RunReportEvents.h"

#include "App/AppTypes.h"
#include "Platform/Host/HeadlessRunner.h"
#include "Platform/Host/RunReport.h"
#include "Platform/Log/Debug.h"
#include "Platform/Services/Application.h"
#include "Platform/Services/HtmlText.h"
#include "Platform/Services/NumberFormat.h"
#include "Platform/Time/Time.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

std::filesystem::path Scenes() {
    const char* source = std::getenv("VONTRA_SOURCE_DIR");
    return std::filesystem::path(source ? source : ".") / "scenes";
}

/// A timeline row of the page: time, kind and text, as the page shows them.
struct Row {
    std::string time;
    std::string kind;
    std::string text;
    bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << row.time << " " << row.kind << " " << row.text;
}

std::vector<Row> TaskRows(const std::string& html) {
    static const std::regex row(
        R"(<tr class="[a-z]+"><td class="num">([0-9.]+)</td><td class="num">[0-9]+</td><td><span class="kind">(task [a-z]+)</span></td><td>([^<]*)</td></tr>)");
    std::vector<Row> rows;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), row); it != std::sregex_iterator(); ++it)
        rows.push_back({(*it)[1], (*it)[2], (*it)[3]});
    return rows;
}

/// The rows with their texts as the page must show them.
std::vector<Row> Escaped(const std::vector<Row>& rows) {
    std::vector<Row> escaped;
    for (const Row& row : rows)
        escaped.push_back({row.time, row.kind, HtmlEscape(row.text)});
    return escaped;
}

/// The rows with the prefix a task's node carries while running or once complete left out, as
/// the page shows task names.
std::vector<Row> WithoutPrefixes(std::vector<Row> rows) {
    for (Row& row : rows)
        for (const std::string prefix : {"-&gt; ", "\xC2\xA4 "})
            if (row.text.starts_with(prefix))
                row.text.erase(0, prefix.size());
    return rows;
}

std::ptrdiff_t IndexOf(const std::vector<Row>& rows, const Row& row) {
    auto found = std::ranges::find(rows, row);
    EXPECT_NE(found, rows.end()) << row;
    return found - rows.begin();
}

/// Runs `options` with a report and the application's events, and records on the side every
/// task line of the log with the frame-loop time it was written at.
struct ReportedRun {
    explicit ReportedRun(RunOptions options) {
        RegisterAppTypes();
        options.report = &report;
        options.beforeRun = [this](Host& host) { AddAppEvents(report, host); };
        const int id = Debug::AddLogCallback([this](LogType, std::string_view message, std::string_view) {
            static const std::pair<std::string, std::string> kinds[] = {
                {"<color=blue>Task start</color> : ", "task start"},
                {"<color=green>Task complete</color> : ", "task complete"},
                {"<color=orange>Task skip</color> : ", "task skip"}};
            for (const auto& [marker, kind] : kinds)
                if (message.starts_with(marker))
                    logged.push_back({NumberFormat::Fixed(Time::timeAsDouble(), 3), kind,
                                      std::string(message.substr(marker.size()))});
        });
        testing::internal::CaptureStdout();
        status = RunHeadless(options);
        output = testing::internal::GetCapturedStdout();
        Debug::RemoveLogCallback(id);
        html = report.Html();
    }

    RunReport report{"test run"};
    std::vector<Row> logged;
    int status = -1;
    std::string output;
    std::string html;
};

TEST(RunReportEventsTest, TheTimelineHoldsEveryTaskLineOfTheLogAtItsTimeInOrder) {
    const std::filesystem::path pump = Scenes() / "samples" / "pump-maintenance";
    RunOptions options;
    options.target = pump.string();
    options.script = (pump / "pump-maintenance.play.json").string();
    ReportedRun run(options);
    ASSERT_EQ(run.status, 0) << run.output;

    // Every task line is there at its time, its name without the task's prefix.
    const std::vector<Row> rows = TaskRows(run.html);
    const std::vector<Row> expected = WithoutPrefixes(Escaped(run.logged));
    EXPECT_TRUE(std::is_permutation(rows.begin(), rows.end(), expected.begin(), expected.end())) << run.html;
    EXPECT_TRUE(std::ranges::is_sorted(rows, {}, [](const Row& row) { return std::stod(row.time); }));
    // A completion is placed where it happened, before the starts its listeners caused, though
    // the log writes it after them.
    EXPECT_LT(IndexOf(rows, {"0.533", "task complete", "Lockout"}), IndexOf(rows, {"0.533", "task start", "Disassembly"}));
    EXPECT_GT(IndexOf(run.logged, {"0.533", "task complete", "\xC2\xA4 Lockout"}),
              IndexOf(run.logged, {"0.533", "task start", "Disassembly"}));
    EXPECT_LT(IndexOf(rows, {"2.033", "task complete", "CloseValves"}), IndexOf(rows, {"2.033", "task start", "DrainPump"}));
    // The task rows show each task's duration.
    EXPECT_NE(run.html.find("<h2>Tasks</h2>"), std::string::npos);
    EXPECT_NE(run.html.find("<tr><td>Disassembly</td><td class=\"num\">0.533</td><td class=\"num\">4.033</td><td class=\"num\">3.500</td>"),
              std::string::npos);
    // The sample's tasks start and complete at the times its script gives.
    ASSERT_GE(run.logged.size(), 16u);
    EXPECT_EQ(run.logged.front(), (Row{"0.017", "task start", "Lockout"}));
    EXPECT_NE(std::ranges::find(run.logged, Row{"0.533", "task complete", "\xC2\xA4 Lockout"}), run.logged.end());
    EXPECT_EQ(run.logged.back().kind, "task complete");
    EXPECT_EQ(run.logged.back().text, "\xC2\xA4 Restart");
    // The category logger's lines are in the timeline under their category.
    EXPECT_NE(run.html.find("<span class=\"kind\">Scenario</span></td><td>Sc\xC3\xA9nario termin\xC3\xA9</td>"),
              std::string::npos);
    EXPECT_NE(run.html.find("The run went through"), std::string::npos);
}

TEST(RunReportEventsTest, ATaskNamedWithMarkupIsShownAsTextAndItsSkipIsInTheTimeline) {
    // The second task's node has a name that would be markup: a group without tasks, which
    // completes as it starts, and then, in editor mode, skips. The third skips itself as it
    // starts, and its skip reaction completes it.
    TempFolder folder;
    folder.Write("hostile.scene.json", R"({"name": "Hostile", "nodes": [
      {"name": "Group", "components": [{"type": "GroupTasks", "isOrdered": true, "selfPlay": true}], "children": [
        {"name": "First", "components": [{"type": "CustomTask"}]},
        {"name": "<img src=x onerror=alert(1)><b>\"x\" & 'y'</b", "components": [
          {"type": "GroupTasks", "skip": true}]},
        {"name": "Second", "components": [{"type": "CustomTask", "skip": true,
           "onSkipEvent": [{"target": "/Group/Second#CustomTask", "call": "OnDone"}]}]}]}]})");
    folder.Write("hostile.play.json", R"({"steps": [
      {"waitUntil": {"taskRunning": "/Group/First"}, "timeout": 1},
      {"after": 0.25, "call": "/Group/First#CustomTask", "op": "OnDone"},
      {"expect": {"taskCompleted": "/Group"}, "message": "the skipped tasks completed the group"}]})");
    RunOptions options;
    options.target = (folder / "hostile.scene.json").string();
    options.script = (folder / "hostile.play.json").string();
    options.editor = true;
    ReportedRun run(options);
    Application::SetEditorMode(false);
    ASSERT_EQ(run.status, 0) << run.output;

    EXPECT_EQ(run.html.find("<img src=x"), std::string::npos);
    EXPECT_EQ(run.html.find("<b>"), std::string::npos);
    const std::string shown = "&lt;img src=x onerror=alert(1)&gt;&lt;b&gt;&quot;x&quot; &amp; &#39;y&#39;&lt;/b";
    const std::vector<Row> rows = TaskRows(run.html);
    const std::vector<Row> expected = WithoutPrefixes(Escaped(run.logged));
    EXPECT_TRUE(std::is_permutation(rows.begin(), rows.end(), expected.begin(), expected.end()));
    EXPECT_NE(std::ranges::find(rows, Row{"0.283", "task start", shown}), rows.end()) << run.html;
    EXPECT_NE(std::ranges::find(rows, Row{"0.283", "task skip", shown}), rows.end());
    EXPECT_NE(std::ranges::find(rows, Row{"0.283", "task skip", "Second"}), rows.end());
    EXPECT_NE(std::ranges::find(rows, Row{"0.283", "task complete", shown}), rows.end());
    EXPECT_EQ(run.html.find("<td>\xC2\xA4 "), std::string::npos) << "no task row shows the prefix";
}

}  // namespace
