#include "Lms/WebServices.h"

#include "Lms/Secrets.h"

namespace Lms {

namespace {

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

std::string LastValue(const FormPairs& pairs, std::string_view name) {
    std::string value;
    for (const auto& [key, text] : pairs) {
        if (key == name)
            value = text;
    }
    return value;
}

}  // namespace

ScormAccess OpenScorm(CallContext& context, std::int64_t scormId) {
    std::optional<ScormRecord> scorm = context.site.FindScorm(scormId);
    if (!scorm)
        return {{}, Failures::InvalidRecord()};
    if (!context.site.IsEnrolled(context.userId, scorm->course))
        return {*scorm, Failures::RequireLogin()};
    std::int64_t now = context.site.Now();
    if (scorm->timeopen != 0 && now < scorm->timeopen)
        return {*scorm, Failure{"moodle_exception", "notopenyet", "Sorry, this activity is not available yet"}};
    if (scorm->timeclose != 0 && now > scorm->timeclose)
        return {*scorm, Failure{"moodle_exception", "expired", "Sorry, this activity is closed and is no longer available"}};
    return {*scorm, std::nullopt};
}

std::optional<Failure> CheckOwnData(CallContext& context, std::int64_t userId) {
    if (!context.site.FindUser(userId))
        return Failures::InvalidRecord();
    if (userId != context.userId)
        return Failures::NoPermissions("View reports");
    return std::nullopt;
}

nlohmann::ordered_json NoWarnings() { return nlohmann::ordered_json::array(); }

std::string RunWebService(Site& site, std::string_view siteTokenDigest, const FormPairs& pairs,
                          std::string_view userAgent, std::string_view baseUrl) {
    std::string token = LastValue(pairs, "wstoken");
    std::string functionName = LastValue(pairs, "wsfunction");

    CallContext context{site, 0, userAgent, baseUrl};
    bool isSiteToken = !token.empty() && !siteTokenDigest.empty() && Secrets::Equal(Secrets::Digest(token), siteTokenDigest);
    if (!isSiteToken) {
        TokenCheck check = site.CheckToken(token);
        if (check.status == TokenStatus::Unknown)
            return WebServiceErrorBody(Failures::InvalidToken());
        if (check.status == TokenStatus::Expired)
            return WebServiceErrorBody(Failures::AccessException());
        std::optional<UserRecord> user = site.FindUser(check.userId);
        if (!user)
            return WebServiceErrorBody(Failures::InvalidToken());
        if (user->suspended) {
            return WebServiceErrorBody({"moodle_exception", "wsaccessusersuspended",
                                        "Refused web service access for suspended username: " + user->username});
        }
        context.userId = user->id;
    }

    const WebServiceFunction* function = FindFunction(functionName);
    if (!function)
        return WebServiceErrorBody(Failures::InvalidRecord());
    if (function->siteToken != isSiteToken)
        return WebServiceErrorBody(Failures::AccessException());

    nlohmann::ordered_json parameters;
    if (!function->parameters.Validate(NestForm(pairs, kReservedNames), parameters))
        return WebServiceErrorBody(Failures::InvalidParameter());

    Outcome outcome = function->run(context, parameters);
    if (outcome.failure)
        return WebServiceErrorBody(*outcome.failure);
    return EncodeJson(outcome.value);
}

}  // namespace Lms
