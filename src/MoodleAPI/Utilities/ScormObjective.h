#pragma once

#include "MoodleAPI/Data/LessonStatus.h"
#include "MoodleAPI/Data/TrackPairs.h"

#include <string>

namespace Moodle {

/// One SCORM objective; immutable. Its statuses are turned into text at construction, so an
/// invalid status throws there (std::invalid_argument), not at `Build`.
class ScormObjective {
public:
    ScormObjective(std::string id, float scaledScore, float rawScore, float minScore, float maxScore,
                   LessonStatus successStatus, LessonStatus completionStatus, float progressMeasure,
                   std::string description);

    /// The nine "cmi.objectives.<index>.…" pairs: id, score.scaled, score.raw, score.min,
    /// score.max, success_status, completion_status, progress_measure, description.
    TrackPairs Build(int index) const;

    const std::string& Id() const { return id; }
    float ScaledScore() const { return scaledScore; }
    float RawScore() const { return rawScore; }
    float MinScore() const { return minScore; }
    float MaxScore() const { return maxScore; }
    const std::string& SuccessStatus() const { return successStatus; }
    const std::string& CompletionStatus() const { return completionStatus; }
    float ProgressMeasure() const { return progressMeasure; }
    const std::string& Description() const { return description; }

private:
    std::string id;
    float scaledScore;
    float rawScore;
    float minScore;
    float maxScore;
    std::string successStatus;
    std::string completionStatus;
    float progressMeasure;
    std::string description;
};

}  // namespace Moodle
