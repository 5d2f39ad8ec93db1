// The standard SCORM functions.
#include "Lms/Site.h"
#include "Lms/WebServices.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Lms {

namespace {

using Json = nlohmann::ordered_json;

// Mixes the record's own values with fixed ones that are the same for every package. Keys come out
// in the order they are assigned, because the JSON type is the ordered one.
Json ScormJson(const ScormRecord& scorm, std::string_view baseUrl) {
    Json json;
    json["id"] = scorm.id;
    json["coursemodule"] = scorm.courseModule;
    json["course"] = scorm.course;
    json["name"] = scorm.name;
    json["intro"] = scorm.intro;
    json["introformat"] = 1;
    json["introfiles"] = Json::array();
    json["lang"] = "";
    json["packagesize"] = 0;
    // With course module 7 the number in the path is 1007. The path falls under the pluginfile
    // route in Server.cpp, which checks a token before it answers.
    json["packageurl"] = std::string(baseUrl) + "/webservice/pluginfile.php/" + std::to_string(1000 + scorm.courseModule) +
                         "/mod_scorm/package/0/" + scorm.reference;
    json["version"] = "SCORM_1.2";
    json["maxgrade"] = scorm.maxgrade;
    json["grademethod"] = 1;
    json["whatgrade"] = 0;
    json["maxattempt"] = 0;
    json["forcecompleted"] = false;
    json["forcenewattempt"] = 0;
    json["lastattemptlock"] = false;
    json["displayattemptstatus"] = 1;
    json["displaycoursestructure"] = false;
    json["sha1hash"] = "";
    json["md5hash"] = "";
    json["revision"] = 1;
    json["launch"] = scorm.launch;
    json["skipview"] = 1;
    json["hidebrowse"] = false;
    json["hidetoc"] = 0;
    json["nav"] = 1;
    json["navpositionleft"] = -100;
    json["navpositiontop"] = -100;
    json["auto"] = false;
    json["popup"] = 0;
    json["width"] = 100;
    json["height"] = 500;
    json["timeopen"] = scorm.timeopen;
    json["timeclose"] = scorm.timeclose;
    json["scormtype"] = "local";
    json["reference"] = scorm.reference;
    json["protectpackagedownloads"] = false;
    return json;
}

// One entry for an answer's "warnings" list: it reports a problem with a single item while the
// call as a whole still succeeds.
Json Warning(std::string_view item, std::int64_t itemId, std::string_view code, std::string_view message) {
    Json warning;
    warning["item"] = item;
    warning["itemid"] = itemId;
    warning["warningcode"] = code;
    warning["message"] = message;
    return warning;
}

// Answers for the courses asked for, or for all of the user's courses when the list is empty. A
// course without enrolment adds a warning and does not spoil the rest. An id given twice is
// answered twice, since duplicates are not removed.
Outcome GetScormsByCourses(CallContext& context, const Json& parameters) {
    std::vector<std::int64_t> courseIds;
    // The key is there even if the caller left it out, because the spec in AddScormFunctions has
    // an empty array as its default.
    for (const Json& id : parameters["courseids"])
        courseIds.push_back(id.get<std::int64_t>());
    if (courseIds.empty()) {
        for (const CourseRecord& course : context.site.CoursesOf(context.userId))
            courseIds.push_back(course.id);
    }
    // Both start as arrays so that an empty result is encoded as [] and not as null.
    Json scorms = Json::array();
    Json warnings = Json::array();
    for (std::int64_t courseId : courseIds) {
        if (!context.site.IsEnrolled(context.userId, courseId)) {
            warnings.push_back(Warning("course", courseId, "1", "No access rights in course context"));
            continue;
        }
        for (const ScormRecord& scorm : context.site.ScormsInCourse(courseId))
            scorms.push_back(ScormJson(scorm, context.baseUrl));
    }
    Json answer;
    answer["scorms"] = std::move(scorms);
    // The outer call keeps this a list of one; the inner pairs begin with strings, so nlohmann
    // reads them as one object.
    answer["options"] = Json::array({{{"name", "scormstandard"}, {"value", "0"}}});
    answer["warnings"] = std::move(warnings);
    return answer;
}

// Access to the package is checked before the user id, so a failure there is the one reported when
// both are wrong.
Outcome GetAttemptCount(CallContext& context, const Json& parameters) {
    ScormAccess access = OpenScorm(context, parameters["scormid"].get<std::int64_t>());
    if (access.failure)
        return *access.failure;
    std::int64_t userId = parameters["userid"].get<std::int64_t>();
    if (std::optional<Failure> refused = CheckOwnData(context, userId))
        return *refused;
    Json answer;
    // Either every attempt counts or just the ones ScoredAttemptCount finds. The cast gives both
    // branches the same type.
    answer["attemptscount"] =
        parameters["ignoremissingcompletion"].get<bool>()
            ? context.site.ScoredAttemptCount(userId, access.scorm.id)
            : static_cast<std::int64_t>(context.site.Attempts(userId, access.scorm.id).size());
    answer["warnings"] = NoWarnings();
    return answer;
}

Json ScoJson(const ScoRecord& sco) {
    Json json;
    json["id"] = sco.id;
    json["scorm"] = sco.scorm;
    json["manifest"] = sco.manifest;
    json["organization"] = sco.organization;
    json["parent"] = sco.parent;
    json["identifier"] = sco.identifier;
    json["launch"] = sco.launch;
    json["scormtype"] = sco.scormtype;
    json["title"] = sco.title;
    json["sortorder"] = sco.sortorder;
    json["extradata"] = Json::array();
    return json;
}

// Lists the package's SCOs in the order the site gives them, narrowed to one organization on
// request.
Outcome GetScoes(CallContext& context, const Json& parameters) {
    ScormAccess access = OpenScorm(context, parameters["scormid"].get<std::int64_t>());
    if (access.failure)
        return *access.failure;
    // A reference into `parameters`, which outlives the loop, so no copy is needed.
    const std::string& organization = parameters["organization"].get_ref<const std::string&>();
    Json scoes = Json::array();
    for (const ScoRecord& sco : context.site.Scoes(access.scorm.id)) {
        // Empty text is the default from the spec and means no filter. Other text must match
        // exactly; one that matches nothing gives an empty list, not a failure.
        if (organization.empty() || sco.organization == organization)
            scoes.push_back(ScoJson(sco));
    }
    Json answer;
    answer["scoes"] = std::move(scoes);
    answer["warnings"] = NoWarnings();
    return answer;
}

// Two pairs that each begin with a string become a JSON object, not a nested array. The value is
// text here; callers that need a number build the object themselves.
Json Element(std::string_view element, std::string_view value) { return {{"element", element}, {"value", value}}; }

// The first match wins. The fallback is for an absent element only: one stored with an empty value
// gives back the empty text.
std::string StoredValue(const std::vector<Track>& tracks, std::string_view element, std::string_view fallback = "") {
    for (const Track& track : tracks) {
        if (track.element == element)
            return track.value;
    }
    return std::string(fallback);
}

/// The number the LMS computes from a score's text: whole numbers without a fraction.
Json ScoreNumber(const std::string& text) {
    // Reads the number at the start of the text: "85 points" gives 85, and text without a number
    // gives 0.
    double number = std::strtod(text.c_str(), nullptr);
    // Keeps two decimals, so "66.666" becomes 66.67.
    double rounded = std::round(number * 100.0) / 100.0;
    // Text such as "nan" or "1e400" ends here; JSON has no way to write either value.
    if (!std::isfinite(rounded))
        return 0;
    // "80.00" is sent as 80 and "79.5" as 79.5. The bound lies below 2^53, about 9.007e15, where a
    // double still holds each whole number exactly and the cast can't overflow.
    if (rounded == std::floor(rounded) && std::fabs(rounded) < 9.0e15)
        return static_cast<std::int64_t>(rounded);
    return rounded;
}

// Reports on the calling user alone, since no user id is among the parameters. Each SCO of the
// package gets an item with two lists: `userdata` holds derived and stored values, `defaultdata` a
// fixed set of elements with fallbacks for those not stored.
Outcome GetUserData(CallContext& context, const Json& parameters) {
    ScormAccess access = OpenScorm(context, parameters["scormid"].get<std::int64_t>());
    if (access.failure)
        return *access.failure;
    // Used as given: unlike in GetStandardScoTracks, 0 is not turned into the latest attempt.
    std::int64_t attempt = parameters["attempt"].get<std::int64_t>();
    std::optional<UserRecord> user = context.site.FindUser(context.userId);
    // An account that can't be found leaves both names blank instead of failing the call.
    std::string username = user ? user->username : "";
    std::string fullname = user ? user->FullName() : "";

    Json data = Json::array();
    for (const ScoRecord& sco : context.site.Scoes(access.scorm.id)) {
        // May be empty for a SCO that has not been started; the item is still built, and `entry`
        // below depends on it.
        std::vector<Track> tracks = context.site.Tracks(context.userId, sco.id, attempt);
        Json userdata = Json::array();
        userdata.push_back(Element("student_id", username));
        userdata.push_back(Element("student_name", fullname));
        // Passed on as stored, whereas GetStandardScoTracks rewrites "not attempted".
        userdata.push_back(Element("status", StoredValue(tracks, "cmi.core.lesson_status")));
        std::string raw = StoredValue(tracks, "cmi.core.score.raw");
        // No score stays empty text, so that it can be told from a score of 0.
        userdata.push_back({{"element", "score_raw"}, {"value", raw.empty() ? Json("") : ScoreNumber(raw)}});
        // Stored elements keep their full names beside the short derived ones, so the raw score
        // appears twice: as "score_raw" and as "cmi.core.score.raw".
        for (const Track& track : tracks)
            userdata.push_back(Element(track.element, track.value));
        userdata.push_back(Element("parameters", ""));
        userdata.push_back(Element("entry", tracks.empty() ? "ab-initio" : ""));
        userdata.push_back(Element("mode", "normal"));
        userdata.push_back(Element("credit", "credit"));

        static constexpr std::pair<std::string_view, std::string_view> kDefaults[] = {
            {"cmi.core.credit", "credit"},
            {"cmi.core.entry", ""},
            {"cmi.core.lesson_mode", "normal"},
            {"cmi.launch_data", ""},
            {"cmi.student_data.mastery_score", ""},
            {"cmi.student_data.max_time_allowed", ""},
            {"cmi.student_data.time_limit_action", ""},
            {"cmi.core.total_time", "00:00:00"},
            {"cmi.core.lesson_location", ""},
            {"cmi.core.lesson_status", ""},
            {"cmi.core.score.raw", ""},
            {"cmi.core.score.max", ""},
            {"cmi.core.score.min", ""},
            {"cmi.core.exit", ""},
            {"cmi.suspend_data", ""},
            {"cmi.comments", ""},
            {"cmi.student_preference.language", ""},
            {"cmi.student_preference.audio", "0"},
            {"cmi.student_preference.speed", "0"},
            {"cmi.student_preference.text", "0"},
        };
        Json defaultdata = Json::array();
        defaultdata.push_back(Element("cmi.core.student_id", username));
        defaultdata.push_back(Element("cmi.core.student_name", fullname));
        // The pair is copied, which lets the fallback be changed while the table stays constant.
        for (auto [element, fallback] : kDefaults) {
            // Entry depends on the attempt: "ab-initio" for one without tracks, otherwise empty.
            // An entry that was stored still takes precedence in StoredValue.
            if (element == "cmi.core.entry")
                fallback = tracks.empty() ? "ab-initio" : "";
            defaultdata.push_back(Element(element, StoredValue(tracks, element, fallback)));
        }
        Json item;
        item["scoid"] = sco.id;
        item["userdata"] = std::move(userdata);
        item["defaultdata"] = std::move(defaultdata);
        data.push_back(std::move(item));
    }
    Json answer;
    answer["data"] = std::move(data);
    answer["warnings"] = NoWarnings();
    return answer;
}

// The shared answer of the calls that have nothing to return but success.
Json StatusAnswer() {
    Json answer;
    answer["status"] = true;
    answer["warnings"] = NoWarnings();
    return answer;
}

// Makes sure the package may be opened and that the SCO belongs to it, then reports success.
Outcome LaunchSco(CallContext& context, const Json& parameters) {
    ScormAccess access = OpenScorm(context, parameters["scormid"].get<std::int64_t>());
    if (access.failure)
        return *access.failure;
    std::int64_t scoId = parameters["scoid"].get<std::int64_t>();
    // 0 is the default and names no SCO, so there is nothing to look up.
    if (scoId != 0) {
        std::optional<ScoRecord> sco = context.site.FindSco(scoId);
        // A SCO of another package gets the same failure as an unknown one.
        if (!sco || sco->scorm != access.scorm.id)
            return Failures::CannotFindSco();
    }
    return StatusAnswer();
}

/// The standard SCO tracks: nothing but a "notattempted" warning until a lesson status is
/// stored; then the values the LMS derives (some of them numbers), the stored elements by
/// name, and the user and SCO ids.
Outcome GetStandardScoTracks(CallContext& context, const Json& parameters) {
    // Gives either the checked ids or the failure to pass on; the query may be read only after the
    // failure has been ruled out.
    std::variant<TrackQuery, Failure> read = ReadTrackQuery(context, parameters);
    if (const Failure* refused = std::get_if<Failure>(&read))
        return *refused;
    // Copies, so `attempt` can be replaced below.
    auto [scoId, userId, attempt] = std::get<TrackQuery>(read);
    // Attempt 0 asks for the latest attempt; with none yet that is attempt 1.
    if (attempt == 0)
        attempt = std::max<std::int64_t>(1, context.site.LatestAttempt(userId, scoId));

    std::vector<Track> stored = context.site.Tracks(userId, scoId, attempt);
    // The element's presence is what counts, even if its value is empty. A score or location alone
    // does not make the attempt count as started.
    bool hasStatus = std::any_of(stored.begin(), stored.end(), [](const Track& track) {
        return track.element == "cmi.core.lesson_status" || track.element == "cmi.completion_status";
    });
    Json tracks = Json::array();
    Json warnings = Json::array();
    if (hasStatus) {
        std::string raw = StoredValue(stored, "cmi.core.score.raw");
        tracks.push_back({{"element", "score_raw"}, {"value", raw.empty() ? Json("") : ScoreNumber(raw)}});
        // The first name has priority and the second is its fallback: with just
        // "cmi.completion_status" stored as "completed", the status is "completed".
        std::string status = StoredValue(stored, "cmi.core.lesson_status", StoredValue(stored, "cmi.completion_status"));
        // The derived status is written without the blank; the stored element in the loop below
        // keeps it.
        tracks.push_back(Element("status", status == "not attempted" ? "notattempted" : status));
        tracks.push_back(Element("total_time", StoredValue(stored, "cmi.core.total_time", "00:00:00")));
        tracks.push_back(Element("session_time", StoredValue(stored, "cmi.core.session_time", "00:00:00")));
        tracks.push_back(Element("timemodified", std::to_string(context.site.TracksModified(userId, scoId, attempt))));
        for (const Track& track : stored)
            tracks.push_back(Element(track.element, track.value));
        // The user id goes out as a number but the SCO id as text, so the two can't be built the
        // same way.
        tracks.push_back({{"element", "userid"}, {"value", userId}});
        tracks.push_back(Element("scoid", std::to_string(scoId)));
    } else {
        // Carries the attempt after 0 was resolved: a user without attempts is told about attempt
        // 1. `tracks` stays an empty array.
        warnings.push_back(Warning("attempt", attempt, "notattempted", "Not attempted"));
    }
    Json data;
    data["attempt"] = attempt;
    data["tracks"] = std::move(tracks);
    Json answer;
    answer["data"] = std::move(data);
    answer["warnings"] = std::move(warnings);
    return answer;
}

// Unpacks the parameters and leaves the work to InsertScoTracks. Validation has already made each
// track an object with a text element and a text value.
Outcome InsertStandardTracks(CallContext& context, const Json& parameters) {
    return InsertScoTracks(context, parameters["scoid"].get<std::int64_t>(), parameters["attempt"].get<std::int64_t>(),
                           parameters["tracks"]);
}

// Applies the same access check as the reading functions and returns nothing beyond the status.
Outcome ViewScorm(CallContext& context, const Json& parameters) {
    ScormAccess access = OpenScorm(context, parameters["scormid"].get<std::int64_t>());
    if (access.failure)
        return *access.failure;
    return StatusAnswer();
}

}  // namespace

// Ties each function name to the parameters it accepts and to its handler. Handlers read keys
// without testing for them, and nlohmann's const operator[] has undefined behaviour on a missing
// key. Each key a handler reads must therefore be required here or have a default that is not
// null.
void AddScormFunctions(std::vector<WebServiceFunction>& functions) {
    using P = ParamSpec;
    functions.push_back({"mod_scorm_get_scorms_by_courses",
                         P::Struct({{"courseids", P::List(P::Int()).Optional(Json::array())}}), GetScormsByCourses});
    // The default is the boolean false, not "0": defaults skip validation, and the handler's get
    // with bool would throw on text.
    functions.push_back({"mod_scorm_get_scorm_attempt_count",
                         P::Struct({{"scormid", P::Int()},
                                    {"userid", P::Int()},
                                    {"ignoremissingcompletion", P::Bool().Optional(false)}}),
                         GetAttemptCount});
    functions.push_back({"mod_scorm_get_scorm_scoes",
                         P::Struct({{"scormid", P::Int()}, {"organization", P::Text().Optional("")}}), GetScoes});
    functions.push_back({"mod_scorm_get_scorm_user_data", P::Struct({{"scormid", P::Int()}, {"attempt", P::Int()}}),
                         GetUserData});
    // A missing "scoid" becomes the number 0, for which LaunchSco skips its SCO check.
    functions.push_back(
        {"mod_scorm_launch_sco", P::Struct({{"scormid", P::Int()}, {"scoid", P::Int().Optional(0)}}), LaunchSco});
    functions.push_back({"mod_scorm_view_scorm", P::Struct({{"scormid", P::Int()}}), ViewScorm});
    // Leaving out "attempt" has the same effect as sending 0: the latest attempt is taken.
    functions.push_back({"mod_scorm_get_scorm_sco_tracks",
                         P::Struct({{"scoid", P::Int()}, {"userid", P::Int()}, {"attempt", P::Int().Optional(0)}}),
                         GetStandardScoTracks});
    // "tracks" has no default, so a request without it is refused; an element or value may be
    // empty text but not absent.
    functions.push_back({"mod_scorm_insert_scorm_tracks",
                         P::Struct({{"scoid", P::Int()},
                                    {"attempt", P::Int()},
                                    {"tracks", P::List(P::Struct({{"element", P::Text()}, {"value", P::Text()}}))}}),
                         InsertStandardTracks});
}

}  // namespace Lms
