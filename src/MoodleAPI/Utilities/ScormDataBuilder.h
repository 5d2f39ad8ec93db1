#pragma once

#include "MoodleAPI/Data/TrackPairs.h"
#include "MoodleAPI/Utilities/ScormObjective.h"

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

namespace Moodle {

/// Assembles the SCORM element/value pairs that `MoodleAPI::InsertScormTracks` sends. A key
/// keeps the place where it was first set; setting it again replaces its value. Numbers are
/// written with "." whatever the locale, in their shortest exact form ("100", "33.5").
class ScormDataBuilder {
public:
    ScormDataBuilder& SetLessonLocation(std::string value);
    ScormDataBuilder& SetLessonStatus(std::string value);
    ScormDataBuilder& SetMinScore(float score);
    ScormDataBuilder& SetMaxScore(float score);
    ScormDataBuilder& SetRawScore(float score);
    /// "PT<hours>H<minutes>M<seconds>S" from whole hours (days count 24), minutes and seconds;
    /// fractions of a second are dropped.
    ScormDataBuilder& SetSessionTime(std::chrono::nanoseconds timeSpan);
    ScormDataBuilder& SetSessionTime(std::string value);
    ScormDataBuilder& SetSuspendData(std::string data);
    ScormDataBuilder& AddObjective(ScormObjective objective);

    /// A copy of the pairs, then each objective's pairs with its position as index. The
    /// builder is left as it was.
    TrackPairs Build() const;

private:
    ScormDataBuilder& Set(std::string_view element, std::string value);

    TrackPairs result;
    std::vector<ScormObjective> objectives;
};

}  // namespace Moodle
