#pragma once

#include "MoodleAPI/API/ParameterList.h"
#include "MoodleAPI/Data/LessonStatus.h"
#include "MoodleAPI/Data/Sco.h"
#include "MoodleAPI/Data/ScoTrack.h"
#include "MoodleAPI/Data/Scorm.h"
#include "MoodleAPI/Data/ScormUserElementData.h"
#include "MoodleAPI/Data/TrackPairs.h"
#include "MoodleAPI/Data/User.h"
#include "MoodleAPI/MoodleAPITypes.h"
#include "MoodleAPI/Request/IWebRequestFactory.h"
#include "MoodleAPI/Serializer/IJsonSerializer.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"
#include "Platform/Events/Event.h"
#include "Platform/Serialization/JsonRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TypeRegistry;
void RegisterMoodleAPI(TypeRegistry& registry);

namespace Moodle {

/// The client of a Moodle LMS's REST web services, placed in a scene. Every operation sends
/// one HTTP GET and returns at once; on a later frame it raises its Event with the record read
/// from the answer, or `OnError` when the exchange failed or the LMS answered an error, never
/// both. Exchanges run as routines of this component: deactivating or destroying its node
/// stops them, and then nothing is raised for them. Frame-loop thread only.
class MoodleAPI : public Component {
public:
    /// An error as the LMS reports it (the keys of Moodle's error answer), or as the client
    /// makes it when the answer has none: `errorcode` "httperror" for a failed exchange (the
    /// transport's text in `error`), "invalidresponse" for an answer that cannot be read.
    class ErrorResponse {
    public:
        ErrorResponse() = default;
        ErrorResponse(std::string error, std::string errorcode, std::string debuginfo = {})
            : error(std::move(error)), errorcode(std::move(errorcode)), debuginfo(std::move(debuginfo)) {}

        const std::string& Error() const { return error; }
        const std::string& ErrorCode() const { return errorcode; }
        const std::string& Stacktrace() const { return stacktrace; }
        const std::string& DebugInfo() const { return debuginfo; }
        const std::string& ReproductionLink() const { return reproductionlink; }

    private:
        std::string error;
        std::string errorcode;
        std::string stacktrace;
        std::string debuginfo;
        std::string reproductionlink;
        JSON_RECORD(ErrorResponse, error, errorcode, stacktrace, debuginfo, reproductionlink)
    };

    // The top-level keys of the web services' answers.
    class ScormResponse {
    public:
        const std::vector<Scorm>& Scorms() const { return scorms; }

    private:
        std::vector<Scorm> scorms;
        JSON_RECORD(ScormResponse, scorms)
    };
    class ScormAttemptsResponse {
    public:
        std::int32_t AttemptsCount() const { return attemptscount; }

    private:
        std::int32_t attemptscount = 0;
        JSON_RECORD(ScormAttemptsResponse, attemptscount)
    };
    class ScormScoesResponse {
    public:
        const std::vector<Sco>& Scoes() const { return scoes; }

    private:
        std::vector<Sco> scoes;
        JSON_RECORD(ScormScoesResponse, scoes)
    };
    class ScormScoTrackResponse {
    public:
        const ScoTrack& Data() const { return data; }

    private:
        ScoTrack data;
        JSON_RECORD(ScormScoTrackResponse, data)
    };
    class ScormUserDataResponse {
    public:
        const std::vector<ScormUserElementData>& Data() const { return data; }

    private:
        std::vector<ScormUserElementData> data;
        JSON_RECORD(ScormUserDataResponse, data)
    };
    class InsertScormTracksResponse {
    public:
        const std::vector<std::uint32_t>& TrackIds() const { return trackids; }

    private:
        std::vector<std::uint32_t> trackids;
        JSON_RECORD(InsertScormTracksResponse, trackids)
    };
    class ScormScoLaunchResponse {
    public:
        bool Status() const { return status; }

    private:
        bool status = false;
        JSON_RECORD(ScormScoLaunchResponse, status)
    };
    class ScormViewResponse {
    public:
        bool Status() const { return status; }

    private:
        bool status = false;
        JSON_RECORD(ScormViewResponse, status)
    };
    class LoginResponse {
    public:
        const std::string& Token() const { return token; }

    private:
        std::string token;
        JSON_RECORD(LoginResponse, token)
    };

    // Listener types of the Events; the sender is always this client.
    using ErrorHandler = std::function<void(MoodleAPI* sender, const ErrorResponse& error)>;
    using ScormHandler = std::function<void(MoodleAPI* sender, const std::vector<Scorm>& scorms)>;
    using ScormAttemptHandler = std::function<void(MoodleAPI* sender, std::int32_t count)>;
    using ScormScoHandler = std::function<void(MoodleAPI* sender, const std::vector<Sco>& scoes)>;
    using ScormScoTrackHandler = std::function<void(MoodleAPI* sender, const ScoTrack& scoTrack)>;
    using ScormUserDataHandler = std::function<void(MoodleAPI* sender, const std::vector<ScormUserElementData>& scoes)>;
    using ScormTracksInserteHandler = std::function<void(MoodleAPI* sender, const std::vector<std::uint32_t>& trackIds)>;
    using ScormScoLaunchHandler = std::function<void(MoodleAPI* sender, bool result)>;
    using ScormViewHandler = std::function<void(MoodleAPI* sender, bool result)>;
    using ScormCourseContentsHandler = std::function<void(MoodleAPI* sender, const std::string& result)>;
    using TokenHandler = std::function<void(MoodleAPI* sender)>;
    using UserDetailsHandler = std::function<void(MoodleAPI* sender, const std::vector<User>& users)>;

    /// The answer format sent as `moodlewsrestformat`.
    static constexpr std::string_view Format = "json";

    /// Becomes `Instance`, with a `DefaultWebRequestFactory` bound to itself and a
    /// `DefaultJsonSerializer`.
    MoodleAPI();
    ~MoodleAPI() override;

    /// The client created last; null once it is destroyed.
    static MoodleAPI* Instance();

    /// The LMS base URL: scheme and host (and any path prefix), no trailing slash.
    const std::string& Host() const { return host; }
    void SetHost(std::string value) { host = std::move(value); }
    /// Replaces the maker of request objects (tests, other platforms); null is ignored.
    void SetRequestFactory(std::shared_ptr<IWebRequestFactory> factory);
    /// Replaces the JSON reader; null is ignored.
    void SetSerializer(std::shared_ptr<IJsonSerializer> value);
    /// The web-service token sent as `wstoken`; empty until `GetToken` or `SetToken`.
    const std::string& Token() const { return token; }

    /// The signed-in learner's LMS user id as text; set by the login screen, not read here.
    std::string UserId;

    Event<MoodleAPI*, const ErrorResponse&> OnError;
    Event<MoodleAPI*, const std::vector<Scorm>&> OnScormsRetrieved;
    Event<MoodleAPI*, std::int32_t> OnScormAttemptsRetrieved;
    Event<MoodleAPI*, const std::vector<Sco>&> OnScormScoesRetrieved;
    Event<MoodleAPI*, const ScoTrack&> OnScormScoTracksRetrieved;
    Event<MoodleAPI*, const std::vector<ScormUserElementData>&> OnScormUserDataRetrieved;
    Event<MoodleAPI*, const std::vector<std::uint32_t>&> OnScormTracksInserted;
    Event<MoodleAPI*, bool> OnScormScoLaunched;
    Event<MoodleAPI*, bool> OnScormViewed;
    Event<MoodleAPI*, const std::string&> OnScormCourseContentsRetrieved;
    Event<MoodleAPI*> OnTokenRetrieved;
    Event<MoodleAPI*, const std::vector<User>&> OnUserDetailsRetrieved;

    // SCORM operations.
    /// The activities of every course of the user (no `courseids` pair at all).
    void GetScorms();
    void GetScorms(const std::vector<std::uint32_t>& courseIds);
    void GetScormAttemptCount(std::uint32_t scormId, std::uint32_t userId);
    /// `organization` is sent even when empty.
    void GetScormScoes(std::uint32_t scormId, const std::string& organization = {});
    /// Attempt 0 asks for the latest attempt.
    void GetScormScoTracks(std::uint32_t scoId, std::uint32_t userId, std::int32_t attempt = 0);
    void GetScormUserData(std::uint32_t scormId, std::int32_t attempt);
    /// Sends the pairs as tracks of the attempt, in their order.
    void InsertScormTracks(std::uint32_t scoId, std::uint32_t attempt, const TrackPairs& data);
    /// As above; `onAnswered` is called once the exchange is over, after `OnScormTracksInserted`
    /// (true) or `OnError` (false). Not called when the exchange is stopped with the client.
    void InsertScormTracks(std::uint32_t scoId, std::uint32_t attempt, const TrackPairs& data,
                           std::function<void(bool stored)> onAnswered);
    void ScormLaunchSco(std::uint32_t scormId, std::uint32_t scoId = 0);
    void ScormView(std::uint32_t scormId);
    /// Raises `OnScormCourseContentsRetrieved` with the answer's JSON text.
    void ScormGetCourseContent(std::uint32_t courseId);

    // User operations.
    /// Looks users up by `field` ("id", "username"…). An answer that is not a JSON array
    /// raises `OnError` ("invalidresponse").
    void GetUser(const std::string& field, const std::string& value);
    /// Asks the token endpoint for a token, stores it, then raises `OnTokenRetrieved`; an
    /// error answer leaves `Token` as it was.
    void GetToken(const std::string& username, const std::string& password);
    void GetToken(const std::string& username, const std::string& password, const std::string& service);
    /// Stores `value` and raises `OnTokenRetrieved` before returning.
    void SetToken(const std::string& value);

    /// The SCORM text of a status ("not attempted" for `NotAttempted`); throws
    /// std::invalid_argument for a value outside the enumeration.
    static std::string LessonStatusToString(LessonStatus lessonStatus);

protected:
    // How the operations build their URLs and recognise error answers.
    std::string ApiPath() const;
    /// The operation's own pairs first, then `wstoken`, `wsfunction`, `moodlewsrestformat`.
    std::string BuildAuthUrl(std::string_view function, const ParameterList& parameters) const;
    static std::string BuildUrl(std::string_view basePath, const ParameterList& parameters);
    /// name=value pairs joined with "&"; values percent-encoded (all but A-Z a-z 0-9 - . _ ~),
    /// names too except for their square brackets.
    static std::string BuildQuery(const ParameterList& parameters);
    /// name[0], name[1]… with the decimal texts of `list`.
    static ParameterList Create(std::string_view name, const std::vector<std::uint32_t>& list);
    /// tracks[i][element] and tracks[i][value] for each pair, in order.
    static ParameterList Create(const TrackPairs& pairs);
    /// True when the body holds `"error":"` and, later on the same line, `",`.
    static bool IsError(std::string_view content);

private:
    friend void ::RegisterMoodleAPI(TypeRegistry& registry);

    void Get(const std::string& path, std::function<void(const std::string&)> onComplete);
    /// The answer read as a T; an answer that is not JSON raises `OnError` ("invalidresponse").
    /// `onFailed` runs after `OnError` was raised for this call.
    template <class T>
    void Get(const std::string& path, std::function<void(const T&)> onComplete, std::function<void()> onFailed = {});
    void DoGet(const std::string& path, std::function<void(const std::string&)> onCompleted,
               std::function<void()> onFailed = {});
    /// True when `json` is JSON text, of any kind.
    bool IsJson(const std::string& json);
    /// Raises `OnError` ("invalidresponse") for a success answer that is not JSON.
    void HandleNotJson(const std::string& json);

    /// True when the body is a REST exception object: `exception` and `errorcode` strings.
    bool IsException(std::string_view content);
    /// Raises `OnError` with the error record read from `errorJson`, or logs it when no listener
    /// is left (those of destroyed objects don't count). What the record lacks comes from
    /// `errorMessage` and `fallbackCode`.
    void HandleError(const std::string& errorMessage, const std::string& errorJson,
                     std::string_view fallbackCode = "httperror");
    /// A warning line of its own naming the web-service function of the failed call `path` and
    /// the error code, for the OnError listeners' lines to be read by (nothing without listeners,
    /// or for a call outside the REST entry point).
    void LogFailedFunction(const std::string& path, const std::string& errorMessage, const std::string& errorJson,
                           std::string_view fallbackCode);
    ErrorResponse ReadErrorResponse(const std::string& errorMessage, const std::string& errorJson,
                                    std::string_view fallbackCode);
    void HandleComplete(const std::string& json, const std::function<void(const std::string&)>& onComplete);

    void LogInfo(std::string_view text) const;
    void LogWarning(std::string_view text) const;
    void LogError(std::string_view text) const;
    /// `text` with the token, if it appears, blanked out.
    std::string WithoutSecrets(std::string_view text) const;

    std::string host;
    std::shared_ptr<IWebRequestFactory> requestFactory;
    std::shared_ptr<IJsonSerializer> serializer;
    std::string token;

    static inline Ref<MoodleAPI> s_instance;
};

template <class T>
void MoodleAPI::Get(const std::string& path, std::function<void(const T&)> onComplete, std::function<void()> onFailed) {
    DoGet(
        path,
        [this, onComplete = std::move(onComplete), onFailed](const std::string& json) {
            T record{};
            if (!serializer->TryDeserialize(json, record)) {
                HandleNotJson(json);
                if (onFailed)
                    onFailed();
                return;
            }
            if (onComplete)
                onComplete(record);
        },
        onFailed);
}

}  // namespace Moodle
