#pragma once

#include "MoodleAPI/API/MoodleAPI.h"

#include <string>
#include <vector>

/// Writes down every Event a client raises as one line of text ("viewed true", "users …") and
/// keeps every error record it raises, in order. Keep it alive as long as the client.
class ClientRecorder {
public:
    explicit ClientRecorder(Moodle::MoodleAPI& api);
    ClientRecorder(const ClientRecorder&) = delete;
    ClientRecorder& operator=(const ClientRecorder&) = delete;

    /// Leaves `OnError` without this listener, so the client logs its errors instead.
    void StopRecordingErrors();
    void Clear();

    std::vector<std::string> events;
    std::vector<Moodle::MoodleAPI::ErrorResponse> errors;

private:
    Moodle::MoodleAPI& _api;
};
