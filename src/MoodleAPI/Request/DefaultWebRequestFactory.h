#pragma once

#include "MoodleAPI/Request/IWebRequestFactory.h"
#include "Platform/Core/Component.h"
#include "Platform/Core/Ref.h"

namespace Moodle {

/// Makes `DefaultWebRequest`s whose routines run on `context`.
class DefaultWebRequestFactory : public IWebRequestFactory {
public:
    explicit DefaultWebRequestFactory(Ref<Component> context) : context(context) {}

    std::shared_ptr<IWebRequest> Create() override;

private:
    const Ref<Component> context;
};

}  // namespace Moodle
