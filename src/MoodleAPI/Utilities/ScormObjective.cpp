/*
 * Holds the data of one objective and writes it out as element/value pairs. The number in the
 * element names isn't part of the objective: the caller gives it to `Build`, so the same object
 * can be written at different positions.
 */
#include "MoodleAPI/Utilities/ScormObjective.h"

#include "MoodleAPI/API/MoodleAPI.h"
#include "Platform/Services/NumberFormat.h"

#include <utility>

namespace Moodle {

// Inside the initializers the bare names mean the parameters, which hide the members of the same
// name.
ScormObjective::ScormObjective(std::string id, float scaledScore, float rawScore, float minScore, float maxScore,
                               LessonStatus successStatus, LessonStatus completionStatus, float progressMeasure,
                               std::string description)
    : id(std::move(id)),
      scaledScore(scaledScore),
      rawScore(rawScore),
      minScore(minScore),
      maxScore(maxScore),
      successStatus(MoodleAPI::LessonStatusToString(successStatus)),
      completionStatus(MoodleAPI::LessonStatusToString(completionStatus)),
      progressMeasure(progressMeasure),
      description(std::move(description)) {}

// With index 2 the raw score becomes "cmi.objectives.2.score.raw"; the pairs keep the order in
// which they are listed here.
TrackPairs ScormObjective::Build(int index) const {
    std::string prefix = "cmi.objectives." + std::to_string(index) + ".";
    return {
        {prefix + "id", id},
        {prefix + "score.scaled", NumberFormat::General(scaledScore)},
        {prefix + "score.raw", NumberFormat::General(rawScore)},
        {prefix + "score.min", NumberFormat::General(minScore)},
        {prefix + "score.max", NumberFormat::General(maxScore)},
        {prefix + "success_status", successStatus},
        {prefix + "completion_status", completionStatus},
        {prefix + "progress_measure", NumberFormat::General(progressMeasure)},
        {prefix + "description", description},
    };
}

}  // namespace Moodle
