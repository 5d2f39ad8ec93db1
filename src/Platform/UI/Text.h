#pragma once

#include "Platform/Serialization/EnumNames.h"
#include "Platform/UI/Graphic.h"

#include <string>

/// Where a label's text sits in its rectangle.
enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
VONTRA_ENUM_NAMES(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
                  LowerCenter, LowerRight)

/// What a label does with a line wider than its rectangle: break it at spaces (and a word wider
/// than the rectangle between characters), or let it run past the edge.
enum class HorizontalWrapMode { Wrap, Overflow };
VONTRA_ENUM_NAMES(HorizontalWrapMode, Wrap, Overflow)

/// What a label does with lines below its rectangle: leave out every line that doesn't fit
/// whole, or let them run past the edge.
enum class VerticalWrapMode { Truncate, Overflow };
VONTRA_ENUM_NAMES(VerticalWrapMode, Truncate, Overflow)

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
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
};
