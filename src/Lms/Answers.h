#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

// Internal to the server: the shapes in which the LMS answers.
namespace Lms {

/// An error as the LMS reports it: the exception class, its code and its English message.
struct Failure {
    std::string exception;
    std::string errorcode;
    std::string message;
};

namespace Failures {
Failure InvalidToken();
Failure AccessException();
Failure InvalidParameter();
/// A record missing from `table`, as a site with debugging on names it.
Failure InvalidRecord(std::string_view table);
Failure InvalidUser();
Failure RequireLogin();
Failure NoPermissions(std::string_view what);
Failure CodingError(std::string_view what);
Failure CannotFindSco();
Failure InvalidKey();
Failure ExpiredKey();
Failure AppRequired();
Failure Suspended();
Failure HttpsRequired();
}  // namespace Failures

/// JSON text as the LMS writes it: compact, "/" escaped as "\/", non-ASCII as \uXXXX, bytes
/// that are not UTF-8 replaced.
std::string EncodeJson(const nlohmann::ordered_json& value);

/// The web-service error body {"exception","errorcode","message"}.
std::string WebServiceErrorBody(const Failure& failure);

/// The page error body of the token and file endpoints:
/// {"error","errorcode","stacktrace","debuginfo","reproductionlink"}.
std::string PageErrorBody(std::string_view error, std::string_view errorcode);

}  // namespace Lms
