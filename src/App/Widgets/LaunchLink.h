#pragma once

#include "Platform/Core/Component.h"

#include <string>

/// Opens a link in the browser (or the application registered for it); only http and https.
class LaunchLink : public Component {
public:
    void OpenUrl(const std::string& url);
};
