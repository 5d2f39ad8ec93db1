#pragma once

#include "Platform/Core/Component.h"
#include "Platform/Math/Color.h"

#include <string>

/// A text label.
class Text : public Component {
public:
    const std::string& GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }

    std::string text;
    Color color = Color::black();
    int fontSize = 14;
};
