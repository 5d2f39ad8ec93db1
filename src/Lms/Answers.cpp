/*
 * Builds the JSON error answers in Moodle's form. The functions in Failures pair an exception
 * class and an error code with an English message, and WebServiceErrorBody turns such a Failure
 * into an object. PageErrorBody takes its texts directly and has a different set of keys. Both
 * bodies pass through EncodeJson, so they share one way of escaping.
 */
#include "Lms/Answers.h"

namespace Lms {

namespace Failures {

Failure InvalidToken() { return {"moodle_exception", "invalidtoken", "Invalid token - token not found"}; }

Failure AccessException() { return {"webservice_access_exception", "accessexception", "Access control exception"}; }

Failure InvalidParameter() {
    return {"invalid_parameter_exception", "invalidparameter", "Invalid parameter value detected"};
}

// The table name lands in the message: "user" ends it with "database table user."
Failure InvalidRecord(std::string_view table) {
    return {"dml_missing_record_exception", "invalidrecord",
            "Can't find data record in database table " + std::string(table) + "."};
}

Failure InvalidUser() { return {"dml_missing_record_exception", "invaliduser", "Invalid user"}; }

Failure RequireLogin() { return {"require_login_exception", "requireloginerror", "Course or activity not accessible."}; }

// `what` is shown in brackets at the end of the message, so it should read well there.
Failure NoPermissions(std::string_view what) {
    return {"required_capability_exception", "nopermissions",
            "Sorry, but you do not currently have permissions to do that (" + std::string(what) + ")."};
}

Failure CodingError(std::string_view what) {
    return {"coding_exception", "codingerror",
            "Coding error detected, it must be fixed by a programmer: " + std::string(what)};
}

Failure CannotFindSco() { return {"moodle_exception", "cannotfindsco", "Could not find SCO"}; }

Failure InvalidKey() { return {"moodle_exception", "invalidkey", "Incorrect key"}; }

Failure ExpiredKey() { return {"moodle_exception", "expiredkey", "Expired key"}; }

Failure AppRequired() {
    return {"moodle_exception", "apprequired",
            "This functionality is only available when accessed via the Moodle mobile or desktop app."};
}

Failure Suspended() { return {"moodle_exception", "suspended", "This account has been suspended"}; }

Failure HttpsRequired() { return {"moodle_exception", "httpsrequired", "HTTPS required"}; }

}  // namespace Failures

std::string EncodeJson(const nlohmann::ordered_json& value) {
    std::string text = value.dump(-1, ' ', /*ensure_ascii=*/true, nlohmann::ordered_json::error_handler_t::replace);
    // "/" occurs only inside strings in JSON text, so escaping every one is safe.
    std::string escaped;
    // The 16 spare bytes cover sixteen slashes; with more of them the string just grows.
    escaped.reserve(text.size() + 16);
    for (char c : text) {
        // JSON allows an escaped slash, so a parser reads the same text back: "a/b" is sent as
        // "a\/b".
        if (c == '/')
            escaped += "\\/";
        else
            escaped += c;
    }
    return escaped;
}

std::string WebServiceErrorBody(const Failure& failure) {
    // The ordered type writes keys in the order they are assigned, so moving these lines changes
    // the output.
    nlohmann::ordered_json body;
    body["exception"] = failure.exception;
    body["errorcode"] = failure.errorcode;
    body["message"] = failure.message;
    return EncodeJson(body);
}

std::string PageErrorBody(std::string_view error, std::string_view errorcode) {
    nlohmann::ordered_json body;
    body["error"] = error;
    body["errorcode"] = errorcode;
    // These three keys are sent as JSON null, not left out, so a client still finds them.
    body["stacktrace"] = nullptr;
    body["debuginfo"] = nullptr;
    body["reproductionlink"] = nullptr;
    return EncodeJson(body);
}

}  // namespace Lms
