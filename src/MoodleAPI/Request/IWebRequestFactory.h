#pragma once

#include "MoodleAPI/Request/IWebRequest.h"

#include <memory>

namespace Moodle {

/// Makes one request object per web-service call.
class IWebRequestFactory {
public:
    virtual ~IWebRequestFactory() = default;
    virtual std::shared_ptr<IWebRequest> Create() = 0;
};

}  // namespace Moodle
