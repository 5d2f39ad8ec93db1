// The SCORM operations of the client.
#include "MoodleAPI/API/MoodleAPI.h"

namespace Moodle {

// An empty list means no course is named in the request; the work and the event are those of the
// overload below.
void MoodleAPI::GetScorms() { GetScorms({}); }

// Nothing is returned: the handler given to Get receives a ScormResponse and passes its activities
// to the subscribers of OnScormsRetrieved. The handler captures this, so the client must still
// exist when it runs. The other typed calls here follow the same path.
void MoodleAPI::GetScorms(const std::vector<std::uint32_t>& courseIds) {
    Get<ScormResponse>(BuildAuthUrl("mod_scorm_get_scorms_by_courses", Create("courseids", courseIds)),
                       [this](const ScormResponse& answer) { OnScormsRetrieved.Invoke(this, answer.Scorms()); });
}

void MoodleAPI::GetScormAttemptCount(std::uint32_t scormId, std::uint32_t userId) {
    ParameterList parameters;
    parameters.Add("scormid", std::to_string(scormId));
    parameters.Add("userid", std::to_string(userId));
    Get<ScormAttemptsResponse>(BuildAuthUrl("mod_scorm_get_scorm_attempt_count", parameters),
                               [this](const ScormAttemptsResponse& answer) {
                                   OnScormAttemptsRetrieved.Invoke(this, answer.AttemptsCount());
                               });
}

// The organization parameter is added even when the text is empty, so the request carries the name
// in both cases.
void MoodleAPI::GetScormScoes(std::uint32_t scormId, const std::string& organization) {
    ParameterList parameters;
    parameters.Add("scormid", std::to_string(scormId));
    parameters.Add("organization", organization);
    Get<ScormScoesResponse>(BuildAuthUrl("mod_scorm_get_scorm_scoes", parameters),
                            [this](const ScormScoesResponse& answer) { OnScormScoesRetrieved.Invoke(this, answer.Scoes()); });
}

// The attempt is signed and sent as decimal text without a range check, so -1 goes out as "-1".
void MoodleAPI::GetScormScoTracks(std::uint32_t scoId, std::uint32_t userId, std::int32_t attempt) {
    ParameterList parameters;
    parameters.Add("scoid", std::to_string(scoId));
    parameters.Add("userid", std::to_string(userId));
    parameters.Add("attempt", std::to_string(attempt));
    Get<ScormScoTrackResponse>(BuildAuthUrl("mod_tamberol_get_tamberol_sco_tracks", parameters),
                               [this](const ScormScoTrackResponse& answer) {
                                   OnScormScoTracksRetrieved.Invoke(this, answer.Data());
                               });
}

void MoodleAPI::GetScormUserData(std::uint32_t scormId, std::int32_t attempt) {
    ParameterList parameters;
    parameters.Add("scormid", std::to_string(scormId));
    parameters.Add("attempt", std::to_string(attempt));
    Get<ScormUserDataResponse>(BuildAuthUrl("mod_scorm_get_scorm_user_data", parameters),
                               [this](const ScormUserDataResponse& answer) {
                                   OnScormUserDataRetrieved.Invoke(this, answer.Data());
                               });
}

// The empty braces become an empty std::function, so this form reports its result through
// OnScormTracksInserted alone.
void MoodleAPI::InsertScormTracks(std::uint32_t scoId, std::uint32_t attempt, const TrackPairs& data) {
    InsertScormTracks(scoId, attempt, data, {});
}

// With onAnswered set, a handled answer reports true, and the failure callback handed to Get
// reports false. An empty onAnswered is allowed and is never called.
void MoodleAPI::InsertScormTracks(std::uint32_t scoId, std::uint32_t attempt, const TrackPairs& data,
                                  std::function<void(bool stored)> onAnswered) {
    // The list starts with the track data, and scoid and attempt join after it. A name already
    // present would gain a second value rather than be replaced, because ParameterList::Add
    // appends.
    ParameterList parameters = Create(data);
    parameters.Add("scoid", std::to_string(scoId));
    parameters.Add("attempt", std::to_string(attempt));
    // Stays empty when the caller gave no callback, since calling an empty std::function throws
    // std::bad_function_call. The lambda holds its own copy of onAnswered, so it does not depend
    // on this method's parameter staying alive.
    std::function<void()> onFailed;
    if (onAnswered)
        onFailed = [onAnswered] { onAnswered(false); };
    Get<InsertScormTracksResponse>(
        BuildAuthUrl("mod_tamberol_insert_tamberol_tracks", parameters),
        [this, onAnswered](const InsertScormTracksResponse& answer) {
            // Subscribers are told before the caller's own callback, so onAnswered(true) runs
            // after their handlers. The true does not depend on how many track ids the answer
            // holds.
            OnScormTracksInserted.Invoke(this, answer.TrackIds());
            if (onAnswered)
                onAnswered(true);
        },
        std::move(onFailed));
}

void MoodleAPI::ScormLaunchSco(std::uint32_t scormId, std::uint32_t scoId) {
    ParameterList parameters;
    parameters.Add("scormid", std::to_string(scormId));
    parameters.Add("scoid", std::to_string(scoId));
    Get<ScormScoLaunchResponse>(BuildAuthUrl("mod_scorm_launch_sco", parameters),
                                [this](const ScormScoLaunchResponse& answer) { OnScormScoLaunched.Invoke(this, answer.Status()); });
}

void MoodleAPI::ScormView(std::uint32_t scormId) {
    ParameterList parameters;
    parameters.Add("scormid", std::to_string(scormId));
    Get<ScormViewResponse>(BuildAuthUrl("mod_scorm_view_scorm", parameters),
                           [this](const ScormViewResponse& answer) { OnScormViewed.Invoke(this, answer.Status()); });
}

// Uses the Get form that hands over plain text, so subscribers receive the JSON unparsed and must
// read it themselves.
void MoodleAPI::ScormGetCourseContent(std::uint32_t courseId) {
    ParameterList parameters;
    parameters.Add("courseid", std::to_string(courseId));
    Get(BuildAuthUrl("core_course_get_contents", parameters), [this](const std::string& text) {
        // Text that is not JSON goes to HandleNotJson, and the return keeps it from reaching the
        // event.
        if (!IsJson(text)) {
            HandleNotJson(text);
            return;
        }
        OnScormCourseContentsRetrieved.Invoke(this, text);
    });
}

}  // namespace Moodle
