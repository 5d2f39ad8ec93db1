/*
 * Makes each request through `make_shared`, because `DefaultWebRequest::Get` relies on
 * `shared_from_this`.
 */
#include "MoodleAPI/Request/DefaultWebRequestFactory.h"

#include "MoodleAPI/Request/DefaultWebRequest.h"

namespace Moodle {

std::shared_ptr<IWebRequest> DefaultWebRequestFactory::Create() { return std::make_shared<DefaultWebRequest>(context); }

}  // namespace Moodle
