/*
 * Turns the events of a client into lines of text that a test can compare. The constructor adds
 * one listener to each event it records; successful answers go through the shared record lambda
 * into events, while error records go unchanged into errors. A test calls Clear between calls to
 * look at one answer at a time.
 */
#include "MoodleAPI/ClientRecorder.h"

#include <gtest/gtest.h>

namespace {

using Moodle::MoodleAPI;

constexpr const char* kKey = "recorder";

// Puts a comma before an item once the text is no longer empty, so two items give "a,b". An empty
// list gives an empty string, and its event line then ends in the space after the word, as in
// "scorms ".
template <class T, class F>
std::string Join(const std::vector<T>& items, F text) {
    std::string joined;
    for (const T& item : items)
        joined += (joined.empty() ? "" : ",") + text(item);
    return joined;
}

}  // namespace

ClientRecorder::ClientRecorder(MoodleAPI& api) : _api(api) {
    // The listeners below copy this lambda, and with it the recorder's address, so the recorder
    // must stay in place while the client can raise events.
    auto record = [this](std::string line) { events.push_back(std::move(line)); };
    // StopRecordingErrors passes the same pair of this and kKey to find this listener again.
    api.OnError.AddListener(this, kKey, [this](MoodleAPI* sender, const MoodleAPI::ErrorResponse& error) {
        EXPECT_EQ(sender, &_api);
        errors.push_back(error);
    });
    api.OnScormsRetrieved.AddListener(this, kKey, [=](MoodleAPI*, const std::vector<Moodle::Scorm>& scorms) {
        record("scorms " + Join(scorms, [](const Moodle::Scorm& s) { return std::to_string(s.Id()) + ":" + s.Name(); }));
    });
    api.OnScormAttemptsRetrieved.AddListener(this, kKey, [=](MoodleAPI*, std::int32_t count) {
        record("attempts " + std::to_string(count));
    });
    api.OnScormScoesRetrieved.AddListener(this, kKey, [=](MoodleAPI*, const std::vector<Moodle::Sco>& scoes) {
        record("scoes " + Join(scoes, [](const Moodle::Sco& s) { return std::to_string(s.Id()) + ":" + s.Title(); }));
    });
    api.OnScormScoTracksRetrieved.AddListener(this, kKey, [=](MoodleAPI*, const Moodle::ScoTrack& track) {
        record("tracks " + std::to_string(track.Attempt()) + " " +
               Join(track.Tracks(), [](const Moodle::ElementData& e) { return e.Element() + "=" + e.Value(); }));
    });
    api.OnScormUserDataRetrieved.AddListener(this, kKey, [=](MoodleAPI*, const std::vector<Moodle::ScormUserElementData>& data) {
        // An entry for SCO 7 with two user elements and one default element reads "7:2/1".
        record("userdata " + Join(data, [](const Moodle::ScormUserElementData& d) {
                   return std::to_string(d.ScoId()) + ":" + std::to_string(d.UserData().size()) + "/" +
                          std::to_string(d.DefaultData().size());
               }));
    });
    api.OnScormTracksInserted.AddListener(this, kKey, [=](MoodleAPI*, const std::vector<std::uint32_t>& ids) {
        record("inserted " + Join(ids, [](std::uint32_t id) { return std::to_string(id); }));
    });
    api.OnScormScoLaunched.AddListener(this, kKey, [=](MoodleAPI*, bool result) {
        record(std::string("launched ") + (result ? "true" : "false"));
    });
    api.OnScormViewed.AddListener(this, kKey, [=](MoodleAPI*, bool result) {
        record(std::string("viewed ") + (result ? "true" : "false"));
    });
    api.OnScormCourseContentsRetrieved.AddListener(this, kKey, [=](MoodleAPI*, const std::string& text) {
        record("contents " + text);
    });
    // This event carries no token, so the line shows what the sender holds at the moment it raises
    // the event.
    api.OnTokenRetrieved.AddListener(this, kKey, [=](MoodleAPI* sender) { record("token " + sender->Token()); });
    api.OnUserDetailsRetrieved.AddListener(this, kKey, [=](MoodleAPI*, const std::vector<Moodle::User>& users) {
        record("users " + Join(users, [](const Moodle::User& u) { return u.ToString(); }));
    });
}

void ClientRecorder::StopRecordingErrors() { _api.OnError.RemoveListener(this, kKey); }

void ClientRecorder::Clear() {
    events.clear();
    errors.clear();
}
