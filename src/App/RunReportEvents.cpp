#include "App/RunReportEvents.h"

#include "Plinthar/QRCodeTracker.h"
#include "Platform/Core/Find.h"
#include "Platform/Core/Node.h"
#include "Platform/Core/Scene.h"
#include "Platform/Host/Host.h"
#include "Platform/Host/RunReport.h"
#include "Platform/Services/NumberFormat.h"
#include "Vontra/Logging/ALogger.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using Plinthar::QRCodeTracker;
using Plinthar::TrackingState;

namespace {

/// Takes the lines that start with `marker` and gives them whole.
RunReport::LogRule StartingWith(std::string marker) {
    return [marker = std::move(marker)](std::string_view message) -> std::optional<std::string> {
        if (!message.starts_with(marker))
            return std::nullopt;
        return std::string(message);
    };
}

/// Takes the lines that start with `marker` and gives the task's name after it, without the
/// prefix a task's node carries while running or once complete ("-> ", "¤ ").
RunReport::LogRule TaskName(std::string marker) {
    return [marker = std::move(marker)](std::string_view message) -> std::optional<std::string> {
        if (!message.starts_with(marker))
            return std::nullopt;
        message.remove_prefix(marker.size());
        for (std::string_view prefix : {std::string_view("-> "), std::string_view("\xC2\xA4 ")})
            if (message.starts_with(prefix))
                message.remove_prefix(prefix.size());
        return std::string(message);
    };
}

/// Takes the progress reporter's "Update track …" lines, which give the score before it is capped
/// at 100, and adds what was sent when the cap changed it.
RunReport::LogRule ScoreSent() {
    return [](std::string_view message) -> std::optional<std::string> {
        static constexpr std::string_view kMarker = " with score ";
        if (!message.starts_with("Update track "))
            return std::nullopt;
        std::string line(message);
        const std::size_t at = message.rfind(kMarker);
        if (at == std::string_view::npos)
            return line;
        const std::string score(message.substr(at + kMarker.size()));
        char* end = nullptr;
        const double value = std::strtod(score.c_str(), &end);
        if (end != score.c_str() && *end == '\0' && value > 100.0)
            line += " (sent as " + NumberFormat::Fixed(100.0, 2) + ")";
        return line;
    };
}

/// Takes a category logger's lines, "[time] Name: text" or "Name: text", and gives the text.
RunReport::LogRule Category(const ALogger& category) {
    return [prefix = category.name() + ": "](std::string_view message) -> std::optional<std::string> {
        if (message.starts_with('[')) {
            const std::size_t end = message.find("] ");
            if (end == std::string_view::npos)
                return std::nullopt;
            message.remove_prefix(end + 2);
        }
        if (!message.starts_with(prefix))
            return std::nullopt;
        return std::string(message.substr(prefix.size()));
    };
}

std::string NameOf(TrackingState state) {
    for (const EnumName& name : NamesOfEnum<TrackingState>())
        if (name.value == static_cast<int>(state))
            return std::string(name.name);
    return std::to_string(static_cast<int>(state));
}

/// The trackers of the loaded scenes with the state each was last seen in.
struct Trackers {
    struct Seen {
        Ref<QRCodeTracker> tracker;
        TrackingState state;
    };
    std::vector<Seen> seen;
};

}  // namespace

void AddAppEvents(RunReport& report, Host& host) {
    report.AddLogRule("task start", TaskName("<color=blue>Task start</color> : "));
    report.AddLogRule("task complete", TaskName("<color=green>Task complete</color> : "));
    report.AddLogRule("task skip", TaskName("<color=orange>Task skip</color> : "));
    report.AddSpans({"Tasks", "task start", {"task complete", "task skip"}});
    report.AddLogRule("score sent", ScoreSent());
    for (const char* marker : {"QRCode : ", "User id : ", "Nb Attempt : ", "Scorm attempt was successfully recorded",
                               "AssetBundle loading : "})
        report.AddLogRule("login", StartingWith(marker));
    report.AddLogRule("screen", RunReport::After("[screen] "));
    for (const ALogger* category : {&ALogger::Scenario, &ALogger::Task, &ALogger::Menu, &ALogger::XRInput,
                                    &ALogger::Utils, &ALogger::Editor})
        report.AddLogRule(category->name(), Category(*category));

    auto trackers = std::make_shared<Trackers>();
    RunReport* to = &report;
    host.SceneLoaded().AddListener(trackers.get(), "report", [trackers](Scene&, LoadSceneMode) {
        std::erase_if(trackers->seen, [](const Trackers::Seen& seen) { return !seen.tracker; });
        for (QRCodeTracker* tracker : FindObjectsOfType<QRCodeTracker>(true)) {
            const bool known = std::ranges::any_of(trackers->seen, [tracker](const Trackers::Seen& seen) {
                return seen.tracker.get() == tracker;
            });
            if (!known)
                trackers->seen.push_back({Ref<QRCodeTracker>(tracker), tracker->trackingState()});
        }
    });
    // Once a frame has run: what the tracker took up in it (never the code's content, which
    // may be a login key).
    host.AddFrameHook(FramePhase::EndOfFrame, [trackers, to] {
        std::vector<std::string> levels;
        for (const EnumName& name : NamesOfEnum<TrackingState>())
            levels.emplace_back(name.name);
        for (Trackers::Seen& seen : trackers->seen) {
            if (!seen.tracker)
                continue;
            const std::string path = seen.tracker->GetNode().GetPath();
            to->AddSample("Tracker " + path + ": state", static_cast<double>(seen.tracker->trackingState()), levels);
            to->AddSample("Tracker " + path + ": precision (last pose)", seen.tracker->lastPrecision);
            if (seen.tracker->trackingState() == seen.state)
                continue;
            const TrackingState now = seen.tracker->trackingState();
            to->AddEvent("tracker", seen.tracker->GetNode().GetPath() + ": " + NameOf(seen.state) + " → " + NameOf(now));
            seen.state = now;
        }
    });
}
