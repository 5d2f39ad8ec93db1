// Users, course contents and the mobile app's QR login.
#include "Lms/Secrets.h"
#include "Lms/Site.h"
#include "Lms/WebServices.h"

#include <algorithm>
#include <cctype>

namespace Lms {

namespace {

using Json = nlohmann::ordered_json;

/// A user as the LMS describes its caller: an empty description is left out, and of the
/// preferences some values are numbers.
Json UserJson(const UserRecord& user, std::string_view baseUrl, std::int64_t now) {
    // The path brings its own leading slash, so baseUrl is expected without a trailing one. The
    // size suffix, f1 or f2, is appended further down.
    std::string picture = std::string(baseUrl) + "/theme/image.php/boost/core/1/u/";
    Json json;
    json["id"] = user.id;
    json["username"] = user.username;
    json["firstname"] = user.firstname;
    json["lastname"] = user.lastname;
    json["fullname"] = user.FullName();
    json["email"] = user.email;
    json["department"] = user.department;
    json["firstaccess"] = user.firstaccess;
    json["lastaccess"] = user.lastaccess;
    json["auth"] = "manual";
    json["suspended"] = user.suspended;
    json["confirmed"] = user.confirmed;
    json["lang"] = user.lang;
    json["theme"] = "";
    json["timezone"] = "99";
    json["mailformat"] = 1;
    json["trackforums"] = 0;
    json["profileimageurlsmall"] = picture + "f2";
    json["profileimageurl"] = picture + "f1";
    // A braced list of pairs that each start with a string becomes a JSON object, so this is an
    // array of two name/value objects. The first value is the text "0", the second a bare number.
    json["preferences"] = Json::array({{{"name", "auth_forcepasswordchange"}, {"value", "0"}},
                                       {{"name", "_lastloaded"}, {"value", now}}});
    return json;
}

// Accepts only the form in which user names are kept: "anna" passes, while "Anna", " anna" and an
// empty value do not. A space inside the name is not refused. The casts are needed because the
// cctype functions are undefined for negative char values.
bool IsCleanUsername(const std::string& value) {
    if (value.empty() || std::isspace(static_cast<unsigned char>(value.front())) ||
        std::isspace(static_cast<unsigned char>(value.back())))
        return false;
    return std::none_of(value.begin(), value.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
}

// Each value is looked up by the chosen field, and one malformed id or user name refuses the whole
// call, while a well-formed value that matches nobody is just left out. The field "idnumber" is
// accepted but has no lookup, so it gives an empty list.
Outcome GetUsersByField(CallContext& context, const Json& parameters) {
    const std::string& field = parameters["field"].get_ref<const std::string&>();
    if (field != "id" && field != "idnumber" && field != "username" && field != "email")
        return Failures::CodingError("invalid field parameter");

    // Ends up with one record at most: the filter below admits only the caller, and its duplicate
    // test keeps a value given twice from listing them twice.
    std::vector<UserRecord> found;
    for (const Json& item : parameters["values"]) {
        const std::string& value = item.get_ref<const std::string&>();
        std::optional<UserRecord> user;
        if (field == "id") {
            // The values are declared as text for every field, so an id such as "42" has to go
            // through the integer spec before it can be used as a number.
            Json id;
            if (!ParamSpec::Int().Validate(value, id))
                return Failures::InvalidParameter();
            user = context.site.FindUser(id.get<std::int64_t>());
        } else if (field == "username") {
            if (!IsCleanUsername(value))
                return Failures::InvalidParameter();
            user = context.site.FindUserByName(value);
        } else if (field == "email") {
            user = context.site.FindUserByEmail(value);
        }
        // Users the caller may not see are left out, not refused: a learner sees only themselves.
        if (user && user->id == context.userId &&
            std::none_of(found.begin(), found.end(), [&](const UserRecord& u) { return u.id == user->id; }))
            found.push_back(*user);
    }
    std::sort(found.begin(), found.end(), [](const UserRecord& a, const UserRecord& b) { return a.id < b.id; });
    Json answer = Json::array();
    for (const UserRecord& user : found)
        answer.push_back(UserJson(user, context.baseUrl, context.site.Now()));
    return answer;
}

// Builds the entry of one course module. The id is the course module's and goes into the link,
// while instance is the id of the activity behind it. Any module name other than "scorm" gets the
// scenario wording.
Json ModuleJson(std::int64_t id, std::string_view module, std::int64_t instance, const std::string& name,
                std::string_view baseUrl) {
    bool scorm = module == "scorm";
    std::string base(baseUrl);
    Json json;
    json["id"] = id;
    json["url"] = base + "/mod/" + std::string(module) + "/view.php?id=" + std::to_string(id);
    json["name"] = name;
    json["instance"] = instance;
    // Derived from the module id, so it differs between modules without being stored: module 7
    // gets context 1007.
    json["contextid"] = 1000 + id;
    json["visible"] = 1;
    json["uservisible"] = true;
    json["visibleoncoursepage"] = 1;
    json["modicon"] = base + "/theme/image.php/boost/" + std::string(module) + "/1/monologo?filtericon=1";
    json["modname"] = module;
    json["purpose"] = scorm ? "interactivecontent" : "content";
    json["branded"] = false;
    json["modplural"] = scorm ? "SCORM packages" : "Scenarios";
    json["indent"] = 0;
    json["onclick"] = "";
    json["afterlink"] = nullptr;
    json["customdata"] = "\"\"";
    json["noviewlink"] = false;
    json["completion"] = 0;
    json["downloadcontent"] = 1;
    json["dates"] = Json::array();
    json["groupmode"] = 0;
    return json;
}

// Answers with the whole course as a single section. The course is looked up before the enrolment,
// so an unknown id is reported as a missing record and not as a lack of access.
Outcome GetCourseContents(CallContext& context, const Json& parameters) {
    std::int64_t courseId = parameters["courseid"].get<std::int64_t>();
    if (!context.site.FindCourse(courseId))
        return Failures::InvalidRecord("course");
    if (!context.site.IsEnrolled(context.userId, courseId)) {
        return Failure{"moodle_exception", "errorcoursecontextnotvalid",
                       "You cannot execute functions in the course context (course id:" + std::to_string(courseId) +
                           "). The context error message was: Course or activity not accessible."};
    }
    // The option names that are let through. Only "excludemodules" changes the answer; the others
    // are accepted without effect, and a name outside this list refuses the call.
    static constexpr std::string_view kOptions[] = {"excludemodules", "excludecontents", "includestealthmodules",
                                                    "sectionid",      "sectionnumber",   "cmid",
                                                    "modname",        "modid"};
    bool excludeModules = false;
    for (const Json& option : parameters["options"]) {
        const std::string& name = option["name"].get_ref<const std::string&>();
        if (std::find(std::begin(kOptions), std::end(kOptions), name) == std::end(kOptions))
            return Failure{"moodle_exception", "errorinvalidparam", "Invalid parameter"};
        // Option values arrive as text, hence the comparison with strings: "1" and "true" switch
        // it on, anything else switches it off. If the option is repeated, the last one counts.
        if (name == "excludemodules")
            excludeModules = option["value"] == "1" || option["value"] == "true";
    }

    // The module name may be a view because it is only ever set from string literals. The activity
    // name is an owned copy, since the records it comes from are gone once their loop ends.
    struct Module {
        std::int64_t id;
        std::string_view module;
        std::int64_t instance;
        std::string name;
    };
    std::vector<Module> modules;
    if (!excludeModules) {
        // A SCORM activity has a course module id apart from its own id, so both are carried over.
        for (const ScormRecord& scorm : context.site.ScormsInCourse(courseId))
            modules.push_back({scorm.courseModule, "scorm", scorm.id, scorm.name});
        // For a scenario activity the record's id is already the course module id, so it serves as
        // both id and instance.
        for (const ActivityRecord& activity : context.site.ActivitiesInCourse(courseId))
            modules.push_back({activity.id, "tamberol", activity.id, activity.name});
        // Merges the two kinds into one order by course module id: SCORM modules 3 and 8 with
        // scenario 5 come out as 3, 5, 8.
        std::sort(modules.begin(), modules.end(), [](const Module& a, const Module& b) { return a.id < b.id; });
    }

    Json section;
    section["id"] = courseId;
    section["name"] = "General";
    section["visible"] = 1;
    section["summary"] = "";
    section["summaryformat"] = 1;
    section["section"] = 0;
    section["hiddenbynumsections"] = 0;
    section["uservisible"] = true;
    // Set even when no module follows, so that an empty or excluded list is sent as [] and the key
    // is not missing.
    section["modules"] = Json::array();
    for (const Module& module : modules)
        section["modules"].push_back(ModuleJson(module.id, module.module, module.instance, module.name, context.baseUrl));
    return Json::array({section});
}

bool IsMobileApp(std::string_view userAgent) {
    static constexpr std::string_view kApp = "moodlemobile";
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(userAgent.begin(), userAgent.end(), kApp.begin(), kApp.end(),
                       [&](char a, char b) { return lower(a) == b; }) != userAgent.end();
}

/// The mobile app only, and over HTTPS only: checked before the key, whoever calls.
std::optional<Failure> QrLoginPrecheck(CallContext& context) {
    // The app is tested first, so another client on plain HTTP is told about the app and not about
    // HTTPS.
    if (!IsMobileApp(context.userAgent))
        return Failures::AppRequired();
    if (!context.https)
        return Failures::HttpsRequired();
    return std::nullopt;
}

// Trades a QR-login key for a token. The user comes from the userid parameter and is proven by the
// key; context.userId plays no part.
Outcome GetTokensForQrLogin(CallContext& context, const Json& parameters) {
    std::int64_t userId = parameters["userid"].get<std::int64_t>();
    // Redeeming uses up a known, unexpired key at once, so a refusal further down, for example of
    // a suspended user, still costs the key and a new one is needed for another try.
    switch (context.site.RedeemQrLoginKey(parameters["qrloginkey"].get_ref<const std::string&>(), userId)) {
    case KeyStatus::Valid: break;
    case KeyStatus::Expired: return Failures::ExpiredKey();
    // Both cases give the same answer, so a caller cannot learn that a key exists but belongs to
    // someone else.
    case KeyStatus::Unknown:
    case KeyStatus::OtherUser: return Failures::InvalidKey();
    }
    std::optional<UserRecord> user = context.site.FindUser(userId);
    if (!user)
        return Failure{"moodle_exception", "invaliduser", "Invalid user"};
    if (user->suspended)
        return Failures::Suspended();
    if (!user->confirmed)
        return Failure{"moodle_exception", "usernotconfirmed", "Could not confirm " + user->username};
    // Made for the default service, kMobileService. The site keeps only a digest, so this answer
    // is the one chance to hand the token over.
    std::string token = context.site.CreateToken(userId);
    if (token.empty())
        return Failure{"moodle_exception", "cannotcreatetoken", "Cannot create token"};
    Json answer;
    answer["token"] = token;
    answer["privatetoken"] = Secrets::RandomAlphanumeric(64);  // not kept: nothing here takes it back
    answer["warnings"] = NoWarnings();
    return answer;
}

}  // namespace

void AddUserFunctions(std::vector<WebServiceFunction>& functions) {
    using P = ParamSpec;
    functions.push_back({"core_user_get_users_by_field",
                         P::Struct({{"field", P::Text()}, {"values", P::List(P::Text())}}), GetUsersByField});
    // Options default to an empty array, so the handler can loop over them without testing whether
    // they were sent.
    functions.push_back({"core_course_get_contents",
                         P::Struct({{"courseid", P::Int()},
                                    {"options", P::List(P::Struct({{"name", P::AlphaNumExt()}, {"value", P::Text()}}))
                                                    .Optional(Json::array())}}),
                         GetCourseContents});
    // The handler itself tests neither the app nor HTTPS; it relies on the precheck registered
    // here to run before a key is used up.
    functions.push_back({"tool_mobile_get_tokens_for_qr_login",
                         P::Struct({{"qrloginkey", P::AlphaNumExt()}, {"userid", P::Int()}}), GetTokensForQrLogin,
                         /*siteToken=*/true, QrLoginPrecheck});
}

}  // namespace Lms
