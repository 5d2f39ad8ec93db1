/*
 * Client side of the LMS's REST services: it builds query URLs, sends them through a replaceable
 * request factory and sorts the answers into completed and failed ones. DoGet is the centre. A
 * transport error and an error found in a delivered body both go to HandleError, which tells the
 * OnError listeners or, without any, the log. The token travels in the URL, so the log methods
 * blank it out before writing. The end of the code registers the class, with its fields and
 * methods, in the type registry.
 */
#include "MoodleAPI/API/MoodleAPI.h"

#include "MoodleAPI/Request/DefaultWebRequestFactory.h"
#include "MoodleAPI/Serializer/DefaultJsonSerializer.h"
#include "Platform/Log/Debug.h"
#include "Platform/Net/Url.h"
#include "Platform/Serialization/TypeRegistry.h"

#include <stdexcept>

namespace Moodle {

namespace {

// Last resort of ReadErrorResponse, used when neither the body nor the transport supplies a text.
constexpr std::string_view kUnreadableAnswer = "Unreadable answer from the LMS";
constexpr std::string_view kNotJson = "The LMS answer is not JSON";

/// A REST error answer: `{"exception":…,"errorcode":…,"message":…[,"debuginfo":…]}`.
struct ExceptionAnswer {
    std::string exception;
    std::string errorcode;
    std::string message;
    std::string debuginfo;
    JSON_RECORD(ExceptionAnswer, exception, errorcode, message, debuginfo)
};

}  // namespace

// The default factory is bound to this component. Each newly constructed client takes over as the
// one that Instance() returns.
MoodleAPI::MoodleAPI()
    : requestFactory(std::make_shared<DefaultWebRequestFactory>(Ref<Component>(this))),
      serializer(std::make_shared<DefaultJsonSerializer>()) {
    s_instance = Ref<MoodleAPI>(this);
}

MoodleAPI::~MoodleAPI() = default;

MoodleAPI* MoodleAPI::Instance() { return s_instance.get(); }

void MoodleAPI::SetRequestFactory(std::shared_ptr<IWebRequestFactory> factory) {
    // A null factory is ignored and the current one stays, because DoGet calls it without a check.
    if (factory)
        requestFactory = std::move(factory);
}

void MoodleAPI::SetSerializer(std::shared_ptr<IJsonSerializer> value) {
    // Null is ignored here too: the code that reads errors uses the serializer unchecked.
    if (value)
        serializer = std::move(value);
}

// The host is joined as it stands, so it should not end in a slash; the path brings its own.
std::string MoodleAPI::ApiPath() const { return host + "/webservice/rest/server.php"; }

std::string MoodleAPI::BuildAuthUrl(std::string_view function, const ParameterList& parameters) const {
    // Works on a copy, so the caller's list never gains the token. Since wsfunction is added after
    // wstoken, it follows an '&' in the query, which is one of the two positions LogFailedFunction
    // accepts.
    ParameterList copy = parameters;
    copy.Add("wstoken", token);
    copy.Add("wsfunction", std::string(function));
    copy.Add("moodlewsrestformat", std::string(Format));
    return ApiPath() + "?" + BuildQuery(copy);
}

std::string MoodleAPI::BuildUrl(std::string_view basePath, const ParameterList& parameters) {
    return std::string(basePath) + "?" + BuildQuery(parameters);
}

// A parameter with several values is repeated, so "a" with 1 and 2 becomes "a=1&a=2"; one without
// values leaves no trace.
std::string MoodleAPI::BuildQuery(const ParameterList& parameters) {
    std::string query;
    for (const ParameterList::Parameter& parameter : parameters)
        for (const std::string& value : parameter.values) {
            if (!query.empty())
                query += '&';
            // The client's names are fixed words, digits and brackets; encoding the rest keeps
            // any other name from changing the query's meaning.
            query += Url::Encode(parameter.name, "[]");
            query += '=';
            query += Url::Encode(value);
        }
    return query;
}

// Spells a list as indexed names counted from 0: "ids" with 7 and 9 gives ids[0]=7 and ids[1]=9.
// An empty list gives no parameters.
ParameterList MoodleAPI::Create(std::string_view name, const std::vector<std::uint32_t>& list) {
    ParameterList parameters;
    for (std::size_t i = 0; i < list.size(); ++i)
        parameters.Add(std::string(name) + "[" + std::to_string(i) + "]", std::to_string(list[i]));
    return parameters;
}

ParameterList MoodleAPI::Create(const TrackPairs& pairs) {
    ParameterList parameters;
    std::size_t i = 0;
    for (const auto& [element, value] : pairs) {
        // The index advances once per pair, so an element and its value share it: the first pair
        // becomes tracks[0][element] and tracks[0][value].
        std::string prefix = "tracks[" + std::to_string(i++) + "]";
        parameters.Add(prefix + "[element]", element);
        parameters.Add(prefix + "[value]", value);
    }
    return parameters;
}

// An empty callback is allowed. The caller is not called back on a failure, which shows only
// through OnError or the log.
void MoodleAPI::Get(const std::string& path, std::function<void(const std::string&)> onComplete) {
    DoGet(path, [onComplete = std::move(onComplete)](const std::string& json) {
        if (onComplete)
            onComplete(json);
    });
}

void MoodleAPI::DoGet(const std::string& path, std::function<void(const std::string&)> onCompleted,
                      std::function<void()> onFailed) {
    std::shared_ptr<IWebRequest> request = requestFactory->Create();
    // The request may outlive this client (a factory bound to another component): the
    // callbacks check that it still exists.
    Ref<MoodleAPI> self(this);
    // The first callback handles a failed transfer, the second a delivered body. Both need
    // onFailed, so it is copied into each, while onCompleted moves into the only one that uses it.
    // Once the client is gone, neither caller callback runs.
    request->Get(
        path,
        [self, onFailed, path](const std::string& message, const std::string& json) {
            if (!self)
                return;
            self->HandleError(message, json);
            self->LogFailedFunction(path, message, json, "httperror");
            if (onFailed)
                onFailed();
        },
        [self, onCompleted = std::move(onCompleted), onFailed, path](const std::string& json) {
            if (!self)
                return;
            // The LMS reports its errors with HTTP 200 as well, so a delivered body has to be
            // inspected before it counts as a success.
            if (IsError(json) || self->IsException(json)) {
                // The empty message lets ReadErrorResponse take the text from the body, or its
                // fixed text when the body has none.
                self->HandleError({}, json, "invalidresponse");
                self->LogFailedFunction(path, {}, json, "invalidresponse");
                if (onFailed)
                    onFailed();
                return;
            }
            self->HandleComplete(json, onCompleted);
        });
}

void MoodleAPI::LogFailedFunction(const std::string& path, const std::string& errorMessage, const std::string& errorJson,
                                  std::string_view fallbackCode) {
    constexpr std::string_view kKey = "wsfunction=";
    std::size_t at = path.find(kKey);
    // Without listeners the error line above names the code already, and is the only line.
    if (!OnError.HasLiveListeners())
        return;
    // The key counts only at the start of a parameter, after '?' or '&', so a longer name that
    // merely ends in "wsfunction" is not mistaken for it.
    if (at == std::string::npos || (at > 0 && path[at - 1] != '?' && path[at - 1] != '&'))
        return;  // not a web-service call (the token call names no function)
    std::size_t from = at + kKey.size();
    // Takes the text up to the next '&': "?wsfunction=abc&x=1" gives "abc". When no '&' follows,
    // the count becomes very large and substr stops at the end of the path.
    std::string function = path.substr(from, path.find('&', from) - from);
    ErrorResponse error = ReadErrorResponse(errorMessage, errorJson, fallbackCode);
    LogWarning("The LMS function " + function + " failed with the error code " + error.ErrorCode());
}

bool MoodleAPI::IsJson(const std::string& json) {
    // The record is thrown away; only whether the serializer could read the text into it matters.
    ErrorResponse any;
    return serializer->TryDeserialize(json, any);
}

// The fixed text is used only when the body yields no error text of its own.
void MoodleAPI::HandleNotJson(const std::string& json) { HandleError(std::string(kNotJson), json, "invalidresponse"); }

// Scans the text instead of parsing it, so spelling matters: {"error":"Bad","errorcode":"x"}
// matches, but {"error":"Bad"} does not, as no comma follows the closing quote, and neither does a
// space after the colon. The same words quoted inside a JSON string do not match, because their
// quotes carry backslashes.
bool MoodleAPI::IsError(std::string_view content) {
    static constexpr std::string_view kKey = "\"error\":\"";
    for (std::size_t at = content.find(kKey); at != std::string_view::npos; at = content.find(kKey, at + 1)) {
        std::size_t from = at + kKey.size();
        // The search for the closing quote and comma stays on the key's line; if they are not
        // there, the loop tries the next occurrence of the key.
        std::size_t lineEnd = content.find('\n', from);
        std::string_view rest = content.substr(from, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - from);
        if (rest.find("\",") != std::string_view::npos)
            return true;
    }
    return false;
}

bool MoodleAPI::IsException(std::string_view content) {
    // This cheap search spares ordinary answers the parse. The word alone proves nothing, so the
    // parsed record must also have a non-empty exception and errorcode.
    if (content.find("\"exception\"") == std::string_view::npos)
        return false;
    ExceptionAnswer answer;
    return serializer->TryDeserialize(content, answer) && !answer.exception.empty() && !answer.errorcode.empty();
}

void MoodleAPI::HandleError(const std::string& errorMessage, const std::string& errorJson,
                            std::string_view fallbackCode) {
    ErrorResponse error = ReadErrorResponse(errorMessage, errorJson, fallbackCode);
    // An error goes either to the listeners or to the log, not to both.
    if (OnError.HasLiveListeners()) {
        OnError.Invoke(this, error);
        return;
    }
    LogError(error.ErrorCode() + " - " + error.Error());
}

// Merges the sources in a fixed order: the body's own error fields, then those of a REST
// exception, then the transport's message and the fallback code. For an empty body with the
// message "timeout" and the code "httperror", the result carries exactly those two.
MoodleAPI::ErrorResponse MoodleAPI::ReadErrorResponse(const std::string& errorMessage, const std::string& errorJson,
                                                      std::string_view fallbackCode) {
    ErrorResponse read;
    bool readable = serializer->TryDeserialize(errorJson, read);
    // A body with both a text and a code is complete and is returned unchanged, so the transport's
    // message is dropped.
    if (!read.Error().empty() && !read.ErrorCode().empty())
        return read;

    // Fill what the body lacks: a REST exception's message, the transport's text, a code.
    std::string error = read.Error();
    std::string code = read.ErrorCode();
    std::string debuginfo = read.DebugInfo();
    ExceptionAnswer exception;
    // Each field is filled only while empty, so a REST exception cannot override what the body's
    // error fields already said.
    if (readable && serializer->TryDeserialize(errorJson, exception)) {
        if (error.empty())
            error = exception.message;
        if (code.empty())
            code = exception.errorcode;
        if (debuginfo.empty())
            debuginfo = exception.debuginfo;
    }
    if (error.empty())
        error = errorMessage.empty() ? std::string(kUnreadableAnswer) : errorMessage;
    if (code.empty())
        code = fallbackCode;
    return ErrorResponse(std::move(error), std::move(code), std::move(debuginfo));
}

void MoodleAPI::HandleComplete(const std::string& json, const std::function<void(const std::string&)>& onComplete) {
    if (onComplete)
        onComplete(json);
}

// All three log methods pass their text through WithoutSecrets. New log lines should go through
// them rather than straight to Debug, since request paths contain the token.
void MoodleAPI::LogInfo(std::string_view text) const { Debug::Log(WithoutSecrets(text)); }

void MoodleAPI::LogWarning(std::string_view text) const { Debug::LogWarning("Warning: " + WithoutSecrets(text)); }

void MoodleAPI::LogError(std::string_view text) const { Debug::LogError("Error: " + WithoutSecrets(text)); }

std::string MoodleAPI::WithoutSecrets(std::string_view text) const {
    std::string out(text);
    // An empty token would be found at every position, and the loop below would keep inserting
    // asterisks without end.
    if (token.empty())
        return out;
    // The search resumes 3 characters on, just past the inserted "***", so the replacement is not
    // scanned again. The step must match the length of that text.
    for (std::size_t at = out.find(token); at != std::string::npos; at = out.find(token, at + 3))
        out.replace(at, token.size(), "***");
    return out;
}

std::string MoodleAPI::LessonStatusToString(LessonStatus lessonStatus) {
    // There is no default case, so compilers can warn when a new status is left out. The throw
    // below is reached only by a number cast to the enum that matches none of its values.
    switch (lessonStatus) {
    case LessonStatus::Passed:
        return "passed";
    case LessonStatus::Completed:
        return "completed";
    case LessonStatus::Failed:
        return "failed";
    case LessonStatus::Incomplete:
        return "incomplete";
    case LessonStatus::Browsed:
        return "browsed";
    case LessonStatus::NotAttempted:
        // SCORM 1.2 spells this status with a space, not with an underscore or as one word.
        return "not attempted";
    case LessonStatus::Unknown:
        return "unknown";
    }
    throw std::invalid_argument("[Moodle] No valid lessonStatus value: '" +
                                std::to_string(static_cast<int>(lessonStatus)) + "'");
}

}  // namespace Moodle

// The casts choose between overloads, since the name alone would be ambiguous. GetToken is
// registered twice under one name, with two and with three texts, while GetScorms is registered
// only in its form without arguments.
void RegisterMoodleAPI(TypeRegistry& registry) {
    using Moodle::MoodleAPI;
    using TwoTexts = void (MoodleAPI::*)(const std::string&, const std::string&);
    using ThreeTexts = void (MoodleAPI::*)(const std::string&, const std::string&, const std::string&);
    registry.Register<MoodleAPI>("MoodleAPI", "Moodle.MoodleAPI")
        .Describe("The client of a Moodle LMS's REST web services, placed in a scene.")
        .Fields(VONTRA_FIELDS(host, OnError, OnScormsRetrieved, OnScormAttemptsRetrieved,
                              OnScormScoesRetrieved, OnScormScoTracksRetrieved, OnScormUserDataRetrieved,
                              OnScormTracksInserted, OnScormScoLaunched, OnScormViewed,
                              OnScormCourseContentsRetrieved, OnTokenRetrieved, OnUserDetailsRetrieved))
        .Method("SetToken", &MoodleAPI::SetToken)
        .Method("GetToken", static_cast<TwoTexts>(&MoodleAPI::GetToken))
        .Method("GetToken", static_cast<ThreeTexts>(&MoodleAPI::GetToken))
        .Method("GetUser", &MoodleAPI::GetUser)
        .Method("GetScorms", static_cast<void (MoodleAPI::*)()>(&MoodleAPI::GetScorms))
        .Property("Host", &MoodleAPI::Host);
}
