/*
 * Feeds a run report with settings, log lines, screenshots, samples and tables, then checks its
 * entries and the HTML page made from them. A report records log lines between Attach and Detach
 * and stamps them with the host's time and frame. Log rules turn chosen lines into timeline
 * entries, and spans pair such entries into durations. Each test declares the report outside the
 * host's scope, so the page is built after the host is gone. Hosts that run at 10 frames a second
 * make the expected times easy to work out.
 */
#include "Platform/Host/RunReport.h"

#include "Platform/Host/Host.h"
#include "Platform/Log/Debug.h"
#include "Platform/Services/Application.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

TEST(RunReportTest, RecordsLinesOfEveryThreadAtTheFrameTheyCameInAndPutsShotsInline) {
    TempFolder folder;
    folder.Write("a.png", "ab");     // base64 "YWI="
    folder.Write("b.png", "Man!");   // base64 "TWFuIQ=="
    // Markup in the title, and below in a setting and a log line, must come out escaped on the
    // page.
    RunReport report("<b>run</b>");
    report.AddSetting("target", "scenes/<x>");
    // The text after "Step: " becomes an entry of the kind "step".
    report.AddLogRule("step", RunReport::After("Step: "));
    report.AddShot("first", folder / "a.png");
    report.AddShot("second", folder / "b.png");
    // There is no such file. The page must say so in the picture's place and still show everything
    // else.
    report.AddShot("gone", folder / "missing.png");
    report.AddTable({"Stored", {"element", "value"}, {{"cmi.core.score.raw", "100.00"}}});
    {
        HostSettings settings;
        // A frame lasts 0.1 s, so three frames bring the clock to 0.3 s.
        settings.frameRate = 10.0;
        Host host(settings);
        report.Attach(host);
        // Logged before a frame has run, so it belongs to frame 0.
        Debug::Log("Step: before the first frame");
        host.RunFrames(3);
        // Joined at once, so the line has arrived before the next frame runs and its frame number
        // is certain to be 3.
        std::thread([] { Debug::LogWarning("from a worker <w>"); }).join();
        Debug::Log("an ordinary line");
        host.RunFrames(1);
        // It matches the "step" rule too, but its severity decides: the timeline shows it as an
        // error.
        Debug::LogError("Step: an error is an error");
        // Detached while the host is still alive. The line logged next must not reach the report.
        report.Detach();
        Debug::Log("Step: after the report let go");
    }
    report.SetOutcome(1, "step 2 failed");

    const std::vector<RunReport::Entry> timeline = report.Timeline();
    // Fatal, because the entries are indexed below. The three are the step, the warning and the
    // error.
    ASSERT_EQ(timeline.size(), 3u);
    EXPECT_EQ(timeline[0].kind, "step");
    EXPECT_EQ(timeline[0].text, "before the first frame");
    EXPECT_EQ(timeline[0].frame, 0);
    EXPECT_EQ(timeline[1].kind, "warning");
    EXPECT_EQ(timeline[1].frame, 3);
    EXPECT_NEAR(timeline[1].time, 0.3, 1e-9);
    EXPECT_EQ(timeline[2].kind, "error");
    EXPECT_EQ(timeline[2].frame, 4);
    EXPECT_EQ(report.Entries().size(), 4u);  // and the ordinary line, in the log only

    const std::string html = report.Html();
    EXPECT_NE(html.find("<h1>&lt;b&gt;run&lt;/b&gt;</h1>"), std::string::npos);
    EXPECT_NE(html.find("<td>scenes/&lt;x&gt;</td>"), std::string::npos);
    EXPECT_NE(html.find("The run failed (status 1): step 2 failed."), std::string::npos);
    EXPECT_NE(html.find("<img alt=\"first\" src=\"data:image/png;base64,YWI=\">"), std::string::npos);
    EXPECT_NE(html.find("<img alt=\"second\" src=\"data:image/png;base64,TWFuIQ==\">"), std::string::npos);
    EXPECT_NE(html.find("missing.png can&#39;t be read"), std::string::npos);
    EXPECT_NE(html.find("<td>cmi.core.score.raw</td><td>100.00</td>"), std::string::npos);
    EXPECT_NE(html.find("from a worker &lt;w&gt;"), std::string::npos);
    // Still stamped 0.300, because the fourth frame ran only after this line was logged.
    EXPECT_NE(html.find("[0.300] [info] an ordinary line"), std::string::npos);
    EXPECT_EQ(html.find("after the report let go"), std::string::npos);
    // The page carries no script element.
    EXPECT_EQ(html.find("<script"), std::string::npos);

    const std::filesystem::path page = folder / "report.html";
    ASSERT_FALSE(report.Write(page));
    // Opened in binary so that line ends aren't translated and the file can be compared byte for
    // byte.
    std::ifstream written(page, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), html);
}

TEST(RunReportTest, KeepsLinesUpToItsByteBudgetAndSaysHowManyItDropped) {
    // The budget is read when the report is made: the setting is reset on the next line but one,
    // and the limit of 1000 still applies.
    Application::SetSetting("log.maxKeptBytes", "1000");
    RunReport report("budget");
    Application::SetSetting("log.maxKeptBytes", "");
    {
        Host host;
        report.Attach(host);
        for (int i = 0; i < 30; ++i)
            Debug::Log(std::string(50, 'x'));  // kept as the line and its text: ten fit in 1000 bytes
        // Larger than the whole budget by itself. With the 20 short lines that no longer fit, that
        // makes 21 dropped.
        Debug::Log(std::string(10000, 'y'));
        report.Detach();
    }
    EXPECT_EQ(report.Entries().size(), 10u);
    EXPECT_NE(report.Html().find("and 21 more dropped: a report keeps 50000 lines and 1000 bytes of them at most "
                                 "(log.maxKeptBytes)"),
              std::string::npos);
}

TEST(RunReportTest, ShowsIdenticalShotsOnceWithTheirTimesAndDrawsSpansAndSeries) {
    TempFolder folder;
    folder.Write("a.png", "ab");
    folder.Write("b.png", "ab");  // the same picture
    folder.Write("c.png", "Man!");
    RunReport report("run");
    // Starts and ends become timeline entries whose remaining text, A or B, tells which of them
    // belong together.
    report.AddLogRule("start", RunReport::After("Start "));
    report.AddLogRule("end", RunReport::After("End "));
    // An entry of the kind "start" opens a span, and an "end" with the same text closes it.
    report.AddSpans({"Tasks", "start", {"end"}});
    {
        HostSettings settings;
        settings.frameRate = 10.0;
        Host host(settings);
        report.Attach(host);
        Debug::Log("Start A");
        // Two frames bring the clock to 0.2 s, where A ends and B starts.
        host.RunFrames(2);
        report.AddShot("first", folder / "a.png");
        // The names label the levels 0 and 1 on the plot. They are given with the first sample and
        // not repeated with the later one.
        report.AddSample("level", 0, {"Low", "High"});
        report.AddSample("measure", 4);
        // A's end starts B in the same frame, and is written after it.
        Debug::Log("Start B");
        // Logged after B's start, yet within one frame the page must list the end first, as cause
        // before effect.
        Debug::Log("End A");
        host.RunFrames(2);
        report.AddShot("again", folder / "b.png");
        report.AddShot("other", folder / "c.png");
        report.AddSample("level", 1);
        report.AddSample("measure", 2);
        report.Detach();
    }
    const std::string html = report.Html();
    // Shown once, captioned with both shots' times and frames.
    EXPECT_EQ(html.find("<img alt=\"again\""), std::string::npos);
    EXPECT_NE(html.find("<figcaption><b>first</b> at 0.200 s, frame 2<br><b>again</b> at 0.400 s, frame 4<br>"
                        "<i>the same picture each time</i></figcaption>"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<img alt=\"other\" src=\"data:image/png;base64,TWFuIQ==\">"), std::string::npos);
    // A's end is shown before the start it caused; A lasted 0.2 s, B is still open.
    EXPECT_LT(html.find("<td>A</td></tr>\n<tr class=\"info\"><td class=\"num\">0.200</td><td class=\"num\">2</td><td><span class=\"kind\">start</span></td><td>B</td>"),
              std::string::npos);
    // A's row gives start, end and length: from 0.000 to 0.200, lasting 0.200.
    EXPECT_NE(html.find("<tr><td>A</td><td class=\"num\">0.000</td><td class=\"num\">0.200</td><td class=\"num\">0.200</td>"),
              std::string::npos)
        << html;
    // B has no "End B" line, so its span stays open and shows no invented end.
    EXPECT_NE(html.find("<td class=\"num\">not ended</td>"), std::string::npos);
    // Each series is a plot with its levels named.
    EXPECT_NE(html.find("<h2>level</h2>\n<svg"), std::string::npos);
    EXPECT_NE(html.find(">High</text>"), std::string::npos);
    EXPECT_NE(html.find("<h2>measure</h2>\n<svg"), std::string::npos);
}

}  // namespace
