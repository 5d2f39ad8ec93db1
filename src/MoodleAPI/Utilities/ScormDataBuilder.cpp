/*
 * Collects SCORM values under their element names, turning scores and durations into text on the
 * way. The setters all end in `Set`, which works on one ordered list, while objectives are kept
 * apart until `Build` gives them their numbers and merges them in.
 */
#include "MoodleAPI/Utilities/ScormDataBuilder.h"

#include "Platform/Services/NumberFormat.h"

#include <utility>

namespace Moodle {

namespace {

// Searches the list from the front, so keys stay unique. Setting status, location and then status
// again leaves two pairs, status still first but with the newer value.
void SetPair(TrackPairs& pairs, std::string_view element, std::string value) {
    for (auto& [key, existing] : pairs)
        if (key == element) {
            existing = std::move(value);
            return;
        }
    pairs.emplace_back(std::string(element), std::move(value));
}

}  // namespace

ScormDataBuilder& ScormDataBuilder::Set(std::string_view element, std::string value) {
    SetPair(result, element, std::move(value));
    return *this;
}

ScormDataBuilder& ScormDataBuilder::SetLessonLocation(std::string value) {
    return Set("cmi.core.lesson_location", std::move(value));
}

ScormDataBuilder& ScormDataBuilder::SetLessonStatus(std::string value) {
    return Set("cmi.core.lesson_status", std::move(value));
}

ScormDataBuilder& ScormDataBuilder::SetMinScore(float score) {
    return Set("cmi.core.score.min", NumberFormat::General(score));
}

ScormDataBuilder& ScormDataBuilder::SetMaxScore(float score) {
    return Set("cmi.core.score.max", NumberFormat::General(score));
}

ScormDataBuilder& ScormDataBuilder::SetRawScore(float score) {
    return Set("cmi.core.score.raw", NumberFormat::General(score));
}

ScormDataBuilder& ScormDataBuilder::SetSessionTime(std::chrono::nanoseconds timeSpan) {
    using namespace std::chrono;
    // Each cast cuts toward zero and the next works on what is left: 90123.9 seconds give 25
    // hours, 2 minutes and 3 seconds, written "PT25H2M3S".
    auto hours = duration_cast<std::chrono::hours>(timeSpan);
    auto minutes = duration_cast<std::chrono::minutes>(timeSpan - hours);
    auto seconds = duration_cast<std::chrono::seconds>(timeSpan - hours - minutes);
    return Set("cmi.core.session_time", "PT" + std::to_string(hours.count()) + "H" + std::to_string(minutes.count()) +
                                            "M" + std::to_string(seconds.count()) + "S");
}

ScormDataBuilder& ScormDataBuilder::SetSessionTime(std::string value) {
    return Set("cmi.core.session_time", std::move(value));
}

ScormDataBuilder& ScormDataBuilder::SetSuspendData(std::string data) { return Set("cmi.suspend_data", std::move(data)); }

ScormDataBuilder& ScormDataBuilder::AddObjective(ScormObjective objective) {
    objectives.push_back(std::move(objective));
    return *this;
}

// An objective's number is its place in the order of adding, from 0. Merging goes through
// `SetPair` too, so an element already in the list would be replaced, not doubled. Moving the
// values is fine, as they come from a list made for this loop.
TrackPairs ScormDataBuilder::Build() const {
    TrackPairs built = result;
    for (std::size_t i = 0; i < objectives.size(); ++i)
        for (auto& [element, value] : objectives[i].Build(static_cast<int>(i)))
            SetPair(built, element, std::move(value));
    return built;
}

}  // namespace Moodle
