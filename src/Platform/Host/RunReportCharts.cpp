/*
 * Turns a run's entries and samples into pieces of HTML that a page can put one after another.
 * OrderedBySpans only rearranges entries, while the two drawing functions each build a string and
 * return an empty one when there is nothing to draw. Spans aren't stored as such in the entries:
 * they are recovered by pairing a start entry with a later end entry that has the same text. No
 * state is kept between calls, and names and labels go through HtmlEscape before they reach the
 * markup.
 */
#include "Platform/Host/RunReportCharts.h"

#include "Platform/Services/HtmlText.h"
#include "Platform/Services/NumberFormat.h"

#include <algorithm>
#include <map>

namespace {

// A span kind has one start but a list of ends, so that a skipped span can be told from a finished
// one by the kind that closed it.
bool IsEnd(const RunReport::SpanKinds& kinds, const std::string& kind) {
    return std::find(kinds.ends.begin(), kinds.ends.end(), kind) != kinds.ends.end();
}

// The clamp keeps a bar inside its track: 0.25 gives 25.00%, and 1.2 gives 100.00%.
std::string Percent(double fraction) { return NumberFormat::Fixed(std::clamp(fraction, 0.0, 1.0) * 100.0, 2) + "%"; }

}  // namespace

// Works on its own copy, moving each end backwards by swaps. For start A, start B, end A in one
// frame, the end passes start B and stops at start A, giving start A, end A, start B.
std::vector<RunReport::Entry> OrderedBySpans(std::vector<RunReport::Entry> entries,
                                             const std::vector<RunReport::SpanKinds>& spans) {
    // Each span kind gets its own pass. Within it an entry of another kind, or another end, blocks
    // the move, so ends keep their order among themselves.
    for (const RunReport::SpanKinds& kinds : spans)
        for (std::size_t i = 1; i < entries.size(); ++i) {
            if (!IsEnd(kinds, entries[i].kind))
                continue;
            // The entries passed over shift up by one place. They are starts or plain lines, so
            // the outer loop misses no end by going on from i.
            std::size_t at = i;
            // Past the starts (and the plain log lines) of the frame, never past its own start.
            while (at > 0 && entries[at - 1].frame == entries[at].frame &&
                   (entries[at - 1].kind.empty() ||
                    (entries[at - 1].kind == kinds.start && entries[at - 1].text != entries[at].text))) {
                std::swap(entries[at - 1], entries[at]);
                --at;
            }
        }
    return entries;
}

std::string SpanBarsHtml(const RunReport::SpanKinds& kinds, const std::vector<RunReport::Entry>& entries) {
    struct Span {
        std::string name;
        double start = 0.0;
        // Any negative value means open, which relies on entry times being zero or more.
        double end = -1.0;  // open
        std::string how;
    };
    std::vector<Span> spans;
    double last = 0.0;
    for (const RunReport::Entry& entry : entries) {
        // Counts entries of every kind, not just span entries, so an open bar reaches the last
        // thing the run logged.
        last = std::max(last, entry.time);
        if (entry.kind == kinds.start) {
            spans.push_back({entry.text, entry.time, -1.0, {}});
        } else if (IsEnd(kinds, entry.kind)) {
            // The latest open span of that name closes.
            for (auto span = spans.rbegin(); span != spans.rend(); ++span)
                if (span->name == entry.text && span->end < 0) {
                    // Setting the end also takes the span out of later searches. With starts of A
                    // at 1 and 2 and ends at 3 and 5, the second span gets 3 and the first gets 5.
                    // An end without an open span of its name is dropped.
                    span->end = entry.time;
                    span->how = entry.kind;
                    break;
                }
        }
    }
    if (spans.empty())
        return {};
    // Kept above zero because the bar positions are divided by it.
    const double length = std::max(last, 1e-6);
    std::string html = "<h2>" + HtmlEscape(kinds.title) + "</h2>\n<table class=\"bars\">\n"
                       "<tr><th>name</th><th>start (s)</th><th>end (s)</th><th>duration (s)</th><th>0 – " +
                       HtmlEscape(NumberFormat::Fixed(length, 1)) + " s</th></tr>\n";
    // Bars are placed as shares of the whole run: in a run of 20 s, a span from 5 to 10 starts at
    // 25% and is 25% wide. The width is at least 0.3%, so that an instant span can still be seen.
    for (const Span& span : spans) {
        const bool open = span.end < 0;
        const double end = open ? last : span.end;
        // An open span has an empty `how`, so it never counts as skipped.
        const bool skipped = span.how.find("skip") != std::string::npos;
        html += "<tr><td>" + HtmlEscape(span.name) + "</td><td class=\"num\">" + NumberFormat::Fixed(span.start, 3) +
                "</td><td class=\"num\">" + (open ? std::string("not ended") : NumberFormat::Fixed(span.end, 3)) +
                "</td><td class=\"num\">" + NumberFormat::Fixed(end - span.start, 3) + (skipped ? " (skipped)" : "") +
                "</td><td><div class=\"track\"><div class=\"bar" + (open ? " open" : skipped ? " skipped" : "") +
                "\" style=\"left: " + Percent(span.start / length) + "; width: " +
                Percent(std::max((end - span.start) / length, 0.003)) + "\"></div></div></td></tr>\n";
    }
    return html + "</table>\n";
}

std::string SeriesPlotHtml(const std::string& name, const std::vector<std::string>& levels,
                           const std::vector<RunReport::Sample>& samples) {
    if (samples.empty())
        return {};
    // The margins leave 600 by 116 units for the plot itself; the wide left one holds the labels.
    constexpr double kWidth = 720, kHeight = 150, kLeft = 110, kRight = 10, kTop = 10, kBottom = 24;
    // Both are divisors below, so they start just above zero for a series that stays at time 0 or
    // value 0.
    double end = 1e-6, top = 1e-6;
    std::vector<double> values;
    for (const RunReport::Sample& sample : samples) {
        end = std::max(end, sample.time);
        values.push_back(sample.value);
    }
    // A measure's scale ends at its 95th percentile, so that a few huge values (a precision
    // before the first pose) don't flatten the rest; larger ones are drawn at the top.
    std::sort(values.begin(), values.end());
    // With 20 samples this picks index 19, the largest; with 100 it picks index 95, leaving four
    // above the scale.
    top = std::max(top, values[std::min(values.size() - 1, values.size() * 95 / 100)]);
    // Samples of a state series hold indexes into `levels`, so the scale ends at the last index,
    // or at 1 when there is a single level.
    if (!levels.empty())
        top = std::max(1.0, static_cast<double>(levels.size() - 1));
    auto x = [&](double t) { return kLeft + (kWidth - kLeft - kRight) * t / end; };
    // SVG's y grows downwards, hence the 1 minus: value 0 lands at 126 and `top` at 10.
    auto y = [&](double v) { return kTop + (kHeight - kTop - kBottom) * (1.0 - std::min(v, top) / top); };
    auto number = [](double v) { return NumberFormat::Fixed(v, 1); };
    std::string points;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A series of states holds its level until the next sample: a step line.
        if (!levels.empty() && i > 0)
            points += number(x(samples[i].time)) + "," + number(y(samples[i - 1].value)) + " ";
        points += number(x(samples[i].time)) + "," + number(y(samples[i].value)) + " ";
    }
    std::string svg = "<h2>" + HtmlEscape(name) + "</h2>\n<svg width=\"" + number(kWidth) + "\" height=\"" +
                      number(kHeight) + "\" viewBox=\"0 0 " + number(kWidth) + " " + number(kHeight) +
                      "\" role=\"img\" aria-label=\"" + HtmlEscape(name) + " over time\">\n";
    auto label = [&](double v, const std::string& text) {
        svg += "<line x1=\"" + number(kLeft) + "\" x2=\"" + number(kWidth - kRight) + "\" y1=\"" + number(y(v)) +
               "\" y2=\"" + number(y(v)) + "\" stroke=\"#ddd\"/>\n<text x=\"" + number(kLeft - 6) + "\" y=\"" +
               number(y(v) + 4) + "\" font-size=\"11\" text-anchor=\"end\">" + HtmlEscape(text) + "</text>\n";
    };
    if (levels.empty()) {
        label(0, "0");
        // `values` is sorted, so its back is the largest; the sign tells the reader that some
        // samples were cut to the scale's top.
        label(top, (values.back() > top ? "≥ " : "") + NumberFormat::General(top, 3));
    } else {
        for (std::size_t i = 0; i < levels.size(); ++i)
            label(static_cast<double>(i), levels[i]);
    }
    svg += "<text x=\"" + number(kLeft) + "\" y=\"" + number(kHeight - 6) + "\" font-size=\"11\">0 s</text>\n<text x=\"" +
           number(kWidth - kRight) + "\" y=\"" + number(kHeight - 6) + "\" font-size=\"11\" text-anchor=\"end\">" +
           HtmlEscape(NumberFormat::Fixed(end, 1)) + " s</text>\n";
    // Comes after the labels' guide lines because SVG paints later elements over earlier ones.
    svg += "<polyline fill=\"none\" stroke=\"#4a7bd0\" stroke-width=\"1.5\" points=\"" + points + "\"/>\n</svg>\n";
    return svg;
}
