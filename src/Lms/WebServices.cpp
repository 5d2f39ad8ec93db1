/*
 * Answers one REST call from its decoded form pairs. RunWebService settles who is calling, finds
 * the named function in a table built on first use, validates the parameters and encodes the
 * function's value or failure as JSON. The shared checks return a failure instead of throwing, and
 * they build on each other: a track read or write goes through OpenSco, which goes through
 * OpenScorm. The order of the checks decides which error a client sees when several apply, so
 * moving one changes the answers.
 */
#include "Lms/WebServices.h"

#include "Lms/Secrets.h"

namespace Lms {

namespace {

// The table is built once, on the first call, and stays constant afterwards. The pointers that
// FindFunction returns into it therefore remain valid, and concurrent requests can read it without
// a lock.
const std::vector<WebServiceFunction>& Functions() {
    static const std::vector<WebServiceFunction> functions = [] {
        std::vector<WebServiceFunction> list;
        AddUserFunctions(list);
        AddScormFunctions(list);
        AddTamberolFunctions(list);
        return list;
    }();
    return functions;
}

const WebServiceFunction* FindFunction(std::string_view name) {
    for (const WebServiceFunction& function : Functions()) {
        if (function.name == name)
            return &function;
    }
    return nullptr;
}

// Parameters that belong to the entry point, not to the function.
const std::vector<std::string_view> kReservedNames = {
    "wstoken",           "wsfunction",         "moodlewsrestformat",   "moodlewssettingraw",
    "moodlewssettingfileurl", "moodlewssettingfilter", "moodlewssettinglang", "moodlewssettingtimezone"};

// The last pair of a repeated name wins: "wstoken=a&wstoken=b" gives "b". An absent name and an
// empty value both give an empty string.
std::string LastValue(const FormPairs& pairs, std::string_view name) {
    std::string value;
    for (const auto& [key, text] : pairs) {
        if (key == name)
            value = text;
    }
    return value;
}

}  // namespace

// When the activity exists, its record is returned even beside a failure; for an unknown id the
// record is a default one, so look at the failure first.
ScormAccess OpenScorm(CallContext& context, std::int64_t scormId) {
    std::optional<ScormRecord> scorm = context.site.FindScorm(scormId);
    if (!scorm)
        return {{}, Failures::InvalidRecord("scorm")};
    if (!context.site.IsEnrolled(context.userId, scorm->course))
        return {*scorm, Failures::RequireLogin()};
    std::int64_t now = context.site.Now();
    // A time of 0 means no limit, and both bounds are inclusive: with timeopen 100 and timeclose
    // 200, calls at 100 and 200 pass while 99 and 201 are refused.
    if (scorm->timeopen != 0 && now < scorm->timeopen)
        return {*scorm, Failure{"moodle_exception", "notopenyet", "Sorry, this activity is not available yet"}};
    if (scorm->timeclose != 0 && now > scorm->timeclose)
        return {*scorm, Failure{"moodle_exception", "expired", "Sorry, this activity is closed and is no longer available"}};
    return {*scorm, std::nullopt};
}

std::optional<Failure> CheckOwnData(CallContext& context, std::int64_t userId) {
    // Existence is checked before ownership, so an unknown id answers as an invalid user and
    // another learner's id as a missing permission.
    if (!context.site.FindUser(userId))
        return Failures::InvalidUser();
    if (userId != context.userId)
        return Failures::NoPermissions("View reports");
    return std::nullopt;
}

std::optional<Failure> OpenSco(CallContext& context, std::int64_t scoId) {
    std::optional<ScoRecord> sco = context.site.FindSco(scoId);
    // A row without a launch value cannot be started and is answered just like an unknown id.
    if (!sco || sco->launch.empty())
        return Failures::CannotFindSco();
    return OpenScorm(context, sco->scorm).failure;
}

std::variant<TrackQuery, Failure> ReadTrackQuery(CallContext& context, const nlohmann::ordered_json& parameters) {
    TrackQuery query;
    // The parameters must have passed the function's validation: a missing key or a wrong type is
    // not handled here.
    query.scoId = parameters["scoid"].get<std::int64_t>();
    if (std::optional<Failure> refused = OpenSco(context, query.scoId))
        return *refused;
    query.userId = parameters["userid"].get<std::int64_t>();
    if (std::optional<Failure> refused = CheckOwnData(context, query.userId))
        return *refused;
    query.attempt = parameters["attempt"].get<std::int64_t>();
    // Attempt 0 passes here, unlike in InsertScoTracks, because a read may ask for the latest
    // attempt.
    if (query.attempt < 0 || query.attempt > kMaxAttempt)
        return Failures::InvalidParameter();
    return query;
}

Outcome InsertScoTracks(CallContext& context, std::int64_t scoId, std::int64_t attempt,
                        const nlohmann::ordered_json& items) {
    constexpr std::size_t kMaxElementLength = 255;
    if (std::optional<Failure> refused = OpenSco(context, scoId))
        return *refused;
    // A write has to name its attempt, so 0 is refused; 4294967295 is the last number accepted.
    if (attempt < 1 || attempt > kMaxAttempt)
        return Failures::InvalidParameter();
    std::vector<Track> tracks;
    // The whole list is checked before anything is stored, so one bad element refuses the call
    // without leaving part of it written. The length limit counts bytes, not characters.
    for (const nlohmann::ordered_json& item : items) {
        Track track{item["element"].get<std::string>(), item["value"].get<std::string>()};
        if (track.element.empty() || track.element.size() > kMaxElementLength)
            return Failures::InvalidParameter();
        tracks.push_back(std::move(track));
    }
    std::vector<std::int64_t> ids = context.site.InsertTracks(context.userId, scoId, attempt, tracks);
    // InsertTracks gives one id per track and none on failure, so a differing count means that the
    // tracks were not stored.
    if (ids.size() != tracks.size())
        return Failure{"moodle_exception", "cannotsavetracks", "The tracks could not be stored"};
    nlohmann::ordered_json answer;
    answer["trackids"] = ids;
    answer["warnings"] = NoWarnings();
    return answer;
}

// The explicit array matters: a default JSON value would be encoded as null instead of [].
nlohmann::ordered_json NoWarnings() { return nlohmann::ordered_json::array(); }

std::string RunWebService(Site& site, std::string_view siteTokenDigest, const FormPairs& pairs,
                          std::string_view userAgent, std::string_view baseUrl, bool https) {
    std::string token = LastValue(pairs, "wstoken");
    std::string functionName = LastValue(pairs, "wsfunction");

    CallContext context{site, 0, userAgent, baseUrl, https};
    // Both empty checks come first, so a site without a token digest never matches a caller. For
    // the site's token the user id stays 0.
    bool isSiteToken = !token.empty() && !siteTokenDigest.empty() && Secrets::Equal(Secrets::Digest(token), siteTokenDigest);
    if (!isSiteToken) {
        TokenCheck check = site.CheckToken(token);
        if (check.status == TokenStatus::Unknown)
            return WebServiceErrorBody(Failures::InvalidToken());
        if (check.status == TokenStatus::Expired)
            return WebServiceErrorBody(Failures::AccessException());
        // A valid token is not enough: its user must still exist and not be suspended.
        std::optional<UserRecord> user = site.FindUser(check.userId);
        if (!user)
            return WebServiceErrorBody(Failures::InvalidToken());
        if (user->suspended) {
            return WebServiceErrorBody({"moodle_exception", "wsaccessusersuspended",
                                        "Refused web service access for suspended username: " + user->username});
        }
        context.userId = user->id;
    }

    if (functionName.empty())
        return WebServiceErrorBody(Failures::InvalidParameter());
    const WebServiceFunction* function = FindFunction(functionName);
    if (!function)
        return WebServiceErrorBody(Failures::InvalidRecord("external_functions"));
    // The site's token reaches only the functions that take it; a learner's token reaches them too.
    if (isSiteToken && !function->siteToken)
        return WebServiceErrorBody(Failures::AccessException());

    // Parameters are validated first thing in the function, before its own checks.
    nlohmann::ordered_json parameters;
    if (!function->parameters.Validate(NestForm(pairs, kReservedNames), parameters))
        return WebServiceErrorBody(Failures::InvalidParameter());
    if (function->precheck) {
        if (std::optional<Failure> refused = function->precheck(context))
            return WebServiceErrorBody(*refused);
    }

    Outcome outcome = function->run(context, parameters);
    // A failure takes precedence; an Outcome built from one holds only a null value.
    if (outcome.failure)
        return WebServiceErrorBody(*outcome.failure);
    return EncodeJson(outcome.value);
}

}  // namespace Lms
