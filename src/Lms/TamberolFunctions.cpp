// The scenario activity plug-in's functions: tracks per (user, SCO, attempt).
#include "Lms/Site.h"
#include "Lms/WebServices.h"

namespace Lms {

namespace {

using Json = nlohmann::ordered_json;

// ReadTrackQuery hands back either a usable query or a Failure, and a Failure goes to the caller
// unchanged. Nothing is read from the site in that case.
Outcome GetScoTracks(CallContext& context, const Json& parameters) {
    std::variant<TrackQuery, Failure> read = ReadTrackQuery(context, parameters);
    if (const Failure* refused = std::get_if<Failure>(&read))
        return *refused;
    // The names bind by position, so they must follow the member order of TrackQuery. They are
    // copies, which lets attempt be replaced below.
    auto [scoId, userId, attempt] = std::get<TrackQuery>(read);
    // Attempt 0 asks for the latest attempt; with none yet the answer is attempt 0.
    if (attempt == 0)
        attempt = context.site.LatestAttempt(userId, scoId);
    Json tracks = Json::array();
    for (const Track& track : context.site.Tracks(userId, scoId, attempt))
        tracks.push_back({{"element", track.element}, {"value", track.value}});
    Json data;
    // Reports the attempt that was read, not the one asked for: a request for 0 by a user whose
    // latest attempt is 3 answers 3, with the tracks of attempt 3.
    data["attempt"] = attempt;
    data["tracks"] = std::move(tracks);
    Json answer;
    answer["data"] = std::move(data);
    answer["warnings"] = NoWarnings();
    return answer;
}

// Indexing a const Json needs the key to be there, so the three names used here must stay required
// in the spec registered below.
Outcome InsertTracks(CallContext& context, const Json& parameters) {
    return InsertScoTracks(context, parameters["scoid"].get<std::int64_t>(), parameters["attempt"].get<std::int64_t>(),
                           parameters["tracks"]);
}

}  // namespace

void AddTamberolFunctions(std::vector<WebServiceFunction>& functions) {
    using P = ParamSpec;
    // The default of 0 makes a call without an attempt read the latest one.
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
