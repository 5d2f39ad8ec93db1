// The scenario activity plug-in's functions: tracks per (user, SCO, attempt).
#include "Lms/Site.h"
#include "Lms/WebServices.h"

namespace Lms {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t kMaxElementLength = 255;

/// The SCO and its activity, if the caller may use them.
std::optional<Failure> OpenSco(CallContext& context, std::int64_t scoId) {
    std::optional<ScoRecord> sco = context.site.FindSco(scoId);
    if (!sco || sco->launch.empty())
        return Failures::CannotFindSco();
    return OpenScorm(context, sco->scorm).failure;
}

Outcome GetScoTracks(CallContext& context, const Json& parameters) {
    std::int64_t scoId = parameters["scoid"].get<std::int64_t>();
    if (std::optional<Failure> refused = OpenSco(context, scoId))
        return *refused;
    std::int64_t userId = parameters["userid"].get<std::int64_t>();
    if (std::optional<Failure> refused = CheckOwnData(context, userId))
        return *refused;
    std::int64_t attempt = parameters["attempt"].get<std::int64_t>();
    if (attempt < 0)
        return Failures::InvalidParameter();
    // Attempt 0 asks for the latest attempt; with none yet the answer is attempt 0.
    if (attempt == 0)
        attempt = context.site.LatestAttempt(userId, scoId);
    Json tracks = Json::array();
    for (const Track& track : context.site.Tracks(userId, scoId, attempt))
        tracks.push_back({{"element", track.element}, {"value", track.value}});
    Json data;
    data["attempt"] = attempt;
    data["tracks"] = std::move(tracks);
    Json answer;
    answer["data"] = std::move(data);
    answer["warnings"] = NoWarnings();
    return answer;
}

Outcome InsertTracks(CallContext& context, const Json& parameters) {
    std::int64_t scoId = parameters["scoid"].get<std::int64_t>();
    if (std::optional<Failure> refused = OpenSco(context, scoId))
        return *refused;
    std::int64_t attempt = parameters["attempt"].get<std::int64_t>();
    if (attempt < 1)
        return Failures::InvalidParameter();
    std::vector<Track> tracks;
    for (const Json& item : parameters["tracks"]) {
        Track track{item["element"].get<std::string>(), item["value"].get<std::string>()};
        if (track.element.empty() || track.element.size() > kMaxElementLength)
            return Failures::InvalidParameter();
        tracks.push_back(std::move(track));
    }
    std::vector<std::int64_t> ids = context.site.InsertTracks(context.userId, scoId, attempt, tracks);
    if (ids.size() != tracks.size())
        return Failure{"moodle_exception", "cannotsavetracks", "The tracks could not be stored"};
    Json answer;
    answer["trackids"] = ids;
    answer["warnings"] = NoWarnings();
    return answer;
}

}  // namespace

void AddTamberolFunctions(std::vector<WebServiceFunction>& functions) {
    using P = ParamSpec;
    functions.push_back({"mod_tamberol_get_tamberol_sco_tracks",
                         P::Struct({{"scoid", P::Int()}, {"userid", P::Int()}, {"attempt", P::Int().Optional(0)}}),
                         GetScoTracks});
    functions.push_back({"mod_tamberol_insert_tamberol_tracks",
                         P::Struct({{"scoid", P::Int()},
                                    {"attempt", P::Int()},
                                    {"tracks", P::List(P::Struct({{"element", P::Text()}, {"value", P::Text()}}))}}),
                         InsertTracks});
}

}  // namespace Lms
