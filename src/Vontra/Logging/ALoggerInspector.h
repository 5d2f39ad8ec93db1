#pragma once

#include "Platform/Core/Component.h"

#include <string>

/// Lets UI controls write plain lines to the host log.
class ALoggerInspector : public Component {
public:
    /// Writes `text` unchanged at info level, without category or prefix.
    void SimpleDebug(const std::string& text);
    /// Accepts a text and does nothing with it.
    void LogFromInspector(const std::string& text);
};
