// The user and token operations of the client.
#include "MoodleAPI/API/MoodleAPI.h"

namespace Moodle {

// Looks up by one field and one value, sent as the first element of the values array. The answer
// is read as a bare JSON array, and OnUserDetailsRetrieved fires only if that succeeds.
void MoodleAPI::GetUser(const std::string& field, const std::string& value) {
    ParameterList parameters;
    parameters.Add("field", field);
    parameters.Add("values[0]", value);
    Get(BuildAuthUrl("core_user_get_users_by_field", parameters), [this](const std::string& text) {
        std::vector<User> users;
        if (!serializer->TryDeserializeArray(text, users)) {
            HandleError("The LMS answer is not a JSON array of users", text, "invalidresponse");
            return;
        }
        OnUserDetailsRetrieved.Invoke(this, users);
    });
}

void MoodleAPI::GetToken(const std::string& username, const std::string& password) {
    GetToken(username, password, "moodle_mobile_app");
}

// The address is built with BuildUrl from the login page, not with BuildAuthUrl as in the other
// calls.
void MoodleAPI::GetToken(const std::string& username, const std::string& password, const std::string& service) {
    ParameterList parameters;
    parameters.Add("username", username);
    parameters.Add("password", password);
    parameters.Add("service", service);
    Get<LoginResponse>(BuildUrl(host + "/login/token.php", parameters), [this](const LoginResponse& answer) {
        // Stored before the event, so a handler that starts the next call already finds the new
        // token.
        token = answer.Token();
        OnTokenRetrieved.Invoke(this);
    });
}

// Raises the same event as GetToken, so subscribers need not know where the token came from.
void MoodleAPI::SetToken(const std::string& value) {
    token = value;
    OnTokenRetrieved.Invoke(this);
}

}  // namespace Moodle
