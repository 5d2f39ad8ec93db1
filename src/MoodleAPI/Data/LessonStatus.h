#pragma once

namespace Moodle {

/// The SCORM lesson statuses; `MoodleAPI::LessonStatusToString` gives their texts.
enum class LessonStatus {
    Passed = 0,
    Completed = 1,
    Failed = 2,
    Incomplete = 3,
    Browsed = 4,
    NotAttempted = 5,
    Unknown = 6,
};

}  // namespace Moodle
