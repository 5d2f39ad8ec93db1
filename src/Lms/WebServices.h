#pragma once

#include "Lms/Answers.h"
#include "Lms/Parameters.h"
#include "Lms/Site.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Internal to the server: the REST entry point and its functions.
namespace Lms {

/// What a function runs with: the site, who calls (0 for the site's own web-service token),
/// the request's User-Agent, the base URL that links in answers start with and whether the
/// request came over HTTPS.
struct CallContext {
    Site& site;
    std::int64_t userId = 0;
    std::string_view userAgent;
    std::string_view baseUrl;
    bool https = false;
};

/// A function's answer: a JSON value, or the failure that the LMS reports instead.
struct Outcome {
    nlohmann::ordered_json value;
    std::optional<Failure> failure;

    Outcome(nlohmann::ordered_json answer) : value(std::move(answer)) {}
    Outcome(Failure refusal) : failure(std::move(refusal)) {}
};

struct WebServiceFunction {
    std::string_view name;
    ParamSpec parameters;
    Outcome (*run)(CallContext& context, const nlohmann::ordered_json& parameters);
    /// The site's web-service token may call it, besides any learner's token (the site's token
    /// calls nothing else).
    bool siteToken = false;
    /// The function's own checks, made once its parameters are valid; null for none.
    std::optional<Failure> (*precheck)(CallContext& context) = nullptr;
};

void AddUserFunctions(std::vector<WebServiceFunction>& functions);
void AddScormFunctions(std::vector<WebServiceFunction>& functions);
void AddTamberolFunctions(std::vector<WebServiceFunction>& functions);

/// A SCORM activity that the caller may use, or why not: unknown, not enrolled, not open.
struct ScormAccess {
    ScormRecord scorm;
    std::optional<Failure> failure;
};
ScormAccess OpenScorm(CallContext& context, std::int64_t scormId);
/// Refuses data of a user other than the caller (or of an unknown user).
std::optional<Failure> CheckOwnData(CallContext& context, std::int64_t userId);
/// The SCO, if it can be launched and the caller may use its activity.
std::optional<Failure> OpenSco(CallContext& context, std::int64_t scoId);
/// Attempt numbers the LMS keeps: 1 up to what a 32-bit unsigned number holds, as the client does.
constexpr std::int64_t kMaxAttempt = 4294967295;

/// The SCO, learner and attempt a track read names, once the checks every track read makes have
/// passed: the SCO can be launched, the tracks are the caller's own, the attempt fits in 32 bits.
/// Attempt 0 (the latest) is left for the caller to resolve.
struct TrackQuery {
    std::int64_t scoId = 0;
    std::int64_t userId = 0;
    std::int64_t attempt = 0;
};
/// The query of "scoid", "userid" and "attempt", or the failure to answer with.
std::variant<TrackQuery, Failure> ReadTrackQuery(CallContext& context, const nlohmann::ordered_json& parameters);
/// Stores `tracks` (a list of {element, value}) for the caller's attempt: the answer
/// {"trackids":[…],"warnings":[]}.
Outcome InsertScoTracks(CallContext& context, std::int64_t scoId, std::int64_t attempt,
                        const nlohmann::ordered_json& tracks);

/// The "warnings" list of an answer: empty.
nlohmann::ordered_json NoWarnings();

/// Checks in the LMS's order — token, user, function, its access, parameters — runs the
/// function and returns the JSON body (the LMS answers errors with HTTP 200 too).
/// `siteTokenDigest` is the digest of the site's web-service token, empty when it has none.
std::string RunWebService(Site& site, std::string_view siteTokenDigest, const FormPairs& pairs,
                          std::string_view userAgent, std::string_view baseUrl, bool https);

}  // namespace Lms
