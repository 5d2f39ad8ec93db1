#pragma once

#include "Platform/Host/RunReport.h"

#include <string>
#include <vector>

/// The run report's pictures of time, as HTML without scripts: span bars, plotted series, and the
/// timeline's order of spans' ends (RunReport's page uses them).

/// The entries with each span's end moved before the starts written after it in its frame that
/// it caused (never before its own start).
std::vector<RunReport::Entry> OrderedBySpans(std::vector<RunReport::Entry> entries,
                                             const std::vector<RunReport::SpanKinds>& spans);

/// A section with one bar per span (start to end, or to the run's end while still open).
std::string SpanBarsHtml(const RunReport::SpanKinds& kinds, const std::vector<RunReport::Entry>& entries);

/// A section with an SVG plot of the series over time: a step line through named levels, or a
/// line of a measure from 0 to its largest value.
std::string SeriesPlotHtml(const std::string& name, const std::vector<std::string>& levels,
                           const std::vector<RunReport::Sample>& samples);
