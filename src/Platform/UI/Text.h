#pragma once

#include "Platform/Serialization/EnumNames.h"
#include "Platform/UI/Graphic.h"

#include <string>

/// Where a label's text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
VONTRA_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                  LowerCenter, LowerRight)

/// A text label.
class Text : public Graphic {
public:
    Text() { color = Color::black(); }

    const std::string& GetText() const { return text; }
    void SetText(const std::string& value) { text = value; }
    TextAnchor GetAlignment() const { return alignment; }
    void SetAlignment(TextAnchor value) { alignment = value; }

    std::string text;
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
};
