#pragma once

#include "MoodleAPI/Request/IWebRequest.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

#include <memory>
#include <string>

class WebRequest;

namespace Moodle {

/// An exchange over the platform's HTTP client, carried by a routine of `context`: when that
/// component's node is deactivated or destroyed, the exchange stops and no callback runs.
class DefaultWebRequest : public IWebRequest, public std::enable_shared_from_this<DefaultWebRequest> {
public:
    explicit DefaultWebRequest(Ref<Component> context);
    ~DefaultWebRequest() override;

    const std::string& Error() const override { return error; }
    const std::string& Text() const override { return text; }
    /// Refused (no callback) when `context` is gone or inactive.
    void Get(const std::string& path, ErrorHandler onError, CompleteHandler onComplete) override;

private:
    static Routine Exchange(std::shared_ptr<DefaultWebRequest> self, std::string path, ErrorHandler onError,
                            CompleteHandler onComplete);

    const Ref<Component> context;
    std::unique_ptr<WebRequest> request;  // the exchange in flight
    std::string error;
    std::string text;
};

}  // namespace Moodle
