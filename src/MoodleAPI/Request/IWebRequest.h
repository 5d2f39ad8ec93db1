#pragma once

#include <functional>
#include <string>

namespace Moodle {

/// Called with the transport's error text and the answer body (possibly empty).
using ErrorHandler = std::function<void(const std::string& message, const std::string& json)>;
/// Called with the answer body.
using CompleteHandler = std::function<void(const std::string& text)>;

/// One HTTP exchange of the LMS client. Implementations keep themselves alive until they have
/// called back, so a caller may drop its reference right after `Get`.
class IWebRequest {
public:
    virtual ~IWebRequest() = default;

    /// The error text of the last exchange; empty after a success.
    virtual const std::string& Error() const = 0;
    /// The body of the last exchange.
    virtual const std::string& Text() const = 0;
    /// Sends an HTTP GET to the absolute URL `path`; later (never inside this call) calls
    /// exactly one of the two callbacks, or neither when the exchange is stopped.
    virtual void Get(const std::string& path, ErrorHandler onError, CompleteHandler onComplete) = 0;
};

}  // namespace Moodle
